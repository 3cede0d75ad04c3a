#include "platform/HandOverChannel.h"

#include "platform/HandOverConnection.h"
#include "platform/RuntimeFolder.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int HeaderSize = 12;
constexpr int IncompleteRequestTimeoutMs = 5000;
// A peer whose answers stay unread this long is dropped.
constexpr int UnreadAnswersTimeoutMs = 1000;
// Requests of one connection answered in one turn of the event loop.
constexpr int RequestsPerTurn = 256;
// Connections taken in one turn: a peer that connects over and over must not hold the loop.
constexpr int AcceptsPerTurn = 16;
// How soon accepting is tried again when no connection could be taken, and a failed listener reopened.
constexpr int FullRetryMs = 200;
constexpr int ReopenRetryMs = 1000;
// Names tried after the first one when it is taken by an entry that cannot be removed.
constexpr int AlternativeNames = 2;

void putLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, for poll().
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<long long>(left, 60000));
}

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitUntilReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, millisecondsUntil(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}

HandOverResult writeAll(int fd, const uint8_t* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilReady(fd, POLLOUT, deadline))
                return HandOverResult::NoAnswer;
            continue;
        }
        if (n <= 0)
            return HandOverResult::Dropped;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return HandOverResult::Answered;
}

HandOverResult readAll(int fd, uint8_t* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitUntilReady(fd, POLLIN, deadline))
                return HandOverResult::NoAnswer;
            continue;
        }
        if (n <= 0)
            return HandOverResult::Dropped;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return HandOverResult::Answered;
}

// Connects without blocking past the deadline: a listener whose queue is full is tried again.
HandOverResult connectBefore(int fd, const sockaddr_un& addr, Clock::time_point deadline)
{
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0)
            return HandOverResult::Answered;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return HandOverResult::NobodyListens;
        if (Clock::now() >= deadline)
            return HandOverResult::NoAnswer;
        ::usleep(20000);
    }
}

bool peerIsSameUser(int descriptor)
{
    struct ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

}  // namespace

std::string handOverSocketPath(const std::string& programPath)
{
    std::string folder = runtimeFolder();
    if (folder.empty())
        return {};
    // Socket addresses are short (108 bytes), so the program is named by a hash.
    char name[40];
    std::snprintf(name, sizeof name, "/tavrino-%016llx.sock",
                  static_cast<unsigned long long>(stableHash(programPath)));
    return folder + name;
}

std::vector<std::string> handOverSocketNames(const std::string& socketPath)
{
    std::vector<std::string> names{socketPath};
    for (int i = 1; i <= AlternativeNames; ++i)
        names.push_back(socketPath + "." + std::to_string(i));
    return names;
}

EntryAtName entryAtName(bool exists, unsigned mode, unsigned owner, unsigned us)
{
    if (!exists)
        return EntryAtName::Free;
    if (owner != us)
        return EntryAtName::NextName;
    return S_ISDIR(mode) ? EntryAtName::RemoveFolder : EntryAtName::Replace;
}

const char* describe(HandOverResult result)
{
    switch (result) {
    case HandOverResult::Answered:
        return "answered";
    case HandOverResult::NobodyListens:
        return "the running copy does not accept connections";
    case HandOverResult::Dropped:
        return "the running copy closed the connection without answering";
    case HandOverResult::NoAnswer:
        return "the running copy did not answer in time";
    }
    return "unknown";
}

namespace {

HandOverResult sendHandOverAt(const std::string& socketPath, const uint8_t (&header)[HeaderSize],
                              const std::vector<uint8_t>& block, uint32_t& reply, Clock::time_point deadline)
{
    sockaddr_un addr{};
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path)
        return HandOverResult::NobodyListens;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return HandOverResult::NobodyListens;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    uint8_t answer[4];
    HandOverResult result = connectBefore(fd, addr, deadline);
    if (result == HandOverResult::Answered)
        result = writeAll(fd, header, HeaderSize, deadline);
    if (result == HandOverResult::Answered)
        result = writeAll(fd, block.data(), block.size(), deadline);
    if (result == HandOverResult::Answered)
        result = readAll(fd, answer, sizeof answer, deadline);
    if (result == HandOverResult::Answered)
        reply = getLE32(answer);
    ::close(fd);
    return result;
}

}  // namespace

