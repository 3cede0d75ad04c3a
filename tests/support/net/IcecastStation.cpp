#include "IcecastStation.h"

#include <sys/socket.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "LoopbackServer.h"

namespace nettest {

namespace {

constexpr const char* kSourcePassword = "source-pw";
constexpr const char* kAdminPassword = "admin-pw";

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out.push_back(static_cast<char>(c));
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

}  // namespace

bool IcecastStation::available() { return haveProgram("icecast2") && haveProgram("ffmpeg"); }

IcecastStation::IcecastStation(const std::string& folder, int burstBytes) : folder_(folder), port_(freePort()) {
    std::filesystem::create_directories(folder_);
    // Started as root, the server changes to "nobody", which must then be able to write its logs.
    const bool root = geteuid() == 0;
    if (root && chown(folder_.c_str(), 65534, 65534) != 0) return;
    std::ofstream(folder_ + "/icecast.xml") << "<icecast>\n"
        << "<limits><clients>50</clients><sources>8</sources><burst-size>" << burstBytes << "</burst-size>"
        << "<source-timeout>10</source-timeout></limits>\n"
        << "<authentication><source-password>" << kSourcePassword << "</source-password>"
        << "<admin-user>admin</admin-user><admin-password>" << kAdminPassword << "</admin-password></authentication>\n"
        << "<hostname>127.0.0.1</hostname>\n"
        << "<listen-socket><port>" << port_ << "</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
        << "<paths><basedir>/usr/share/icecast2</basedir><logdir>" << folder_ << "</logdir>"
        << "<webroot>/usr/share/icecast2/web</webroot><adminroot>/usr/share/icecast2/admin</adminroot></paths>\n"
        << "<logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog><loglevel>3</loglevel></logging>\n"
        << "<security><chroot>0</chroot>"
        << (root ? "<changeowner><user>nobody</user><group>nogroup</group></changeowner>" : "")
        << "</security>\n</icecast>\n";
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{"icecast2", "-c", folder_ + "/icecast.xml"},
                                             folder_ + "/server.out");
    serverUp_ = waitForListener(port_, std::chrono::seconds(15));
}

IcecastStation::~IcecastStation() {
    sources_.clear();
    server_.reset();
}

std::string IcecastStation::url(const std::string& mount) const {
    return "http://127.0.0.1:" + std::to_string(port_) + mount;
}

bool IcecastStation::addSource(const std::string& mount, const std::string& file, const std::string& muxer,
                               const std::string& contentType, const std::string& name, int kbps) {
    // ffmpeg's plain HTTP output with the source headers Icecast reads, so the server also learns
    // the bit rate (its icecast output sends no Ice-Bitrate).
    const std::string headers = "Ice-Name: " + name + "\r\nIce-Bitrate: " + std::to_string(kbps) + "\r\nIce-Public: 0\r\n";
    const std::string target = "http://source:" + std::string(kSourcePassword) + "@127.0.0.1:" + std::to_string(port_) + mount;
    std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-re", "-stream_loop", "-1", "-i", file, "-c", "copy"};
    // Nothing but the frames themselves, so what listeners get can be compared with the file.
    if (muxer == "mp3") argv.insert(argv.end(), {"-id3v2_version", "0", "-write_xing", "0"});
    argv.insert(argv.end(), {"-f", muxer, "-content_type", contentType, "-method", "PUT", "-chunked_post", "0",
                             "-send_expect_100", "0", "-auth_type", "basic", "-headers", headers, target});
    sources_.push_back(std::make_unique<ChildProcess>(argv, folder_ + "/source" + std::to_string(sources_.size()) + ".out"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    const std::string request = "GET " + mount + " HTTP/1.0\r\n\r\n";
    while (std::chrono::steady_clock::now() < deadline) {
        if (askLoopback(port_, request, std::chrono::seconds(2)).find(" 200 ") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

namespace {

// The body of a GET's answer read until the server closes or `time` has passed; empty unless it
// was a 200.
std::string fetch(uint16_t port, const std::string& pathAndQuery, bool admin, std::chrono::milliseconds time) {
    const int fd = connectLoopback(port);
    if (fd < 0) return {};
    std::string request = "GET " + pathAndQuery + " HTTP/1.0\r\n";
    if (admin) request += "Authorization: Basic " + base64(std::string("admin:") + kAdminPassword) + "\r\n";
    request += "\r\n";
    std::string answer;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        const auto deadline = std::chrono::steady_clock::now() + time;
        char chunk[16384];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd in{fd, POLLIN, 0};
            if (left.count() <= 0 || poll(&in, 1, int(left.count())) <= 0) break;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            answer.append(chunk, size_t(n));
        }
    }
    ::close(fd);
    const size_t body = answer.find("\r\n\r\n");
    const size_t firstLine = answer.find("\r\n");
    if (body == std::string::npos || answer.substr(0, firstLine).find(" 200") == std::string::npos) return {};
    return answer.substr(body + 4);
}

}  // namespace

int IcecastStation::dropListeners(const std::string& mount) {
    const std::string list = fetch(port_, "/admin/listclients?mount=" + percentEncode(mount), true, std::chrono::seconds(5));
    int dropped = 0;
    // Each listener's number stands in its <ID> element.
    for (size_t at = list.find("<ID>"); at != std::string::npos; at = list.find("<ID>", at + 1)) {
        const size_t from = at + 4;
        const std::string id = list.substr(from, list.find('<', from) - from);
        if (!fetch(port_, "/admin/killclient?mount=" + percentEncode(mount) + "&id=" + id, true, std::chrono::seconds(5)).empty()) ++dropped;
    }
    return dropped;
}

std::string IcecastStation::listen(const std::string& mount, std::chrono::milliseconds time) const {
    return fetch(port_, mount, false, time);
}

bool IcecastStation::setTitle(const std::string& mount, const std::string& title) {
    const std::string request = "GET /admin/metadata?mount=" + percentEncode(mount) + "&mode=updinfo&song=" +
                                percentEncode(title) + " HTTP/1.0\r\nAuthorization: Basic " +
                                base64(std::string("admin:") + kAdminPassword) + "\r\n\r\n";
    return askLoopback(port_, request, std::chrono::seconds(5)).find(" 200 ") != std::string::npos;
}

}  // namespace nettest
