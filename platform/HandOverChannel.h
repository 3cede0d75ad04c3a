#pragma once
// The channel by which a second start talks to the running copy: a Unix socket in the private
// runtime folder. Each request is a 12-byte header (kind, tag, length, little-endian) and `length`
// bytes; the receiver answers with one 32-bit value. Only peers of the same user are served.
// A connection may carry several requests back to back; each gets its answer in turn.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTimer;

namespace platform {

class HandOverConnection;

enum class HandOverKind : uint32_t {
    CopyData = 0x004A,  // a block of data for the window
    Activate = 0x0006,  // restore the window if minimised and bring it to the front
};

// Where the running copy of the program `programPath` listens.
std::string handOverSocketPath(const std::string& programPath);

enum class HandOverResult {
    Answered,       // the request went over and `reply` holds the answer
    NobodyListens,  // no socket, or nobody accepts on it
    Dropped,        // the receiver closed the connection before answering
    NoAnswer,       // the deadline passed first
};

// A short text for a failed hand-over, for the user on standard error.
const char* describe(HandOverResult result);

// Sends one request and waits for the answer until `deadline`.
HandOverResult sendHandOver(const std::string& socketPath, HandOverKind kind, uint32_t tag,
                            const std::vector<uint8_t>& block, uint32_t& reply,
                            std::chrono::steady_clock::time_point deadline);

class HandOverServer : public QObject {
    Q_OBJECT
public:
    using CopyDataHandler = std::function<uint32_t(uint32_t tag, const std::vector<uint8_t>& block)>;
    using ActivateHandler = std::function<void()>;

    // Blocks larger than this are refused: a command line never comes close.
    static constexpr uint32_t MaxBlock = 16u << 20;
    // Connections held open at once. Beyond it, the oldest one that has sent nothing makes room;
    // when none has, accepting waits until one closes (the rest wait in the socket's queue).
    static constexpr size_t MaxConnections = 64;

    HandOverServer(CopyDataHandler onCopyData, ActivateHandler onActivate, QObject* parent = nullptr);
    ~HandOverServer() override;

    // False when the socket cannot be opened now; it is tried again every second until close().
    bool listen(const std::string& socketPath);
    void close();

    size_t openConnections();  // for tests and diagnostics

private:
    bool openListener();
    void closeListener();
    void acceptConnections();
    void pauseAccepting(int ms);
    bool makeRoom();
    void serve(HandOverConnection* connection);
    void readRequests(HandOverConnection* connection);

    CopyDataHandler onCopyData_;
    ActivateHandler onActivate_;
    std::string path_;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;  // reopens a failed listener, or accepts again after a pause
    std::deque<QPointer<HandOverConnection>> connections_;  // oldest first
    bool closed_ = true;
};

}  // namespace platform
