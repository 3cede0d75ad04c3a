#pragma once
// A scripted TCP server on 127.0.0.1 for network-stream tests: each accepted connection runs a
// handler on a thread of its own. Every wait inside is bounded or ends when the server stops, so a
// test can never hang on it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nettest {

class LoopbackServer;

class Peer {
public:
    Peer(int fd, int stopFd, LoopbackServer* server) : fd_(fd), stopFd_(stopFd), server_(server) {}

    // The request head up to its blank line (also recorded by the server); empty when none came
    // in time.
    std::string readHead(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // False once the client is gone or the server stops.
    bool send(std::string_view bytes);
    // Sleeps; false when the server stopped meanwhile.
    bool pause(std::chrono::milliseconds time);
    // Waits until the client closes or the server stops.
    void holdOpen();
    // Copies bytes both ways between the client and `other` until either closes or the server
    // stops.
    void relay(int other);
    int fd() const { return fd_; }

private:
    int fd_;
    int stopFd_;
    LoopbackServer* server_;
};

class LoopbackServer {
public:
    using Handler = std::function<void(Peer&)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();

    uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<std::string> heads() const;
    void recordHead(std::string head);
    void stop();

private:
    void acceptLoop();

    Handler handler_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    uint16_t port_ = 0;
    std::thread acceptor_;

    mutable std::mutex lock_;
    // Guarded by lock_:
    std::vector<std::thread> connections_;
    std::vector<int> fds_;
    std::vector<std::string> heads_;
    bool stopped_ = false;
};

// Sends a request to 127.0.0.1:port and returns the first line of the answer (empty on failure).
std::string askLoopback(uint16_t port, const std::string& request, std::chrono::milliseconds limit);
std::string base64(const std::string& in);
// Connects to 127.0.0.1:port; -1 on failure.
int connectLoopback(uint16_t port);
// A port that was free a moment ago (for peers that take a port number).
uint16_t freePort();

}  // namespace nettest
