#pragma once
// Scripted stations and a recorder for the download callback, shared by the network tests.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "audio/Audio.h"

namespace nettest {

struct StationScript {
    std::string statusLine = "HTTP/1.0 200 OK";
    std::vector<std::string> headers = {"Content-Type: audio/mpeg"};
    size_t metaint = 0;               // announced as icy-metaint when not 0 and not announced below
    std::string audio;                // the audio bytes, in order
    std::vector<std::string> metas;   // one block per interval while they last ("" = length 0)
    size_t chunk = 4096;
    std::chrono::milliseconds gap{0}; // between chunks
    bool holdOpenAtEnd = false;       // keep the connection open after the audio instead of closing
};

// The bytes on the wire: audio with the metadata blocks inserted every `metaint` bytes.
std::string icyWire(const std::string& audio, size_t metaint, const std::vector<std::string>& metas);
// Answers a request whose head was already read.
void serveStation(Peer& peer, const StationScript& script);
// Reads the request head, then serves the station.
LoopbackServer::Handler station(StationScript script);
// An HTTP proxy that relays requests for 127.0.0.1 only after the right Proxy-Authorization
// (Basic user:password) and answers 407 otherwise.
LoopbackServer::Handler authenticatingProxy(std::string user, std::string password);
// Bytes that look like nothing in particular, the same for the same seed.
std::string patternBytes(size_t size, uint32_t seed = 1);

// Everything the download callback received, in order.
class CallbackLog {
public:
    struct Event {
        enum Kind { Header, Data, End } kind;
        std::string bytes;  // Header: the lines joined by '\n'; Data: the block
    };

    static void proc(const void* buffer, audio::DWORD length, void* user);

    std::vector<Event> events() const;
    std::string data() const;
    int ends() const;
    bool waitForEnd(std::chrono::milliseconds limit) const;
    // After this, any further call is counted as a late call.
    void seal();
    int lateCalls() const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    // Guarded by lock_:
    std::vector<Event> events_;
    bool sealed_ = false;
    int late_ = 0;
};

}  // namespace nettest
