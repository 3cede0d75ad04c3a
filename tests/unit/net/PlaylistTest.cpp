/*
 * Checks how a playlist is recognised and how its entries are read. Recognition goes by content
 * type or address extension; reading takes the playlist text plus the address it came from and
 * returns full addresses in playing order, for both the numbered "File" form and the plain
 * line-by-line form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/net/Playlist.h"

namespace audio::net {
namespace {

// Either sign is enough: "text/plain" with an .m3u address counts. Case is ignored, and the query
// and fragment are cut off before the extension is looked at, so "x?file=a.pls" does not count.
TEST(Playlist, RecognisedByContentTypeOrExtension) {
    struct Case {
        const char* contentType;
        const char* address;
        bool playlist;
    } cases[] = {
        {"audio/x-scpls", "http://h/listen", true},
        {"audio/x-mpegurl; charset=utf-8", "http://h/listen", true},
        {"AUDIO/MPEGURL", "http://h/x", true},
        {"", "http://h/radio.pls", true},
        {"", "http://h/radio.M3U?session=1", true},
        {"text/plain", "http://h/radio.m3u#top", true},
        {"audio/mpeg", "http://h/stream", false},
        {"", "http://h/radio.pls.mp3", false},
        {"", "http://h/m3u", false},
        {"", "http://h/x?file=a.pls", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikePlaylist(c.contentType, c.address), c.playlist) << c.contentType << " " << c.address;
}

struct EntriesCase {
    // Becomes part of the test's name, where GoogleTest does not accept spaces or dashes; hence
    // the underscores.
    const char* name;
    std::string text;
    std::vector<std::string> entries;
};

class PlaylistEntries : public ::testing::TestWithParam<EntriesCase> {};

// The base address matters to relative entries: "stream.mp3" lands beside the list under /lists/,
// "/root.mp3" at the root of the host.
TEST_P(PlaylistEntries, ReadInOrder) {
    EXPECT_EQ(playlistEntries(GetParam().text, "http://host:8000/lists/radio.pls"), GetParam().entries);
}

// In the first case File2 stands before File1, yet the result follows the numbers, with the spaces
// around the address removed. Numbers may have gaps, and an entry without an address, like
// "file3=", is dropped.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlaylistEntries,
    ::testing::Values(
        EntriesCase{"pls",
                    "[playlist]\r\nNumberOfEntries=2\r\nFile2=http://b/2\r\nTitle1=One\r\nFile1= http://a/1 \r\n"
                    "Length1=-1\r\nVersion=2\r\n",
                    {"http://a/1", "http://b/2"}},
        EntriesCase{"pls_lower_case_and_blank_lines", "\n\n[Playlist]\nfile1=http://a/1\nFile10=http://c/10\nfile3=\n",
                    {"http://a/1", "http://c/10"}},
        EntriesCase{"m3u", "#EXTM3U\r\n#EXTINF:-1,Station\r\nhttp://a/stream\r\n\r\nhttp://b/stream\r\n",
                    {"http://a/stream", "http://b/stream"}},
        EntriesCase{"m3u_with_utf8_mark", "\xEF\xBB\xBFhttp://a/x\n", {"http://a/x"}},
        EntriesCase{"relative_entries", "stream.mp3\n/root.mp3\n", {"http://host:8000/lists/stream.mp3", "http://host:8000/root.mp3"}},
        EntriesCase{"empty", "", {}},
        EntriesCase{"only_comments", "#EXTM3U\n# nothing\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audio::net