HandOverResult sendHandOver(const std::string& socketPath, HandOverKind kind, uint32_t tag,
                            const std::vector<uint8_t>& block, uint32_t& reply, Clock::time_point deadline)
{
    reply = 0;
    uint8_t header[HeaderSize];
    putLE32(header, static_cast<uint32_t>(kind));
    putLE32(header + 4, tag);
    putLE32(header + 8, static_cast<uint32_t>(block.size()));
    HandOverResult result = HandOverResult::NobodyListens;
    for (const std::string& name : handOverSocketNames(socketPath)) {
        result = sendHandOverAt(name, header, block, reply, deadline);
        if (result != HandOverResult::NobodyListens)
            break;
    }
    return result;
}

HandOverServer::HandOverServer(CopyDataHandler onCopyData, ActivateHandler onActivate, QObject* parent)
    : QObject(parent), onCopyData_(std::move(onCopyData)), onActivate_(std::move(onActivate))
{
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    connect(retry_, &QTimer::timeout, this, [this] {
        if (closed_)
            return;
        if (listener_ < 0 && !openListener()) {
            retry_->start(ReopenRetryMs);
            return;
        }
        notifier_->setEnabled(true);
        acceptConnections();
    });
}

HandOverServer::~HandOverServer() { close(); }

bool HandOverServer::listen(const std::string& socketPath)
{
    close();
    if (socketPath.empty())
        return false;
    path_ = socketPath;
    closed_ = false;
    if (openListener())
        return true;
    retry_->start(ReopenRetryMs);  // e.g. out of descriptors just now
    return false;
}

void HandOverServer::close()
{
    closed_ = true;
    retry_->stop();
    closeListener();
}

int HandOverServer::listenAt(const std::string& name)
{
    sockaddr_un addr{};
    if (name.size() >= sizeof addr.sun_path)
        return -1;
    struct stat entry{};
    const bool exists = ::lstat(name.c_str(), &entry) == 0;
    if (!exists && errno != ENOENT)
        return -1;
    // Only an entry of ours goes, and a link goes itself: unlink and rmdir never follow one.
    switch (entryAtName(exists, entry.st_mode, entry.st_uid, ::geteuid())) {
    case EntryAtName::Free:
        break;
    case EntryAtName::Replace:
        if (::unlink(name.c_str()) != 0 && errno != ENOENT)
            return -1;
        break;
    case EntryAtName::RemoveFolder:
        if (::rmdir(name.c_str()) != 0 && errno != ENOENT)
            return -1;
        break;
    case EntryAtName::NextName:
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, name.c_str(), name.size() + 1);
    // The folder is private; the socket is the user's alone all the same.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(name.c_str(), 0600) != 0
        || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HandOverServer::openListener()
{
    for (const std::string& name : handOverSocketNames(path_)) {
        const int fd = listenAt(name);
        if (fd < 0)
            continue;
        listener_ = fd;
        bound_ = name;
        notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &HandOverServer::acceptConnections);
        return true;
    }
    if (!toldNoName_) {
        // Later starts cannot reach this copy; said once, while it keeps trying.
        std::fprintf(stderr, "tavrino: later starts cannot hand their files over: no socket could be opened at %s\n",
                     path_.c_str());
        toldNoName_ = true;
    }
    return false;
}

void HandOverServer::closeListener()
{
    if (listener_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(listener_);
    listener_ = -1;
    ::unlink(bound_.c_str());
    bound_.clear();
}

size_t HandOverServer::openConnections()
{
    std::erase_if(connections_, [](const QPointer<HandOverConnection>& c) { return !c || !c->isOpen(); });
    return connections_.size();
}

void HandOverServer::pauseAccepting(int ms)
{
    if (notifier_)
        notifier_->setEnabled(false);
    retry_->start(ms);
}

bool HandOverServer::makeRoom()
{
    openConnections();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        HandOverConnection* connection = *it;
        if (connection->busy || connection->bytesToSend() > 0 || connection->holdsUnreadBytes())
            continue;
        connections_.erase(it);
        connection->abort();
        return true;
    }
    return false;
}

