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

namespace {
const char* const kPipeWireParts[] = {"dbus", "pipewire", "wireplumber", "pipewire-pulse"};

bool usePipeWire() {
    const char* kind = std::getenv("TAVRINO_TEST_SOUND_SERVER");
    return kind && std::string(kind) == "pipewire";
}

pid_t readPid(const std::string& path) {
    std::ifstream pidFile(path);
    pid_t pid = 0;
    return pidFile >> pid && pid > 0 ? pid : 0;
}

void stopProcess(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
}  // namespace

PrivateSoundServer::PrivateSoundServer(const std::string& folder) : folder_(folder), pipeWire_(usePipeWire()) {
    fs::create_directories(folder_);
    started_ = pipeWire_ ? startPipeWire() : startPulseAudio();
    for (int i = 0; started_ && i < 200 && !fs::exists(folder_ + "/native"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    started_ = started_ && fs::exists(folder_ + "/native");
}

bool PrivateSoundServer::startPulseAudio() {
    const std::string command = "XDG_RUNTIME_DIR=" + folder_ + " HOME=" + folder_ +
                                " pulseaudio -D --exit-idle-time=-1 --disallow-exit -n"
                                " --load='module-null-sink sink_name=nullsink rate=44100'"
                                " --load='module-native-protocol-unix auth-anonymous=1 socket=" +
                                folder_ + "/native' >" + folder_ + "/daemon.log 2>&1";
    return std::system(command.c_str()) == 0;
}

// Each part started in the background with its pid kept; the null sink and the socket come from
// configuration drop-ins in the folder.
bool PrivateSoundServer::startPipeWire() {
    const std::string config = folder_ + "/config/pipewire";
    fs::create_directories(config + "/pipewire.conf.d");
    fs::create_directories(config + "/pipewire-pulse.conf.d");
    fs::create_directories(folder_ + "/run");
    fs::permissions(folder_ + "/run", fs::perms::owner_all, fs::perm_options::replace);
    // The graph at the sink's rate, so nothing is resampled and what is heard is what was played.
    std::ofstream(config + "/pipewire.conf.d/nullsink.conf")
        << "context.properties = { default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }\n"
           "context.objects = [ { factory = adapter args = { factory.name = support.null-audio-sink"
           " node.name = nullsink media.class = Audio/Sink audio.position = [ FL FR ] audio.rate = 44100"
           " monitor.channel-volumes = true } } ]\n";
    std::ofstream(config + "/pipewire-pulse.conf.d/socket.conf")
        << "pulse.properties = { server.address = [ \"unix:" << folder_ << "/native\" ] }\n";
    const std::string environment = "XDG_RUNTIME_DIR=" + folder_ + "/run XDG_CONFIG_HOME=" + folder_ +
                                    "/config HOME=" + folder_ + " DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder_ +
                                    "/run/bus ";
    const auto background = [&](const std::string& part, const std::string& command) {
        return environment + command + " >" + folder_ + "/" + part + ".log 2>&1 & echo $! >" + folder_ + "/" +
               part + ".pid; ";
    };
    const std::string command =
        background("dbus", "dbus-daemon --session --nofork --address=unix:path=" + folder_ + "/run/bus") +
        "sleep 0.3; " + background("pipewire", "pipewire") + "sleep 0.5; " +
        background("wireplumber", "wireplumber") + background("pipewire-pulse", "pipewire-pulse");
    return std::system(command.c_str()) == 0;
}

std::vector<pid_t> PrivateSoundServer::pids() const {
    std::vector<pid_t> found;
    for (const std::string& file : pipeWire_ ? std::vector<std::string>{"pipewire.pid", "pipewire-pulse.pid"}
                                             : std::vector<std::string>{"pulse/pid"})
        if (const pid_t pid = readPid(folder_ + "/" + file)) found.push_back(pid);
    return found;
}

PrivateSoundServer::~PrivateSoundServer() {
    if (!pipeWire_) {
        for (const pid_t pid : pids()) stopProcess(pid);
        return;
    }
    for (auto part = std::rbegin(kPipeWireParts); part != std::rend(kPipeWireParts); ++part)
        stopProcess(readPid(folder_ + "/" + *part + ".pid"));
}

}  // namespace audiotest
