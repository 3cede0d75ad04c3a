#pragma once
// A PulseAudio daemon of a test's own, in a private runtime folder, with one null sink
// ("nullsink") whose monitor shows what was played; stopped by its pid file.
// With TAVRINO_TEST_SOUND_SERVER=pipewire it is PipeWire's server of the same protocol instead
// (pipewire, wireplumber and pipewire-pulse on a private session bus), as most desktops run.

#include <sys/types.h>

#include <string>
#include <vector>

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
    // The processes that take and play the sound, from their pid files (PipeWire's graph runs in
    // another process than its server of the protocol); none known: empty.
    std::vector<pid_t> pids() const;

private:
    bool startPulseAudio();
    bool startPipeWire();

    std::string folder_;
    bool pipeWire_ = false;
    bool started_ = false;
};

}  // namespace audiotest
