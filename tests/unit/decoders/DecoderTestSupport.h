#pragma once
// Shared by the decoder tests: a network stream as it arrives, the player's choice of decoder
// beside FFmpeg's on one file, decoding to the end, and damaged input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/Audio.h"
#include "audio/InputSource.h"
#include "audio/detail/Decoder.h"
#include "audio/detail/FileSource.h"
#include "audio/detail/ReplayingDecoder.h"
#include "audio/modules/Modules.h"

namespace decodertest {

constexpr int kRate = 44100;
// Sweeps, so that samples one place apart differ and a misplaced seek shows.
inline const char* const kStereoSweep =
    "aevalsrc=0.4*sin(2*PI*(200+400*t)*t)|0.3*sin(2*PI*(900-200*t)*t):s=44100:d=3";
inline const char* const kMonoSweep = "aevalsrc=0.5*sin(2*PI*(300+300*t)*t):s=44100:d=3";

// A stream that arrives as it is sent: no seeking, a content type, and a count of what was read.
class LiveStream final : public audio::InputSource {
public:
    LiveStream(std::string bytes, std::string type) : bytes_(std::move(bytes)), type_(std::move(type)) {}
    int64_t read(uint8_t* buffer, int64_t size) override {
        largestRead = std::max(largestRead, size);
        const int64_t count = std::min<int64_t>(size, int64_t(bytes_.size() - at_));
        std::memcpy(buffer, bytes_.data() + at_, size_t(count));
        at_ += size_t(count);
        return count;
    }
    std::string formatHint() const override { return type_; }
    size_t consumed() const { return at_; }
    int64_t largestRead = 0;

private:
    std::string bytes_;
    std::string type_;
    size_t at_ = 0;
};

inline std::unique_ptr<audio::InputSource> openFile(const std::string& path) {
    return audio::detail::FileSource::open(path, 0, 0);
}

// The decoder doing the work, whether or not a network stream's replay wraps it.
template <typename Kind>
bool decodesWith(const audio::detail::Decoder* decoder) {
    if (const auto* replaying = dynamic_cast<const audio::detail::ReplayingDecoder*>(decoder))
        decoder = &replaying->inner();
    return dynamic_cast<const Kind*>(decoder) != nullptr;
}

// Everything to the end, in the channel's block size; bounded, so a decoder that never ends fails.
inline std::vector<float> decodeAll(audio::detail::Decoder& decoder, bool* ended = nullptr) {
    std::vector<float> out;
    bool more = true;
    while (more && out.size() < size_t(kRate) * 2 * 60) more = decoder.decode(out, kRate);
    if (ended) *ended = !more;
    return out;
}

// The largest difference between two runs of interleaved samples over `frames` frames.
inline float largestDifference(const float* a, const float* b, size_t frames) {
    float worst = 0;
    for (size_t i = 0; i < frames * 2; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// One file opened as the player opens it, and by FFmpeg's decoder beside it.
struct SideBySide {
    explicit SideBySide(const std::string& path) : source(openFile(path)), reference(openFile(path)) {
        int error = -1;
        decoder = audio::detail::Decoder::open(*source, kRate, error);
        ffmpeg = audio::modules::openFfmpegDecoder(*reference, kRate, error);
    }
    std::unique_ptr<audio::InputSource> source, reference;
    std::unique_ptr<audio::detail::Decoder> decoder, ffmpeg;
};

// The player's decoder tells the format FFmpeg's tells (`channels` and `ctype` as expected) and
// plays the same samples, within `tolerance`, to the same exact length; mono on both speakers.
inline void expectWhatFfmpegPlays(SideBySide& opened, int channels, audio::DWORD ctype, float tolerance,
                                  const std::string& what) {
    auto &decoder = opened.decoder, &ffmpeg = opened.ffmpeg;
    ASSERT_TRUE(decoder && ffmpeg) << what;
    const audio::detail::StreamFormat& got = decoder->format();
    const audio::detail::StreamFormat& want = ffmpeg->format();
    EXPECT_EQ(got.rate, want.rate) << what;
    EXPECT_EQ(got.channels, channels) << what;
    EXPECT_EQ(got.channels, want.channels) << what;
    EXPECT_EQ(got.bits, want.bits) << what;
    EXPECT_EQ(got.ctype, ctype) << what;
    EXPECT_EQ(got.ctype, want.ctype) << what;
    EXPECT_EQ(got.plugin, want.plugin) << what;
    EXPECT_EQ(got.lengthFrames, want.lengthFrames) << what;

    bool ended = false;
    const auto samples = decodeAll(*decoder, &ended);
    const auto expected = decodeAll(*ffmpeg);
    EXPECT_TRUE(ended) << what;
    ASSERT_EQ(samples.size() / 2, size_t(got.lengthFrames)) << what;
    ASSERT_EQ(samples.size(), expected.size()) << what;
    EXPECT_EQ(decoder->nextSourceFrame(), got.lengthFrames) << what;
    EXPECT_LE(largestDifference(samples.data(), expected.data(), samples.size() / 2), tolerance) << what;
    if (channels == 1) {
        for (size_t i = 0; i < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]) << what;
    }
}

// Each seek lands on the very sample asked for: what follows is `whole` from there, within
// `tolerance`. Then at the end there is nothing more.
inline void expectExactSeeks(audio::detail::Decoder& decoder, const std::vector<float>& whole,
                             const std::vector<int64_t>& targets, float tolerance, const std::string& what) {
    const int64_t length = decoder.format().lengthFrames;
    for (const int64_t target : targets) {
        ASSERT_TRUE(decoder.seek(target)) << what << " to " << target;
        EXPECT_EQ(decoder.nextSourceFrame(), target) << what;
        std::vector<float> part;
        decoder.decode(part, 4096);
        const size_t frames = std::min<size_t>(4096, size_t(length - target));
        ASSERT_GE(part.size() / 2, frames) << what << " at " << target;
        EXPECT_LE(largestDifference(part.data(), whole.data() + target * 2, frames), tolerance)
            << what << " at " << target;
    }
    ASSERT_TRUE(decoder.seek(length)) << what;
    std::vector<float> rest;
    EXPECT_FALSE(decoder.decode(rest, 4096)) << what;
    EXPECT_TRUE(rest.empty()) << what;
}

// Bytes that are no audio of any kind, the same each run.
// Gives the first entry of a Vorbis setup header's first codebook another code length, so that
// the lengths no longer make a complete code: one changed byte, as fuzzing found. libvorbis's
// encoder lists that book's lengths one by one, all used, starting at the packet's 17th byte.
inline void changeFirstCodeLength(char* setup) {
    auto& byte = reinterpret_cast<unsigned char&>(setup[16]);
    ASSERT_EQ(byte & 3, 0) << "the first codebook's lengths are listed otherwise";
    const unsigned length = (byte >> 2) & 31;
    byte = static_cast<unsigned char>((byte & ~(31u << 2)) | (((length + 1) & 31) << 2));
}

inline std::string junk(size_t size, int shift = 13) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 2654435761u) >> shift);
    return bytes;
}

