#include "platform/HandOverConnection.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Read in pieces of this size; a burst of requests is taken in several turns of the loop.
constexpr qsizetype ReadChunk = 64 * 1024;
// Buffers beyond this are given back once empty.
constexpr qsizetype SpareCapacity = 256 * 1024;

}  // namespace

HandOverConnection::HandOverConnection(int descriptor, QObject* parent) : QObject(parent), descriptor_(descriptor)
{
    readNotifier_ = new QSocketNotifier(qintptr(descriptor_), QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, [this] {
        if (onReadable_)
            onReadable_();
    });
    writeNotifier_ = new QSocketNotifier(qintptr(descriptor_), QSocketNotifier::Write, this);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_, &QSocketNotifier::activated, this, [this] {
        sendQueued();
        if (out_.isEmpty() && descriptor_ >= 0 && onSent_)
            onSent_();
    });
}

HandOverConnection::~HandOverConnection()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

HandOverConnection::Reception HandOverConnection::receive()
{
    if (descriptor_ < 0)
        return Reception::PeerGone;
    for (;;) {
        const qsizetype had = in_.size();
        in_.resize(had + ReadChunk);
        const ssize_t n = ::recv(descriptor_, in_.data() + had, size_t(ReadChunk), MSG_DONTWAIT);
        in_.resize(had + (n > 0 ? n : 0));
        if (n > 0)
            return Reception::Received;
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing more for now, or the peer is gone (end of stream or a failed socket).
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Reception::NothingNow : Reception::PeerGone;
    }
}

void HandOverConnection::take(qsizetype bytes)
{
    in_.remove(0, bytes);
    // A large request leaves a large buffer behind; it goes back once read.
    if (in_.isEmpty() && in_.capacity() > SpareCapacity)
        in_ = QByteArray();
}

bool HandOverConnection::holdsUnreadBytes() const
{
    if (!in_.isEmpty())
        return true;
    char byte;
    return descriptor_ >= 0 && ::recv(descriptor_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

void HandOverConnection::send(const char* data, qsizetype size)
{
    out_.append(data, size);
    sendQueued();
}

void HandOverConnection::sendQueued()
{
    while (descriptor_ >= 0 && !out_.isEmpty()) {
        const ssize_t n = ::send(descriptor_, out_.constData(), size_t(out_.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            out_.remove(0, n);
            sent_ += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        // The peer went away: nobody waits for the answers any more.
        out_.clear();
    }
    if (writeNotifier_)
        writeNotifier_->setEnabled(false);
    if (out_.capacity() > SpareCapacity)
        out_ = QByteArray();
    if (closeWhenSent_)
        abort();
}

void HandOverConnection::setReading(bool on)
{
    if (readNotifier_)
        readNotifier_->setEnabled(on && descriptor_ >= 0);
}

void HandOverConnection::closeWhenSent()
{
    closeWhenSent_ = true;
    if (out_.isEmpty())
        abort();
}

void HandOverConnection::abort()
{
    if (descriptor_ >= 0) {
        delete readNotifier_;
        delete writeNotifier_;
        readNotifier_ = nullptr;
        writeNotifier_ = nullptr;
        ::close(descriptor_);
        descriptor_ = -1;
        out_.clear();
    }
    deleteLater();
}

}  // namespace platform
