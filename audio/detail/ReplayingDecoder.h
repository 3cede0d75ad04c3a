#pragma once
// A decoder reading through a ReplaySource, which it keeps for as long as it lives.

#include <memory>

#include "audio/detail/Decoder.h"
#include "audio/detail/ReplaySource.h"

namespace audio::detail {

class ReplayingDecoder final : public Decoder {
public:
    ReplayingDecoder(std::unique_ptr<ReplaySource> source, std::unique_ptr<Decoder> decoder)
        : source_(std::move(source)), decoder_(std::move(decoder)) {}

    const Decoder& inner() const { return *decoder_; }

    const StreamFormat& format() const override { return decoder_->format(); }
    bool decode(std::vector<float>& out, size_t wanted) override { return decoder_->decode(out, wanted); }
    bool seek(int64_t frame) override { return decoder_->seek(frame); }
    int64_t nextSourceFrame() const override { return decoder_->nextSourceFrame(); }

private:
    std::unique_ptr<ReplaySource> source_;
    std::unique_ptr<Decoder> decoder_;  // goes before the source it reads
};

}  // namespace audio::detail
