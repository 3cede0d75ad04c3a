// Which decoder a stream's first bytes, or a station's content type, ask for.
#include <gtest/gtest.h>

#include <string>

#include "audio/detail/NativeFormat.h"

using namespace audio::detail;

namespace {

// An Ogg page header that begins a stream, with `segments` entries in its table, then `packet`.
std::string oggFirstPage(unsigned char segments, const std::string& packet, unsigned char flags = 0x02) {
    // The explicit length 5 keeps the zero version byte. The flags then land at offset 5 and the
    // segment count at offset 26, with position, serial, sequence and checksum left zero between
    // them. The packet starts at 27 + `segments`: offset 28 for one segment, 30 for three. Each
    // table entry is 0x1e, 30 bytes, the size of the Vorbis packet used below.
    std::string page = std::string("OggS\0", 5) + char(flags) + std::string(20, '\0') + char(segments);
    return page + std::string(segments, '\x1e') + packet;
}

// Two MPEG-1 layer III frames at 44.1 kHz, 128 kb/s: 417 bytes each.
std::string mpegFrames() {
    // 144 * 128000 / 44100 rounds down to 417, header included, so the second frame's header lies
    // exactly where the first frame's length points.
    std::string frame = std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\x11');
    return frame + frame;
}

TEST(NativeFormat, TheFirstBytesNameTheDecoder) {
    const std::string vorbisId = std::string("\x01vorbis", 7) + std::string(23, '\0');
    const struct {
        const char* what;
        // A row given as a plain literal ends at its first zero byte, so the FLAC heads are just
        // the four bytes "fLaC". Rows that need a zero inside pass a length, as the short Ogg
        // header does.
        std::string head;
        // The output rate, which decides only for MPEG: the same frames give `mpegAudio` at 44100
        // and `none` at 48000, while FLAC is chosen at both.
        int rate;
        NativeFormat expected;
    } cases[] = {
        {"FLAC", "fLaC\x00\x00\x00\x22", 44100, NativeFormat::flac},
        {"FLAC at another rate: the decoder decides", "fLaC\x00\x00\x00\x22", 48000, NativeFormat::flac},
        {"Ogg Vorbis", oggFirstPage(1, vorbisId), 44100, NativeFormat::oggVorbis},
        {"Ogg Vorbis after a longer segment table", oggFirstPage(3, vorbisId), 44100, NativeFormat::oggVorbis},
        {"Ogg Opus", oggFirstPage(1, "OpusHead\x01\x02"), 44100, NativeFormat::none},
        {"FLAC in Ogg", oggFirstPage(1, "\x7F" "FLAC\x01\x00"), 44100, NativeFormat::none},
        {"an Ogg page that does not begin a stream", oggFirstPage(1, vorbisId, 0x00), 44100, NativeFormat::none},
        {"an Ogg page cut before its packet", oggFirstPage(1, vorbisId).substr(0, 30), 44100, NativeFormat::none},
        {"an Ogg page header cut short", std::string("OggS\0\x02", 6), 44100, NativeFormat::none},
        {"MPEG audio at the output rate", mpegFrames(), 44100, NativeFormat::mpegAudio},
        {"MPEG audio at another rate", mpegFrames(), 48000, NativeFormat::none},
        {"fLa cut short", "fLa", 44100, NativeFormat::none},
        {"nothing", "", 44100, NativeFormat::none},
        {"RIFF WAVE", "RIFF\x24\x00\x00\x00WAVEfmt ", 44100, NativeFormat::none},
    };
    for (const auto& c : cases) {
        // Size goes with the pointer because heads hold zero bytes; the empty row passes size 0.
        EXPECT_EQ(nativeFormatOfHead(reinterpret_cast<const uint8_t*>(c.head.data()), c.head.size(), c.rate),
                  c.expected)
            << c.what;
    }
}

// Parameters after the semicolon don't matter, but the type must stand at the start:
// "/music/audio/ogg" ends in a known type and still gives `none`. Both Ogg types select Vorbis,
// since the type alone doesn't name the codec inside.
TEST(NativeFormat, AStationsContentTypeNamesTheDecoder) {
    const struct {
        const char* type;
        NativeFormat expected;
    } cases[] = {
        {"audio/mpeg", NativeFormat::mpegAudio},
        {"audio/mp3", NativeFormat::mpegAudio},
        {"audio/mpeg; charset=binary", NativeFormat::mpegAudio},
        {"application/ogg", NativeFormat::oggVorbis},
        {"audio/ogg", NativeFormat::oggVorbis},
        {"audio/flac", NativeFormat::flac},
        {"audio/aacp", NativeFormat::none},
        {"audio/opus", NativeFormat::none},
        {"", NativeFormat::none},
        // A file's name is no content type.
        {"/music/audio/ogg", NativeFormat::none},
    };
    for (const auto& c : cases) EXPECT_EQ(nativeFormatOfContentType(c.type), c.expected) << c.type;
}

}  // namespace
