// Entry points that control and describe a channel.
#include <cmath>

#include "audio/Audio.h"
#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"

namespace audio {

using detail::Channel;
using detail::Engine;
using detail::fail;
using detail::succeed;

namespace {
// The shared_ptr returned here keeps the channel alive until the entry point returns, even if
// another thread frees the handle meanwhile.
std::shared_ptr<Channel> find(DWORD handle) { return Engine::instance().channel(handle); }
// Call as result(ok, error) only after `ok` was computed: the error is filled in by that call.
bool result(bool ok, int error) { return ok ? succeed(true) : fail(error, false); }
}  // namespace

bool ChannelPlay(DWORD handle, bool restart) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    // Checked after the handle, so a bad handle gives ERROR_HANDLE whether or not the device is
    // initialized.
    if (!Engine::instance().initialized()) return fail(ERROR_START, false);
    int error = ERROR_OK;
    const bool ok = channel->play(restart, error);
    if (ok) Engine::instance().channelStarted();
    // A restart whose rewind fails still plays on from the current place unless the track had
    // ended. play() then returns true with `error` already set, and the code is ignored because
    // `ok` decides.
    return result(ok, error);
}

bool ChannelPause(DWORD handle) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    int error = ERROR_OK;
    const bool ok = channel->pause(error);
    // The flag is true for a pause; ChannelStop and ChannelSetPosition pass false.
    if (ok) Engine::instance().channelHalted(*channel, true);
    return result(ok, error);
}

bool ChannelStop(DWORD handle) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    // Has to be read before stop(), which clears the state it is made from. A track that was mixed
    // to its end but is not yet fully heard still counts as active, and so does a paused one.
    const bool wasSounding = channel->activity() != ACTIVE_STOPPED;
    channel->stop();
    if (wasSounding) Engine::instance().channelHalted(*channel, false);
    return succeed(true);
}

DWORD ChannelIsActive(DWORD handle) {
    auto channel = find(handle);
    // A bad handle gives the same value as a stopped channel; only the error code tells them
    // apart.
    return channel ? succeed(channel->activity()) : fail(ERROR_HANDLE, ACTIVE_STOPPED);
}

QWORD ChannelGetLength(DWORD handle, DWORD mode) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, QWORD(-1));
    if (mode != POS_BYTE) return fail(ERROR_NOTAVAIL, QWORD(-1));
    // Negative while the length is unknown. For such a stream it becomes known once it has played
    // to its end.
    const int64_t length = channel->lengthBytes();
    return length < 0 ? fail(ERROR_NOTAVAIL, QWORD(-1)) : succeed(QWORD(length));
}

QWORD ChannelGetPosition(DWORD handle, DWORD mode) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, QWORD(-1));
    if (mode != POS_BYTE) return fail(ERROR_NOTAVAIL, QWORD(-1));
    return succeed(QWORD(channel->positionBytes()));
}

bool ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    if (mode != POS_BYTE) return fail(ERROR_NOTAVAIL, false);
    int error = ERROR_OK;
    // Waits until the decoder thread has done the seek, so on success the old sound has left the
    // ring before the engine is told. The position is rounded down to a whole frame.
    const bool ok = channel->seekBytes(pos, error);
    if (ok && channel->activity() != ACTIVE_STOPPED) Engine::instance().channelHalted(*channel, false);
    return result(ok, error);
}

double ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, -1.0);
    // Uses the stream's own rate, not the output rate. At 44100 Hz with 4 bytes per frame this is
    // 176400, so position 264600 gives 1.5 seconds.
    const double bytesPerSecond = double(channel->format().rate) * channel->bytesPerFrame();
    return succeed(double(pos) / bytesPerSecond);
}

QWORD ChannelSeconds2Bytes(DWORD handle, double pos) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, QWORD(-1));
    // Written as !(pos >= 0.0) because NaN fails every comparison: pos < 0.0 would let it through
    // to the integer conversion below.
    if (!(pos >= 0.0) || !std::isfinite(pos)) return fail(ERROR_ILLPARAM, QWORD(-1));
    // Cut to whole frames before multiplying, so the result falls on a frame boundary. At 44100
    // Hz, 0.0001 s is 4.41 frames and becomes 4, or 16 bytes with 4-byte frames.
    const auto frames = QWORD(pos * channel->format().rate);
    return succeed(frames * channel->bytesPerFrame());
}

bool ChannelGetInfo(DWORD handle, CHANNELINFO* info) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    if (!info) return fail(ERROR_ILLPARAM, false);
    const auto& format = channel->format();
    info->freq = DWORD(format.rate);
    info->chans = DWORD(format.channels);
    info->flags = channel->flags();
    info->ctype = format.ctype;
    info->origres = DWORD(format.bits);
    info->plugin = format.plugin;
    info->sample = 0;
    info->filename = channel->fileName().empty() ? nullptr : channel->fileName().c_str();
    return succeed(true);
}

const char* ChannelGetTags(DWORD handle, DWORD tags) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, static_cast<const char*>(nullptr));
    const char* text = channel->source().tags(tags);
    return text ? succeed(text) : fail(ERROR_NOTAVAIL, text);
}

// The unnamed parameter is ignored. SYNC_END callbacks run on the channel's decoder thread, where
// ChannelSetPosition is refused with ERROR_NOTAVAIL because the thread would wait for itself.
HSYNC ChannelSetSync(DWORD handle, DWORD type, QWORD, SYNCPROC proc, void* user) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, HSYNC(0));
    if (type != SYNC_META && type != SYNC_END) return fail(ERROR_ILLTYPE, HSYNC(0));
    if (!proc) return fail(ERROR_ILLPARAM, HSYNC(0));
    return succeed(channel->addSync(type, proc, user));
}

bool ChannelRemoveSync(DWORD handle, HSYNC sync) {
    auto channel = find(handle);
    if (!channel) return fail(ERROR_HANDLE, false);
    // Callbacks are called from a copy of the list, so one removed while a round is under way may
    // still be called in that round.
    return channel->removeSync(sync) ? succeed(true) : fail(ERROR_HANDLE, false);
}

}  // namespace audio
