#pragma once
// A real Icecast 2 server on 127.0.0.1 with sources fed by ffmpeg, for the station tests and the
// connection benchmark. Everything it starts is stopped by its own pid when the object goes.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace nettest {

class IcecastStation {
public:
    // True when the icecast2 and ffmpeg programs are installed.
    static bool available();

    // Writes the server's configuration into `folder` and starts it on a free port. A new listener
    // first gets up to `burstBytes` of what the source sent before (Icecast's usual 64 KB); with
    // 0 it gets the stream only as the source sends it, in real time.
    explicit IcecastStation(const std::string& folder, int burstBytes = 65536);
    ~IcecastStation();

    bool running() const { return serverUp_; }
    uint16_t port() const { return port_; }
    std::string url(const std::string& mount) const;

    // Feeds `file` in a loop, copied as it is, to `mount`; waits until listeners can tune in.
    bool addSource(const std::string& mount, const std::string& file, const std::string& muxer,
                   const std::string& contentType, const std::string& name, int kbps);
    // Changes the mount's stream title through the server's admin address.
    bool setTitle(const std::string& mount, const std::string& title);
    // What a listener of the mount receives in `time` (the body), as it came.
    std::string listen(const std::string& mount, std::chrono::milliseconds time) const;
    // Disconnects every listener of the mount through the admin address; how many there were.
    int dropListeners(const std::string& mount);

private:
    std::string folder_;
    uint16_t port_ = 0;
    bool serverUp_ = false;
    std::unique_ptr<ChildProcess> server_;
    std::vector<std::unique_ptr<ChildProcess>> sources_;
};

}  // namespace nettest
