// The lines and keys of PLS and M3U playlists, as every playlist of the program is read.
#include "common/playlist/PlaylistFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Numbered = std::vector<std::pair<int, std::string>>;

// Turns the entries into owned pairs of number and text, in the order readPls gave them, so that
// one comparison checks numbers, values and order together.
Numbered numbered(const PlaylistFormat::Pls& pls)
{
    Numbered all;
    for (const PlaylistFormat::PlsEntry& entry : pls.entries)
        all.emplace_back(entry.number, std::string(entry.value));
    return all;
}

// The range constructor builds one string from each view; the copies no longer depend on the text
// the views point into.
std::vector<std::string> strings(const std::vector<std::string_view>& views)
{
    return {views.begin(), views.end()};
}

}  // namespace

// Sorting shows in the first row: the keys come as 3, 1, 2 and must be read as 1, 2, 3. Duplicates
// show in the second: File01 and File1 are both number 1, and the value written first, "a", is
// kept. A second [playlist] section after another section adds nothing, so File5 is missing from
// the third row's result.
TEST(PlaylistFormat, PlsKeysOfTheSectionPlaylist)
{
    const struct {
        const char* what;
        // A string rather than a plain literal, because one row holds a zero byte and must give
        // its length: 3 for the mark, 11 for the header line, 8 for File1, 1 for the zero and 8
        // for File2 make 31.
        std::string text;
        // No value means no usable count was found, which differs from a count that was read, such
        // as -4.
        std::optional<long long> count;
        Numbered entries;
    } cases[] = {
        {"keys in any case, in their numbers' order, values trimmed and unquoted",
         "[PlayList]\r\nnumberofentries= 3 \r\nfile3=c\r\nFILE1= 'a b' \r\nTitle1=A\r\nFile2=\"\r\nVersion=2\r\n", 3,
         {{1, "a b"}, {2, "\""}, {3, "c"}}},
        {"leading zeros; the first of a number stays; keys spelled otherwise are none",
         "[playlist]\nFile01=a\nFile1=b\nFile0=x\nFile=x\nFile1x=x\nFile-1=x\nFile+2=x\nFiles2=x\nFile99999999999=x\n",
         std::nullopt, {{1, "a"}}},
        {"other sections, keys before the section and lines without \"=\" are ignored; blanks before the header",
         "File1=x\r\n\r\n  [ playlist ]  \r\nFile2\r\nFile3=c\r\n[more]\r\nFile4=x\r\n[playlist]\r\nFile5=x\r\n",
         std::nullopt, {{3, "c"}}},
        {"a count that is not a number, and its second writing, count for nothing", "[playlist]\nNumberOfEntries=x\nNumberOfEntries=2\n",
         std::nullopt, {}},
        {"a negative count", "[playlist]\nNumberOfEntries=-4\n", -4, {}},
        {"a UTF-8 mark before the header; a zero byte ends the text",
         std::string("\xEF\xBB\xBF[playlist]\nFile1=a\n\0File2=b\n", 31), std::nullopt, {{1, "a"}}},
        {"no section", "File1=a\n", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlaylistFormat::Pls pls = PlaylistFormat::readPls(c.text);
        EXPECT_EQ(pls.numberOfEntries, c.count);
        EXPECT_EQ(numbered(pls), c.entries);
    }
}

TEST(PlaylistFormat, M3uEntriesAndWhatIsAPls)
{
    const struct {
        const char* what;
        // The row with a zero byte passes its length, 5, so that the "b" after the zero really
        // reaches the reader and can be seen to be dropped.
        std::string text;
        std::vector<std::string> entries;
        bool pls;
    } cases[] = {
        {"comments, also after blanks, go; blank lines and blanks stay; every line break",
         "#EXTM3U\r\n  #EXTINF:1,A\r a.mp3 \n\r\n\t# x\nlast", {" a.mp3 ", "", "last"}, false},
        {"a UTF-8 mark", "\xEF\xBB\xBF#EXTM3U\nx\n", {"x"}, false},
        {"a zero byte ends the text", std::string("a\n\0b\n", 5), {"a"}, false},
        {"a PLS is one whose first line that is not blank is its header", " \r\n\t[PLAYLIST] \r\nFile1=a\r\n",
         {" \r\n\t[PLAYLIST] \r\nFile1=a\r\n"}, true},
        {"a PLS after a UTF-8 mark", "\xEF\xBB\xBF[playlist]\n", {"[playlist]"}, true},
        {"a header after other text is no PLS", "x\n[playlist]\n", {"x", "[playlist]"}, false},
        {"empty", "", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaylistFormat::isPls(c.text), c.pls);
        // Rows that are a PLS are checked for that answer alone; their text is not split as M3U.
        if (!c.pls)
            EXPECT_EQ(strings(PlaylistFormat::m3uEntries(c.text)), c.entries);
    }
}

// Five entries go in and three come out: the empty one and the one with a line break are left out,
// since neither could be read back as one line. The rest are numbered 1 to 3 without gaps, and the
// byte \xe9 passes through unchanged.
TEST(PlaylistFormat, APlsWrittenReadsBackAsTheSameEntries)
{
    const std::vector<std::string_view> entries = {"/m/a b.mp3", "", "/m/line\nbreak.mp3", "http://r/x?a=1", "/m/\xe9.mp3"};
    const std::string text = PlaylistFormat::plsText(entries);
    EXPECT_EQ(text, "[playlist]\r\nFile1=/m/a b.mp3\r\nFile2=http://r/x?a=1\r\nFile3=/m/\xe9.mp3\r\n"
                    "NumberOfEntries=3\r\nVersion=2\r\n");
    const PlaylistFormat::Pls pls = PlaylistFormat::readPls(text);
    // The count is of the entries written, not of the five handed in.
    EXPECT_EQ(pls.numberOfEntries, 3);
    EXPECT_EQ(numbered(pls), (Numbered{{1, "/m/a b.mp3"}, {2, "http://r/x?a=1"}, {3, "/m/\xe9.mp3"}}));
    // An empty list still gives a complete playlist with a count of 0.
    EXPECT_EQ(PlaylistFormat::plsText({}), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
}
