#pragma once
// Builds a playable channel over any source of encoded bytes. File streams and network streams
// both come through here, so probing, decoding, buffering and playback are the same for both.

#include <memory>

#include "audio/Audio.h"
#include "audio/InputSource.h"

namespace audio::detail {

// Probes the format (helped by source->formatHint()), opens the decoder and starts the channel's
// decoder thread. The channel owns the source from then on and calls source->abort() when it is
// freed. On failure sets the error code (ERROR_FILEFORM, ERROR_CODEC, ERROR_INIT, ...) and
// returns 0; the source is destroyed. Needs Init to have been called (else ERROR_INIT).
//
// The channel forwards ChannelGetTags(TAG_HTTP/TAG_ICY/TAG_META) to source->tags() and
// StreamGetFilePosition to source->filePosition(); SYNC_META syncs fire when the source calls
// onMetaChanged; while playing with an empty PCM buffer and source->starving() the channel reports
// ACTIVE_STALLED and resumes by itself when data returns.
HSTREAM createStream(std::unique_ptr<InputSource> source, DWORD flags);

}  // namespace audio::detail
