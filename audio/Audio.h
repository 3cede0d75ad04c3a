#pragma once
// The player's audio library: output device, streams from files and addresses, channel control,
// tags, syncs, effects, add-ons and settings. Handles are 32-bit and 0 means none or failure; a
// call on 0 or on a freed handle fails harmlessly, returns the failure value and sets the error
// code, which is kept per thread. Knows nothing of widgets.
//
// Sound output: device -1 is the default output (PulseAudio), device 0 is "no sound" (channels
// advance in real time, nothing is heard). TAVRINO_AUDIO_OUTPUT chooses for the whole process:
// "null" (as device 0) or "wav:PATH" (a 44,100 Hz 16-bit stereo WAV file that receives exactly
// what would be heard); unset means PulseAudio.

#include <cstdint>

namespace audio {

using DWORD = uint32_t;
using QWORD = uint64_t;
using HSTREAM = DWORD;
using HMUSIC = DWORD;
using HCHANNEL = DWORD;
using HFX = DWORD;
using HSYNC = DWORD;
using HPLUGIN = DWORD;
using HOPENING = DWORD;

inline constexpr DWORD VERSION = 0x02040000;  // 2.4; the high word is what callers test

// Error codes (ErrorGetCode).
inline constexpr int ERROR_OK = 0;
inline constexpr int ERROR_MEM = 1;
inline constexpr int ERROR_FILEOPEN = 2;
inline constexpr int ERROR_DRIVER = 3;
inline constexpr int ERROR_HANDLE = 5;
inline constexpr int ERROR_FORMAT = 6;
inline constexpr int ERROR_POSITION = 7;
inline constexpr int ERROR_INIT = 8;
inline constexpr int ERROR_START = 9;
inline constexpr int ERROR_ALREADY = 14;
inline constexpr int ERROR_ILLPARAM = 20;
inline constexpr int ERROR_ILLTYPE = 19;
inline constexpr int ERROR_NOTAVAIL = 37;
inline constexpr int ERROR_DEVICE = 23;
inline constexpr int ERROR_NOPLAY = 24;
inline constexpr int ERROR_FILEFORM = 41;
inline constexpr int ERROR_TIMEOUT = 40;
inline constexpr int ERROR_CODEC = 44;
inline constexpr int ERROR_ENDED = 45;
inline constexpr int ERROR_NONET = 32;
inline constexpr int ERROR_PROTOCOL = 48;
inline constexpr int ERROR_ABANDONED = 900;  // an opening given up by its owner or by Free
inline constexpr int ERROR_UNKNOWN = -1;

// Positions, states, settings, stream flags.
inline constexpr DWORD POS_BYTE = 0;
inline constexpr DWORD ACTIVE_STOPPED = 0;
inline constexpr DWORD ACTIVE_PLAYING = 1;
inline constexpr DWORD ACTIVE_STALLED = 2;
inline constexpr DWORD ACTIVE_PAUSED = 3;
inline constexpr DWORD CONFIG_NET_TIMEOUT = 11;
inline constexpr DWORD CONFIG_NET_BUFFER = 12;
inline constexpr DWORD CONFIG_NET_PREBUF = 15;
inline constexpr DWORD CONFIG_NET_PROXY = 17;
inline constexpr DWORD CONFIG_NET_PLAYLIST = 21;
// Milliseconds the whole opening of an address may take: name look-up, connection, redirects,
// every playlist followed and its entries, the headers and the pre-buffer. Default 15000.
inline constexpr DWORD CONFIG_NET_OPENLIMIT = 0x10100;
inline constexpr DWORD STREAM_STATUS = 0x800000;
inline constexpr DWORD UNICODE_FLAG = 0x80000000;
inline constexpr DWORD FILEPOS_CURRENT = 0;
inline constexpr DWORD FILEPOS_DOWNLOAD = 1;
inline constexpr DWORD FILEPOS_END = 2;
inline constexpr DWORD TAG_HTTP = 3;
inline constexpr DWORD TAG_ICY = 4;
inline constexpr DWORD TAG_META = 5;
inline constexpr DWORD SYNC_META = 4;
inline constexpr DWORD SYNC_END = 2;
inline constexpr DWORD FX_DX8_PARAMEQ = 7;
inline constexpr DWORD FX_DX8_REVERB = 8;

// Channel types.
inline constexpr DWORD CTYPE_STREAM_OGG = 0x10002;
inline constexpr DWORD CTYPE_STREAM_MP1 = 0x10003;
inline constexpr DWORD CTYPE_STREAM_MP2 = 0x10004;
inline constexpr DWORD CTYPE_STREAM_MP3 = 0x10005;
inline constexpr DWORD CTYPE_STREAM_AIFF = 0x10006;
inline constexpr DWORD CTYPE_STREAM_WAV = 0x40000;
inline constexpr DWORD CTYPE_STREAM_WAV_PCM = 0x50001;
inline constexpr DWORD CTYPE_STREAM_WAV_FLOAT = 0x50003;
// Types of the formats the three add-ons bring.
inline constexpr DWORD CTYPE_STREAM_WMA = 0x10300;
inline constexpr DWORD CTYPE_STREAM_WMA_MP3 = 0x10301;
inline constexpr DWORD CTYPE_STREAM_FLAC = 0x10900;
inline constexpr DWORD CTYPE_STREAM_FLAC_OGG = 0x10901;
inline constexpr DWORD CTYPE_STREAM_AAC = 0x10b00;
inline constexpr DWORD CTYPE_STREAM_MP4 = 0x10b01;

struct CHANNELINFO {
    DWORD freq;
    DWORD chans;
    DWORD flags;
    DWORD ctype;
    DWORD origres;
    HPLUGIN plugin;
    DWORD sample;
    const char* filename;
};

struct PLUGINFORM {
    DWORD ctype;
    const char* name;
    const char* exts;
};

struct PLUGININFO {
    DWORD version;
    DWORD formatc;
    const PLUGINFORM* formats;
};

// Parametric equalizer band: centre 80..16000 Hz (below a third of the rate), bandwidth 1..36
// semitones, gain -15..+15 dB.
struct DX8_PARAMEQ {
    float fCenter;
    float fBandwidth;
    float fGain;
};

// Reverb: input gain -96..0 dB, mix -96..0 dB, time 0.001..3000 ms, high-frequency ratio
// 0.001..0.999.
struct DX8_REVERB {
    float fInGain;
    float fReverbMix;
    float fReverbTime;
    float fHighFreqRTRatio;
};

// Callbacks run on the library's own threads, never on the caller's:
//   DOWNLOADPROC      the stream's download thread: header lines (length 0, with STREAM_STATUS),
//                     each downloaded data block, and once with buffer null when the download ends.
//   SYNCPROC SYNC_END the stream's decoder thread, once the output has played the last sample.
//   SYNCPROC SYNC_META the thread that reads the stream's metadata (a URL stream's download thread).
// A callback may call any function on any handle,
// its own stream's included, and may free its own stream (StreamFree): freeing then does not
// wait for the callback's thread, which lets go of the stream when the callback returns, and no
// further callback of that stream begins. Seeking its own stream from its SYNC_END callback
// (ChannelSetPosition, ChannelPlay with restart) fails with ERROR_NOTAVAIL, as the decoder thread
// that would seek is the one running the callback. Free() must not be called from a callback.
// Callbacks should return quickly: a SYNC_END callback holds up its stream's decoding, and one
// still running when its stream is freed elsewhere holds up that StreamFree (at most half a
// second for a URL stream's callbacks).
using DOWNLOADPROC = void (*)(const void* buffer, DWORD length, void* user);
using SYNCPROC = void (*)(HSYNC handle, DWORD channel, DWORD data, void* user);

// Every result tells whether the call did its work: a caller that means to drop one says so
// with (void).

// Device and output.
[[nodiscard]] DWORD GetVersion();
[[nodiscard]] bool Init(int device, DWORD freq, DWORD flags, void* window, void* clsid);
[[nodiscard]] bool Start();
[[nodiscard]] bool Stop();
[[nodiscard]] bool SetVolume(float volume);  // 0..1, applied at the output
[[nodiscard]] float GetVolume();
[[nodiscard]] bool Free();

// Settings and errors.
[[nodiscard]] bool SetConfig(DWORD option, DWORD value);
[[nodiscard]] DWORD GetConfig(DWORD option);
[[nodiscard]] bool SetConfigPtr(DWORD option, const void* value);  // NET_PROXY: "user:pass@host:port" or null
[[nodiscard]] int ErrorGetCode();

// Add-ons: shared modules in "pluginsbs/".
[[nodiscard]] HPLUGIN PluginLoad(const char* file, DWORD flags);
[[nodiscard]] const PLUGININFO* PluginGetInfo(HPLUGIN handle);
[[nodiscard]] bool PluginFree(HPLUGIN handle);  // 0 frees every add-on

// Streams.
[[nodiscard]] HSTREAM StreamCreateFile(bool mem, const void* file, QWORD offset, QWORD length, DWORD flags);
[[nodiscard]] HSTREAM StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user);
[[nodiscard]] QWORD StreamGetFilePosition(HSTREAM handle, DWORD mode);  // QWORD(-1) on failure

