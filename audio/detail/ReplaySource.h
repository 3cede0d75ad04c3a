#pragma once
// A stream that cannot seek, read first by one decoder and, if that one gives up, by another:
// what the first read is kept and read again by the second, then the stream goes on.

#include <string>
#include <vector>

#include "audio/InputSource.h"

namespace audio::detail {

class ReplaySource final : public InputSource {
public:
    explicit ReplaySource(InputSource& source) : source_(source) {}

    int64_t read(uint8_t* buffer, int64_t size) override;
    std::string formatHint() const override { return source_.formatHint(); }

    // From here on, reads start again with what was read so far.
    void rewind();
    // What was read is not needed again: forget it and keep no more.
    void forget();

private:
    InputSource& source_;
    std::vector<uint8_t> kept_;
    size_t replayAt_ = 0;
    bool keeping_ = true;
    bool replaying_ = false;
};

}  // namespace audio::detail
