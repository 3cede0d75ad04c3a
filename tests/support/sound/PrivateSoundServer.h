#pragma once
// A PulseAudio daemon of a test's own, in a private runtime folder, with one null sink
// ("nullsink") whose monitor shows what was played; stopped by its pid file.

#include <sys/types.h>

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
    // The daemon's process, from its pid file; 0 when it is not known.
    pid_t pid() const;

private:
    std::string folder_;
    bool started_ = false;
};

}  // namespace audiotest