// Giving up an opening before it has a handle. An opening of an address can take up to
// CONFIG_NET_OPENLIMIT; its owner may not want to wait that long (a stop, the program's exit).
// OpeningCreate makes a give-up handle; StreamCreateURLFor opens with it (on any thread, once per
// opening); OpeningAbandon, from any other thread, makes that opening return 0 with
// ERROR_ABANDONED within half a second, frees anything it had set up, and makes a later
// StreamCreateURLFor with the same handle fail at once. OpeningAbandon never waits for the
// network or for a callback. A stream already returned is not touched: its owner frees it.
// OpeningFree releases the handle. Free abandons every opening in progress, with or without a
// handle. The download callback is never called after the abandoned opening has returned.
[[nodiscard]] HOPENING OpeningCreate();
[[nodiscard]] HSTREAM StreamCreateURLFor(HOPENING opening, const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user);
[[nodiscard]] bool OpeningAbandon(HOPENING opening);
[[nodiscard]] bool OpeningFree(HOPENING opening);
[[nodiscard]] bool StreamFree(HSTREAM handle);
[[nodiscard]] bool MusicFree(HMUSIC handle);

// Channels.
[[nodiscard]] bool ChannelPlay(DWORD handle, bool restart);
[[nodiscard]] bool ChannelPause(DWORD handle);
[[nodiscard]] bool ChannelStop(DWORD handle);
[[nodiscard]] DWORD ChannelIsActive(DWORD handle);
[[nodiscard]] QWORD ChannelGetLength(DWORD handle, DWORD mode);      // QWORD(-1) on failure
[[nodiscard]] QWORD ChannelGetPosition(DWORD handle, DWORD mode);    // QWORD(-1) on failure
[[nodiscard]] bool ChannelSetPosition(DWORD handle, QWORD pos, DWORD mode);
[[nodiscard]] double ChannelBytes2Seconds(DWORD handle, QWORD pos);  // negative on failure
[[nodiscard]] QWORD ChannelSeconds2Bytes(DWORD handle, double pos);  // QWORD(-1) on failure
[[nodiscard]] bool ChannelGetInfo(DWORD handle, CHANNELINFO* info);
[[nodiscard]] const char* ChannelGetTags(DWORD handle, DWORD tags);  // null when there are none
[[nodiscard]] HSYNC ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user);
[[nodiscard]] bool ChannelRemoveSync(DWORD handle, HSYNC sync);

// Effects, run in order of priority (higher first) on the channel's decoded sound.
[[nodiscard]] HFX ChannelSetFX(DWORD handle, DWORD type, int priority);
[[nodiscard]] bool ChannelRemoveFX(DWORD handle, HFX fx);
[[nodiscard]] bool FXGetParameters(HFX handle, void* params);
[[nodiscard]] bool FXSetParameters(HFX handle, const void* params);

// Tags of the stream's file: "%TITL", "%ARTI", "%CMNT" and literal text between them; an empty
// text for a missing tag. The text stays valid until the next call on the same thread.
[[nodiscard]] const char* TagsRead(DWORD handle, const char* format);

}  // namespace audio