void HandOverServer::acceptConnections()
{
    // The rest of the queue is taken in later turns: the listener stays readable until it is empty.
    for (int accepted = 0; listener_ >= 0 && accepted < AcceptsPerTurn;) {
        if (openConnections() >= MaxConnections && !makeRoom()) {
            pauseAccepting(FullRetryMs);  // the others wait in the socket's queue meanwhile
            return;
        }
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: free one of ours if we can, else wait for the process to free some.
                if (makeRoom())
                    continue;
                pauseAccepting(FullRetryMs);
                return;
            }
            // The listening socket itself failed: a new one takes its place.
            closeListener();
            retry_->start(0);
            return;
        }
        ++accepted;
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        serve(new HandOverConnection(fd, this));
    }
}

void HandOverServer::serve(HandOverConnection* connection)
{
    connections_.push_back(connection);
    connection->onReadable([this, connection] { readRequests(connection); });
    // Answers held back while the peer did not read them; once they are gone, its requests go on.
    connection->onSent([this, connection] { readRequests(connection); });
    // A peer that never completes its request is dropped. The timer goes with the connection.
    auto* incomplete = new QTimer(connection);
    incomplete->setSingleShot(true);
    connect(incomplete, &QTimer::timeout, connection, [connection] {
        if (!connection->busy)
            connection->abort();
    });
    incomplete->start(IncompleteRequestTimeoutMs);
    readRequests(connection);
}

void HandOverServer::readRequests(HandOverConnection* connection)
{
    if (connection->busy || !connection->isOpen())
        return;
    // A peer that sends faster than it reads its answers gets no more until they are gone, and
    // is dropped when they do not go soon: what one connection holds here stays small.
    if (connection->bytesToSend() > 0) {
        connection->setReading(false);
        QTimer::singleShot(UnreadAnswersTimeoutMs, connection, [connection, sent = connection->bytesSent()] {
            if (connection->bytesToSend() > 0 && connection->bytesSent() == sent)
                connection->abort();
        });
        return;
    }
    QPointer<HandOverConnection> alive(connection);
    QByteArray answers;
    int handled = 0;
    bool peerGone = false;
    // Requests sent back to back are answered in turn, a bounded number per turn of the event
    // loop, so the window and other peers are served while one peer floods.
    while (!closed_ && handled < RequestsPerTurn) {
        const QByteArray& in = connection->received();
        const auto* h = reinterpret_cast<const uint8_t*>(in.constData());
        const uint32_t length = in.size() >= HeaderSize ? getLE32(h + 8) : 0;
        if (length > MaxBlock) {
            connection->abort();
            return;
        }
        if (in.size() < HeaderSize || in.size() < HeaderSize + qsizetype(length)) {
            const HandOverConnection::Reception got = connection->receive();
            if (got == HandOverConnection::Reception::Received)
                continue;
            peerGone = got == HandOverConnection::Reception::PeerGone;
            break;
        }
        const uint32_t kind = getLE32(h);
        const uint32_t tag = getLE32(h + 4);
        const std::vector<uint8_t> block(h + HeaderSize, h + HeaderSize + length);
        connection->take(HeaderSize + qsizetype(length));

        // The handler may run a nested event loop; this connection is not read again meanwhile.
        connection->busy = true;
        connection->setReading(false);
        uint32_t reply = 0;
        if (kind == static_cast<uint32_t>(HandOverKind::CopyData) && onCopyData_)
            reply = onCopyData_(tag, block);
        else if (kind == static_cast<uint32_t>(HandOverKind::Activate) && onActivate_) {
            onActivate_();
            reply = 1;
        }
        if (!alive)
            return;
        connection->busy = false;
        uint8_t answer[4];
        putLE32(answer, reply);
        answers.append(reinterpret_cast<const char*>(answer), sizeof answer);
        ++handled;
    }
    if (!answers.isEmpty())
        connection->send(answers.constData(), answers.size());
    if (!alive || !connection->isOpen())
        return;
    if (peerGone) {
        // A peer that hung up gets the answers to the whole requests it sent; then the connection ends.
        connection->closeWhenSent();
        return;
    }
    if (handled == RequestsPerTurn) {
        // More may be waiting here or in the kernel: the rest comes in the next turn.
        connection->setReading(false);
        QTimer::singleShot(0, connection, [this, connection] { readRequests(connection); });
        return;
    }
    connection->setReading(true);
}

}  // namespace platform