// Every 97th byte of the last two thirds changed.
inline std::string spoiled(std::string bytes) {
    for (size_t i = bytes.size() / 3; i < bytes.size(); i += 97) bytes[i] = char(bytes[i] * 31 + 7);
    return bytes;
}

// 5,000 zero bytes in the middle.
inline std::string zeroedInTheMiddle(std::string bytes) {
    std::fill(bytes.begin() + bytes.size() / 2, bytes.begin() + bytes.size() / 2 + 5000, '\0');
    return bytes;
}

struct DamageCase {
    const char* what;
    std::string bytes;
    bool opens;
    double leastSeconds, mostSeconds;  // of sound before it ends
};

// Each case opened from a file named `fileName` and as a station's stream of `streamType`: it
// opens (with the decoder `decodedBy` names) and plays to an end within its bounds, or does not
// open; what plays is numbers, and a file seeks and plays on to an end (`seeks`: the seek itself
// must succeed).
inline void expectEndOrRefusal(const std::vector<DamageCase>& cases, const std::string& fileName, const char* streamType,
                               bool (*decodedBy)(const audio::detail::Decoder*), bool seeks) {
    for (const auto& c : cases) {
        for (const char* type : {"", streamType}) {
            const std::string what = fileName + ", " + c.what + (*type ? " (as a stream)" : "");
            int error = -1;
            std::unique_ptr<audio::InputSource> source;
            if (*type) source = std::make_unique<LiveStream>(c.bytes, type);
            else source = openFile(audiotest::writeFile(fileName, c.bytes));
            auto decoder = audio::detail::Decoder::open(*source, kRate, error);
            ASSERT_EQ(bool(decoder), c.opens) << what << " error " << error;
            if (!decoder) {
                EXPECT_EQ(error, audio::ERROR_FILEFORM) << what;
                continue;
            }
            EXPECT_TRUE(decodedBy(decoder.get())) << what;
            bool ended = false;
            const auto samples = decodeAll(*decoder, &ended);
            EXPECT_TRUE(ended) << what;
            // The position counts what was played, even where the stream starts again.
            EXPECT_EQ(decoder->nextSourceFrame(), int64_t(samples.size() / 2)) << what;
            EXPECT_GT(samples.size() / 2, size_t(c.leastSeconds * kRate)) << what;
            EXPECT_LT(samples.size() / 2, size_t(c.mostSeconds * kRate)) << what;
            // Damage may decode to loud noise (the output clips it), never to what is not a number.
            EXPECT_TRUE(std::ranges::all_of(samples, [](float s) { return std::isfinite(s); })) << what;
            if (source->seekable()) {
                const bool sought = decoder->seek(kRate / 2);
                EXPECT_TRUE(sought || !seeks) << what;
                decodeAll(*decoder, &ended);
                EXPECT_TRUE(ended) << what;
            }
        }
    }
}

}  // namespace decodertest
