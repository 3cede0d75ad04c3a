#pragma once
// The channel by which a second start talks to the running copy: a Unix socket in the private
// runtime folder. Each request is a 12-byte header (kind, tag, length, little-endian) and `length`
// bytes; the receiver answers with one 32-bit value. Only peers of the same user are served.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QObject>

class QLocalServer;
class QLocalSocket;

namespace platform {

enum class HandOverKind : uint32_t {
    CopyData = 0x004A,  // a block of data for the window
    Activate = 0x0006,  // restore the window if minimised and bring it to the front
};

// Where the running copy of the program `programPath` listens.
std::string handOverSocketPath(const std::string& programPath);

// Sends one request and waits for the answer (as long as the receiver takes, e.g. while it asks
// the user something). Returns false when nobody listens or the receiver went away.
bool sendHandOver(const std::string& socketPath, HandOverKind kind, uint32_t tag,
                  const std::vector<uint8_t>& block, uint32_t& reply);

class HandOverServer : public QObject {
    Q_OBJECT
public:
    using CopyDataHandler = std::function<uint32_t(uint32_t tag, const std::vector<uint8_t>& block)>;
    using ActivateHandler = std::function<void()>;

    // Blocks larger than this are refused: a command line never comes close.
    static constexpr uint32_t MaxBlock = 16u << 20;

    HandOverServer(CopyDataHandler onCopyData, ActivateHandler onActivate, QObject* parent = nullptr);
    ~HandOverServer() override;

    bool listen(const std::string& socketPath);
    void close();

private:
    void acceptConnections();
    void readRequest(QLocalSocket* socket);

    CopyDataHandler onCopyData_;
    ActivateHandler onActivate_;
    QLocalServer* server_ = nullptr;
    bool closed_ = false;
};

}  // namespace platform
