#pragma once
// A decoding library's view of an InputSource through its C read and seek callbacks: reads
// capped while a network stream opens (so opening takes only the first frames), the position the
// library believes it is at, which its relative seeks start from, and bounds on how far it may
// read in search of sound.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "audio/InputSource.h"

namespace audio::detail {

struct SourceCursor {
    InputSource* source;
    int64_t position = 0;
    int64_t maxRead = 0;  // bytes one read may take, 0 for no limit
    // Reads find the end of the data at this position: a decoder that searches past damage for as
    // long as data comes would search a live stream of noise for ever.
    int64_t endsAt = INT64_MAX;
    // Bytes reads may still take, -1 for no bound; once it is spent reads fail. Opening a file
    // runs on the caller's thread, and a demuxer searching gigabytes of nothing for a frame would
    // hold it for as long as the file is big.
    int64_t budget = -1;

    // Bytes read, 0 at the end of the data, -1 once the source failed.
    int64_t read(uint8_t* buffer, int64_t wanted) {
        if (budget == 0) return -1;
        if (maxRead > 0) wanted = std::min(wanted, maxRead);
        if (budget > 0) wanted = std::min(wanted, budget);
        wanted = std::min(wanted, std::max<int64_t>(endsAt - position, 0));
        if (wanted == 0) return 0;
        const int64_t got = source->read(buffer, wanted);
        if (got > 0) position += got;
        if (got > 0 && budget > 0) budget -= got;
        return got;
    }

    // `whence` is SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1 when the source cannot
    // go there.
    int64_t seek(int64_t offset, int whence) {
        int64_t target = offset;
        if (whence == SEEK_CUR) target = position + offset;
        else if (whence == SEEK_END) target = source->size() >= 0 ? source->size() + offset : -1;
        if (target < 0 || !source->seekable()) return -1;
        const int64_t landed = source->seek(target);
        if (landed < 0) return -1;
        position = landed;
        return landed;
    }
};

}  // namespace audio::detail
