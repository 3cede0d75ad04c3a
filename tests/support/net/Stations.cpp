#include "Stations.h"

#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace nettest {

std::string icyWire(const std::string& audio, size_t metaint, const std::vector<std::string>& metas) {
    if (metaint == 0) return audio;
    std::string wire;
    size_t block = 0;
    for (size_t pos = 0; pos < audio.size(); pos += metaint) {
        wire.append(audio, pos, metaint);
        if (pos + metaint > audio.size()) break;
        const std::string meta = block < metas.size() ? metas[block] : std::string();
        ++block;
        size_t blocks = (meta.size() + 15) / 16;
        wire.push_back(static_cast<char>(blocks));
        wire += meta;
        wire.append(blocks * 16 - meta.size(), '\0');
    }
    return wire;
}

LoopbackServer::Handler station(StationScript script) {
    return [script](Peer& peer) {
        if (!peer.readHead().empty()) serveStation(peer, script);
    };
}

void serveStation(Peer& peer, const StationScript& script) {
    {  // the response head, then the audio
        std::string head = script.statusLine + "\r\n";
        bool announced = false;
        for (const auto& line : script.headers) {
            head += line + "\r\n";
            announced = announced || line.rfind("icy-metaint:", 0) == 0;
        }
        if (script.metaint && !announced) head += "icy-metaint:" + std::to_string(script.metaint) + "\r\n";
        head += "\r\n";
        if (!peer.send(head)) return;
        std::string wire = icyWire(script.audio, script.metaint, script.metas);
        for (size_t pos = 0; pos < wire.size(); pos += script.chunk) {
            if (!peer.send(std::string_view(wire).substr(pos, script.chunk))) return;
            if (script.gap.count() && !peer.pause(script.gap)) return;
        }
        if (script.holdOpenAtEnd) peer.holdOpen();
    }
}

LoopbackServer::Handler authenticatingProxy(std::string user, std::string password) {
    const std::string expected = "Proxy-Authorization: Basic " + base64(user + ":" + password) + "\r\n";
    return [expected](Peer& peer) {
        std::string head = peer.readHead();
        const std::string prefix = "GET http://127.0.0.1:";
        if (head.find(expected) == std::string::npos || head.rfind(prefix, 0) != 0) {
            peer.send("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"t\"\r\n"
                      "Content-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        size_t portEnd = head.find('/', prefix.size());
        int port = std::stoi(head.substr(prefix.size(), portEnd - prefix.size()));
        int target = connectLoopback(static_cast<uint16_t>(port));
        if (target < 0) return;
        std::string forwarded = "GET " + head.substr(portEnd);
        ::send(target, forwarded.data(), forwarded.size(), MSG_NOSIGNAL);
        peer.relay(target);
        ::close(target);
    };
}

std::string patternBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(size, '\0');
    for (auto& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

void CallbackLog::proc(const void* buffer, audio::DWORD length, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    Event event{Event::End, {}};
    if (buffer && length == 0) {
        event.kind = Event::Header;
        for (const char* line = static_cast<const char*>(buffer); *line; line += std::char_traits<char>::length(line) + 1) {
            if (!event.bytes.empty()) event.bytes.push_back('\n');
            event.bytes += line;
        }
    } else if (buffer) {
        event.kind = Event::Data;
        event.bytes.assign(static_cast<const char*>(buffer), length);
    }
    {
        std::lock_guard guard(log->lock_);
        if (log->sealed_) ++log->late_;
        log->events_.push_back(std::move(event));
    }
    log->changed_.notify_all();
}

std::vector<CallbackLog::Event> CallbackLog::events() const {
    std::lock_guard guard(lock_);
    return events_;
}

std::string CallbackLog::data() const {
    std::lock_guard guard(lock_);
    std::string out;
    for (const auto& e : events_)
        if (e.kind == Event::Data) out += e.bytes;
    return out;
}

int CallbackLog::ends() const {
    std::lock_guard guard(lock_);
    int n = 0;
    for (const auto& e : events_) n += e.kind == Event::End;
    return n;
}

bool CallbackLog::waitForEnd(std::chrono::milliseconds limit) const {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return !events_.empty() && events_.back().kind == Event::End; });
}

void CallbackLog::seal() {
    std::lock_guard guard(lock_);
    sealed_ = true;
}

int CallbackLog::lateCalls() const {
    std::lock_guard guard(lock_);
    return late_;
}

}  // namespace nettest
