/*
 * Copies what read() takes from the source until rewind(), then serves that copy before the source
 * goes on. Bytes taken from the source after rewind() are not kept.
 */
#include "audio/detail/ReplaySource.h"

#include <algorithm>
#include <cstring>

namespace audio::detail {

int64_t ReplaySource::read(uint8_t* buffer, int64_t size) {
    if (size <= 0) return 0;
    if (replaying_) {
        const size_t count = size_t(std::min<int64_t>(size, int64_t(kept_.size() - replayAt_)));
        std::memcpy(buffer, kept_.data() + replayAt_, count);
        replayAt_ += count;
        if (replayAt_ == kept_.size()) forget();
        return int64_t(count);
    }
    const int64_t got = source_.read(buffer, size);
    if (keeping_ && got > 0) kept_.insert(kept_.end(), buffer, buffer + got);
    return got;
}

void ReplaySource::rewind() {
    keeping_ = false;
    replayAt_ = 0;
    // With nothing kept, a replay would return 0, which a reader takes for the end.
    replaying_ = !kept_.empty();
}

void ReplaySource::forget() {
    keeping_ = false;
    replaying_ = false;
    kept_ = {};
    replayAt_ = 0;
}

}  // namespace audio::detail
