#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace nettest {

namespace {

// Waits for `events` on fd or for the stop pipe; true when fd is ready.
bool waitFor(int fd, short events, int stopFd, int timeoutMs) {
    pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
    int n = poll(fds, 2, timeoutMs);
    return n > 0 && !(fds[1].revents & POLLIN) && (fds[0].revents & (events | POLLHUP | POLLERR));
}

sockaddr_in loopback(uint16_t port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

}  // namespace

std::string Peer::readHead(std::chrono::milliseconds limit) {
    std::string head;
    auto deadline = std::chrono::steady_clock::now() + limit;
    char c;
    while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitFor(fd_, POLLIN, stopFd_, static_cast<int>(left.count()))) return {};
        if (::recv(fd_, &c, 1, 0) != 1) return {};
        head.push_back(c);
    }
    server_->recordHead(head);
    return head;
}

bool Peer::send(std::string_view bytes) {
    while (!bytes.empty()) {
        if (!waitFor(fd_, POLLOUT, stopFd_, 10000)) return false;
        ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool Peer::pause(std::chrono::milliseconds time) {
    pollfd stop{stopFd_, POLLIN, 0};
    return poll(&stop, 1, static_cast<int>(time.count())) == 0;
}

void Peer::holdOpen() {
    char sink[4096];
    while (waitFor(fd_, POLLIN, stopFd_, -1) && ::recv(fd_, sink, sizeof sink, 0) > 0) {
    }
}

void Peer::relay(int other) {
    char block[16384];
    for (;;) {
        pollfd fds[3] = {{fd_, POLLIN, 0}, {other, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 3, -1) <= 0 || fds[2].revents) return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = ::recv(fds[i].fd, block, sizeof block, 0);
            if (n <= 0) return;
            int to = i == 0 ? other : fd_;
            for (ssize_t sent = 0; sent < n;) {
                ssize_t m = ::send(to, block + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
                if (m <= 0) return;
                sent += m;
            }
        }
    }
}

LoopbackServer::LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    if (pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr = loopback(0);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0)
        throw std::runtime_error("bind");
    socklen_t len = sizeof addr;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    stop();
    close(listenFd_);
    close(stopPipe_[0]);
    close(stopPipe_[1]);
}

void LoopbackServer::stop() {
    {
        std::lock_guard guard(lock_);
        if (stopped_) return;
        stopped_ = true;
    }
    char c = 1;
    (void)!write(stopPipe_[1], &c, 1);
    acceptor_.join();
    std::vector<std::thread> threads;
    {
        std::lock_guard guard(lock_);
        for (int fd : fds_) shutdown(fd, SHUT_RDWR);
        threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
}

void LoopbackServer::acceptLoop() {
    while (waitFor(listenFd_, POLLIN, stopPipe_[0], -1)) {
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard guard(lock_);
        fds_.push_back(fd);
        connections_.emplace_back([this, fd] {
            Peer peer(fd, stopPipe_[0], this);
            handler_(peer);
            std::lock_guard guard(lock_);
            std::erase(fds_, fd);
            shutdown(fd, SHUT_RDWR);
            close(fd);
        });
    }
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackServer::heads() const {
    std::lock_guard guard(lock_);
    return heads_;
}

void LoopbackServer::recordHead(std::string head) {
    std::lock_guard guard(lock_);
    heads_.push_back(std::move(head));
}

std::string base64(const std::string& in) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = uint8_t(in[i]) << 16 | uint8_t(in[i + 1]) << 8 | uint8_t(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out.push_back(digits[(v >> s) & 63]);
    }
    if (i + 1 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        uint32_t v = uint8_t(in[i]) << 16 | uint8_t(in[i + 1]) << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

std::string askLoopback(uint16_t port, const std::string& request, std::chrono::milliseconds limit) {
    int fd = connectLoopback(port);
    if (fd < 0) return {};
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + limit;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char c;
        while (line.find('\n') == std::string::npos) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd in{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&in, 1, static_cast<int>(left.count())) <= 0 || ::recv(fd, &c, 1, 0) != 1) break;
            line.push_back(c);
        }
    }
    close(fd);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

int connectLoopback(uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

uint16_t freePort() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace nettest
