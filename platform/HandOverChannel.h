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

// Where the running copy of the program `programPath` listens. When that name is taken by an
// entry the copy may not remove, it listens at the next of a few names made from it instead;
// `sendHandOver` tries them in turn.
std::string handOverSocketPath(const std::string& programPath);

// The names a listener for `socketPath` may take, in the order they are tried.
std::vector<std::string> handOverSocketNames(const std::string& socketPath);

// What a listener does about the entry it finds at one of its names.
enum class EntryAtName {
    Free,          // nothing there: bind
    Replace,       // an entry of ours that is no folder (a socket left by a copy that is gone, a
                   // file, a link): unlink it, then bind
    RemoveFolder,  // a folder of ours: remove it when empty, else take the next name
    NextName,      // someone else's entry: leave it, take the next name
};
// `mode` and `owner` are lstat's, of the entry itself and never of a link's target.
EntryAtName entryAtName(bool exists, unsigned mode, unsigned owner, unsigned us);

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
    // An entry that is no socket at the name is replaced when it is ours (never through a link);
    // otherwise the next of `handOverSocketNames` is taken.
    bool listen(const std::string& socketPath);
    // The name listened at now; empty while no socket is open.
    const std::string& listeningAt() const { return bound_; }
    void close();

    size_t openConnections();  // for tests and diagnostics

private:
    bool openListener();
    // A socket bound at `name`, listening; -1 when the name cannot be had.
    static int listenAt(const std::string& name);
    void closeListener();
    void acceptConnections();
    void pauseAccepting(int ms);
    bool makeRoom();
    void serve(HandOverConnection* connection);
    void readRequests(HandOverConnection* connection);

    CopyDataHandler onCopyData_;
    ActivateHandler onActivate_;
    std::string path_;
    std::string bound_;
    bool toldNoName_ = false;
    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* retry_ = nullptr;  // reopens a failed listener, or accepts again after a pause
    std::deque<QPointer<HandOverConnection>> connections_;  // oldest first
    bool closed_ = true;
};

}  // namespace platform
