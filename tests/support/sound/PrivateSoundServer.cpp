#include "PrivateSoundServer.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace audiotest {

bool installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

PrivateSoundServer::PrivateSoundServer(const std::string& folder) : folder_(folder) {
    fs::create_directories(folder_);
    const std::string command = "XDG_RUNTIME_DIR=" + folder_ + " HOME=" + folder_ +
                                " pulseaudio -D --exit-idle-time=-1 --disallow-exit -n"
                                " --load='module-null-sink sink_name=nullsink rate=44100'"
                                " --load='module-native-protocol-unix auth-anonymous=1 socket=" +
                                folder_ + "/native' >" + folder_ + "/daemon.log 2>&1";
    started_ = std::system(command.c_str()) == 0;
    for (int i = 0; started_ && i < 200 && !fs::exists(folder_ + "/native"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    started_ = started_ && fs::exists(folder_ + "/native");
}

pid_t PrivateSoundServer::pid() const {
    std::ifstream pidFile(folder_ + "/pulse/pid");
    pid_t pid = 0;
    return pidFile >> pid && pid > 0 ? pid : 0;
}

PrivateSoundServer::~PrivateSoundServer() {
    if (const pid_t pid = this->pid()) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace audiotest
