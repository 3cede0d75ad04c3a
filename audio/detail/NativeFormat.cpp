/*
 * Tests the head against fixed signatures, FLAC first and Ogg Vorbis next, and asks
 * confirmMpegAudio() only when neither fits. A content type is matched by its text alone, so the
 * rate is not checked there as it is for MPEG audio in a head.
 */
#include "audio/detail/NativeFormat.h"

#include <cstring>

#include "audio/detail/MpegAudioProbe.h"

namespace audio::detail {

namespace {
bool startsWith(const uint8_t* bytes, size_t size, const char* prefix, size_t length) {
    return size >= length && std::memcmp(bytes, prefix, length) == 0;
}

// The first page of an Ogg stream, and the packet it begins with: Vorbis's identification header.
bool startsWithOggVorbis(const uint8_t* bytes, size_t size) {
    constexpr size_t kPageHeader = 27;
    constexpr uint8_t kFirstPage = 0x02;
    if (!startsWith(bytes, size, "OggS\0", 5) || size < kPageHeader || !(bytes[5] & kFirstPage)) return false;
    // Byte 26 counts the table's entries: with 3 of them the packet begins at 27 + 3 = 30. A table
    // that runs past the head fails the next check.
    const size_t packet = kPageHeader + bytes[26];  // after the table of segment sizes
    return packet < size && startsWith(bytes + packet, size - packet, "\x01vorbis", 7);
}
}  // namespace

NativeFormat nativeFormatOfHead(const uint8_t* head, size_t size, int outputRate) {
    if (startsWith(head, size, "fLaC", 4)) return NativeFormat::flac;
    if (startsWithOggVorbis(head, size)) return NativeFormat::oggVorbis;
    const auto mpeg = confirmMpegAudio(head, size);
    if (mpeg && mpeg->rate == outputRate) return NativeFormat::mpegAudio;
    return NativeFormat::none;
}

NativeFormat nativeFormatOfContentType(const std::string& hint) {
    // Parameters are cut off: "audio/ogg; codecs=vorbis" becomes "audio/ogg". Without a semicolon
    // the whole text stays.
    const std::string type = hint.substr(0, hint.find(';'));
    if (type == "audio/mpeg" || type == "audio/mp3") return NativeFormat::mpegAudio;
    if (type == "application/ogg" || type == "audio/ogg") return NativeFormat::oggVorbis;
    if (type == "audio/flac") return NativeFormat::flac;
    return NativeFormat::none;
}

}  // namespace audio::detail
