#pragma once
// A PulseAudio daemon of a test's own, in a private runtime folder, with one null sink
// ("nullsink") whose monitor shows what was played; stopped by its pid file.

#include <string>

namespace audiotest {

bool installed(const char* program);

class PrivateSoundServer {
public:
    explicit PrivateSoundServer(const std::string& folder);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool started() const { return started_; }
    std::string address() const { return "unix:" + folder_ + "/native"; }

private:
    std::string folder_;
    bool started_ = false;
};

}  // namespace audiotest
