#include "audio/net/IcyDemuxer.h"

#include <algorithm>

namespace audio::net {

namespace {
// Real servers use 8 KiB to 32 KiB; anything beyond this is a broken header, not a stream.
constexpr uint64_t kLargestInterval = 1u << 24;
}  // namespace

void IcyDemuxer::feed(const uint8_t* data, size_t size, const AudioSink& audio, const MetaSink& meta) {
    if (interval_ == 0) {
        if (size > 0) audio(data, size);
        return;
    }
    size_t pos = 0;
    while (pos < size) {
        switch (phase_) {
        case Phase::Audio: {
            size_t n = static_cast<size_t>(std::min<uint64_t>(audioLeft_, size - pos));
            audio(data + pos, n);
            pos += n;
            audioLeft_ -= n;
            if (audioLeft_ == 0) phase_ = Phase::Length;
            break;
        }
        case Phase::Length:
            metaLeft_ = static_cast<size_t>(data[pos++]) * 16;
            meta_.clear();
            if (metaLeft_ == 0) {
                phase_ = Phase::Audio;
                audioLeft_ = interval_;
            } else {
                phase_ = Phase::Meta;
            }
            break;
        case Phase::Meta: {
            size_t n = std::min(metaLeft_, size - pos);
            meta_.append(reinterpret_cast<const char*>(data + pos), n);
            pos += n;
            metaLeft_ -= n;
            if (metaLeft_ == 0) {
                phase_ = Phase::Audio;
                audioLeft_ = interval_;
                size_t end = meta_.find('\0');
                if (end != std::string::npos) meta_.resize(end);
                if (!meta_.empty()) meta(std::move(meta_));
                meta_.clear();
            }
            break;
        }
        }
    }
}

uint64_t parseMetaInterval(const std::string& value) {
    size_t i = value.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    uint64_t n = 0;
    size_t digits = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i, ++digits) {
        n = n * 10 + static_cast<uint64_t>(value[i] - '0');
        if (n > kLargestInterval) return 0;
    }
    if (digits == 0 || value.find_first_not_of(" \t\r\n", i) != std::string::npos) return 0;
    return n;
}

}  // namespace audio::net
