#pragma once
// One connection the hand-over server accepted: a non-blocking Unix socket read into a buffer
// and written from one, on the thread that owns it. Nothing here blocks.

#include <QByteArray>
#include <QObject>

#include <functional>

class QSocketNotifier;

namespace platform {

class HandOverConnection : public QObject {
public:
    // Takes `descriptor` (non-blocking) and closes it when done.
    HandOverConnection(int descriptor, QObject* parent);
    ~HandOverConnection() override;

    // Called whenever the peer sent more or hung up.
    void onReadable(std::function<void()> handler) { onReadable_ = std::move(handler); }
    // Called once every answer queued has gone to the kernel.
    void onSent(std::function<void()> handler) { onSent_ = std::move(handler); }

    enum class Reception { Received, NothingNow, PeerGone };
    // Reads one piece of what the kernel holds now (a flood is taken in turns, never all at once).
    Reception receive();
    // Bytes received and not taken yet.
    const QByteArray& received() const { return in_; }
    void take(qsizetype bytes);
    // Whether the peer sent bytes that were not taken yet, here or still in the kernel.
    bool holdsUnreadBytes() const;

    // Queues bytes for the peer and sends what the socket takes now; the rest goes when it can.
    void send(const char* data, qsizetype size);
    qsizetype bytesToSend() const { return out_.size(); }
    // Bytes the peer was sent since the connection opened.
    qint64 bytesSent() const { return sent_; }

    // Stops or resumes reading: a request being handled keeps the next ones waiting in the kernel.
    void setReading(bool on);

    // Whether the request being handled holds the connection (it must not be dropped meanwhile).
    bool busy = false;

    bool isOpen() const { return descriptor_ >= 0; }
    // Closes the socket now (unsent bytes are lost) and deletes the object later.
    void abort();
    // Closes once everything queued has been sent, or at once when nothing waits.
    void closeWhenSent();

private:
    void sendQueued();

    int descriptor_;
    QByteArray in_;
    QByteArray out_;
    qint64 sent_ = 0;
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
    std::function<void()> onReadable_;
    std::function<void()> onSent_;
    bool closeWhenSent_ = false;
};

}  // namespace platform
