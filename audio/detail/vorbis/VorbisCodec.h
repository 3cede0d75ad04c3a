#pragma once
// The Vorbis codec without its container: the three header packets, then audio packets decoded
// into PCM, each block overlapped with the one before it.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/detail/vorbis/Codebook.h"
#include "audio/detail/vorbis/Floor.h"
#include "audio/detail/vorbis/Imdct.h"
#include "audio/detail/vorbis/Residue.h"

namespace audio::detail::vorbis {

class VorbisCodec {
public:
    static constexpr int kMostChannels = 2;

    // The headers in order: identification, comment, setup. False for a packet that is not that
    // header, is invalid, or asks for what this decoder leaves to FFmpeg (more than two channels,
    // floor type 0, very large books).
    bool readIdentification(const uint8_t* packet, size_t size);
    static bool isComment(const uint8_t* packet, size_t size);
    bool readSetup(const uint8_t* packet, size_t size);
    // Whether `packet` is an identification header (another stream's start, in a chain).
    static bool isIdentification(const uint8_t* packet, size_t size);

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int longestBlock() const { return blockSizes_[1]; }

    // The length of an audio packet's block, or 0 when it is not one this setup can decode.
    int blockSizeOf(const uint8_t* packet, size_t size) const;
    // Decodes an audio packet: the frames it completes (from the middle of the block before to the
    // middle of this one), 0 for the first block after a reset or a packet that does not decode.
    // They stay in output() until the next call.
    int decode(const uint8_t* packet, size_t size);
    const float* output(int channel) const { return output_[size_t(channel)].data(); }
    // Forgets the block before, as after a seek.
    void reset() { previousSize_ = 0; }

private:
    struct Mapping {
        std::vector<std::pair<int, int>> coupling;  // magnitude and angle channels
        std::vector<uint8_t> mux;                   // each channel's submap
        std::vector<std::pair<int, int>> submaps;   // floor and residue
    };
    struct Mode {
        bool longBlock = false;
        int mapping = 0;
    };
    bool readMapping(BitReader& bits, Mapping& mapping) const;
    void overlap(int size);

    int channels_ = 0;
    int rate_ = 0;
    int blockSizes_[2] = {0, 0};
    std::vector<Codebook> books_;
    std::vector<Floor> floors_;
    std::vector<Residue> residues_;
    std::vector<Mapping> mappings_;
    std::vector<Mode> modes_;
    unsigned modeBits_ = 0;

    std::unique_ptr<Imdct> transforms_[2];
    std::vector<float> slopes_[2];  // the window's rising half for short and long overlaps
    std::vector<float> spectrum_[kMostChannels];
    std::vector<float> block_[kMostChannels];
    std::vector<float> previous_[kMostChannels];  // the right half of the block before
    std::vector<float> output_[kMostChannels];
    int previousSize_ = 0;
    std::vector<uint8_t> residueClasses_;
};

}  // namespace audio::detail::vorbis
