#pragma once
// Separates a Shoutcast/Icecast byte stream into audio and metadata blocks. With "icy-metaint: N"
// the server sends N audio bytes, one length byte L, then L x 16 bytes of metadata text padded
// with zeros, and again. Reads split those blocks at any point, so the state carries across calls.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace audio::net {

class IcyDemuxer {
public:
    using AudioSink = std::function<void(const uint8_t* data, size_t size)>;
    using MetaSink = std::function<void(std::string text)>;

    // metaInterval 0 means the stream carries no metadata: everything is audio.
    explicit IcyDemuxer(uint64_t metaInterval = 0) : interval_(metaInterval), audioLeft_(metaInterval) {}

    // Hands every run of audio bytes (never empty) and every metadata block that is not empty,
    // without its zero padding, to the sinks in stream order.
    void feed(const uint8_t* data, size_t size, const AudioSink& audio, const MetaSink& meta);

private:
    enum class Phase { Audio, Length, Meta };

    uint64_t interval_;
    uint64_t audioLeft_;
    Phase phase_ = Phase::Audio;
    size_t metaLeft_ = 0;
    std::string meta_;
};

// The value of an "icy-metaint" header as a usable interval, 0 when absent, zero, malformed or too
// large to be meant seriously (no stripping then).
uint64_t parseMetaInterval(const std::string& value);

}  // namespace audio::net
