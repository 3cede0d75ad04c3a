#pragma once
// A peer program started by a test (FTP server, Icecast, ffmpeg): started with an argument list,
// its output sent to a log file, and stopped by its own pid when the object goes.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace nettest {

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> argv, const std::string& logFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    // SIGTERM, then SIGKILL if it has not gone within the grace time.
    void stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

private:
    pid_t pid_ = -1;
};

// Waits (bounded) until something accepts connections on 127.0.0.1:port.
bool waitForListener(uint16_t port, std::chrono::milliseconds limit);
// True when the program can be found on PATH.
bool haveProgram(const std::string& name);

}  // namespace nettest
