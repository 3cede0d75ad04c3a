#include "platform/HandOverChannel.h"

#include "platform/RuntimeFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QVariant>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int HeaderSize = 12;
constexpr int IncompleteRequestTimeoutMs = 5000;

void putLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getLE32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool peerIsSameUser(qintptr descriptor)
{
    struct ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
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

bool sendHandOver(const std::string& socketPath, HandOverKind kind, uint32_t tag,
                  const std::vector<uint8_t>& block, uint32_t& reply)
{
    reply = 0;
    sockaddr_un addr{};
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path)
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (ok) {
        uint8_t header[HeaderSize];
        putLE32(header, static_cast<uint32_t>(kind));
        putLE32(header + 4, tag);
        putLE32(header + 8, static_cast<uint32_t>(block.size()));
        uint8_t answer[4];
        ok = writeAll(fd, header, HeaderSize) && writeAll(fd, block.data(), block.size())
             && readAll(fd, answer, sizeof answer);
        if (ok)
            reply = getLE32(answer);
    }
    ::close(fd);
    return ok;
}

HandOverServer::HandOverServer(CopyDataHandler onCopyData, ActivateHandler onActivate, QObject* parent)
    : QObject(parent), onCopyData_(std::move(onCopyData)), onActivate_(std::move(onActivate))
{
}

HandOverServer::~HandOverServer() { close(); }

bool HandOverServer::listen(const std::string& socketPath)
{
    if (socketPath.empty())
        return false;
    close();
    closed_ = false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed copy would refuse the name.
    QLocalServer::removeServer(QString::fromStdString(socketPath));
    if (!server_->listen(QString::fromStdString(socketPath)))
        return false;
    connect(server_, &QLocalServer::newConnection, this, &HandOverServer::acceptConnections);
    return true;
}

void HandOverServer::close()
{
    closed_ = true;
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
}

void HandOverServer::acceptConnections()
{
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* socket = server_->nextPendingConnection();
        if (!peerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never completes its request is dropped.
        QTimer::singleShot(IncompleteRequestTimeoutMs, socket, [socket] {
            if (socket->property("busy").toBool())
                return;
            socket->abort();
        });
        readRequest(socket);
    }
}

void HandOverServer::readRequest(QLocalSocket* socket)
{
    if (socket->property("busy").toBool() || socket->bytesAvailable() < HeaderSize)
        return;
    QByteArray header = socket->peek(HeaderSize);
    const auto* h = reinterpret_cast<const uint8_t*>(header.constData());
    const uint32_t kind = getLE32(h);
    const uint32_t tag = getLE32(h + 4);
    const uint32_t length = getLE32(h + 8);
    if (length > MaxBlock) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + qint64(length))
        return;
    socket->read(HeaderSize);
    QByteArray data = socket->read(length);
    std::vector<uint8_t> block(data.begin(), data.end());

    // The handler may run a nested event loop (a question to the user); this request must not
    // be read again meanwhile.
    socket->setProperty("busy", true);
    QPointer<QLocalSocket> alive(socket);
    uint32_t reply = 0;
    if (kind == static_cast<uint32_t>(HandOverKind::CopyData) && onCopyData_ && !closed_)
        reply = onCopyData_(tag, block);
    else if (kind == static_cast<uint32_t>(HandOverKind::Activate) && onActivate_ && !closed_) {
        onActivate_();
        reply = 1;
    }
    if (!alive)
        return;
    socket->setProperty("busy", false);
    uint8_t answer[4];
    putLE32(answer, reply);
    socket->write(reinterpret_cast<const char*>(answer), sizeof answer);
    socket->flush();
    if (socket->bytesAvailable() >= HeaderSize)
        readRequest(socket);
}

}  // namespace platform
