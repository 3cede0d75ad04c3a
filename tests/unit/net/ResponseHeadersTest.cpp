/*
 * Checks how response header lines, added one at a time, turn into zero-separated tag lists and
 * values looked up by name. collect plays the part of the receiving connection, and list builds
 * the expected bytes. The status line decides which lists exist: an ICY response fills the icy
 * list alone, while an HTTP response keeps all its lines and also picks out the icy ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/net/ResponseHeaders.h"

namespace audio::net {
namespace {

// ended receives the answer for the last line alone; earlier answers are overwritten.
ResponseHeaders collect(const std::vector<std::string>& raw, bool* ended = nullptr) {
    ResponseHeaders headers;
    bool end = false;
    for (const auto& line : raw) end = headers.addLine(line);
    if (ended) *ended = end;
    return headers;
}

// Each line ends in a zero byte and one more zero closes the list: "a", "b" becomes a 0 b 0 0.
std::string list(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        out += line;
        out.push_back('\0');
    }
    out.push_back('\0');
    return out;
}

TEST(ResponseHeaders, IcyResponseIsTheIcyListAndHasNoHttpList) {
    bool ended = false;
    auto h = collect({"ICY 200 OK\r\n", "icy-name: Radio X\r\n", "icy-br:128\r\n", "content-type: audio/mpeg\r\n", "\r\n"},
                     &ended);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(h.isIcyResponse());
    EXPECT_EQ(h.icyLines(), list({"ICY 200 OK", "icy-name: Radio X", "icy-br:128", "content-type: audio/mpeg"}));
    EXPECT_EQ(h.httpLines(), "");
    EXPECT_EQ(h.allLines(), h.icyLines());
}

TEST(ResponseHeaders, HttpResponseKeepsAllLinesAndPicksIcyOnes) {
    auto h = collect({"HTTP/1.0 200 OK\r\n", "Server: Icecast 2.4.4\r\n", "icy-name:Station\r\n", "icy-metaint:16000\r\n"});
    EXPECT_FALSE(h.isIcyResponse());
    EXPECT_EQ(h.httpLines(), list({"HTTP/1.0 200 OK", "Server: Icecast 2.4.4", "icy-name:Station", "icy-metaint:16000"}));
    // The status line heads the picked list too, although its name does not start with "icy-".
    EXPECT_EQ(h.icyLines(), list({"HTTP/1.0 200 OK", "icy-name:Station", "icy-metaint:16000"}));
    EXPECT_EQ(h.value("ICY-METAINT"), "16000");
    EXPECT_EQ(h.value("server"), "Icecast 2.4.4");
    EXPECT_FALSE(h.value("icy-br").has_value());
}

TEST(ResponseHeaders, PlainHttpHasNoIcyList) {
    auto h = collect({"HTTP/1.1 200 OK\r\n", "Content-Type: audio/mpeg\r\n"});
    // Without an icy line there is no list at all, not one holding just the status line.
    EXPECT_EQ(h.icyLines(), "");
    EXPECT_EQ(h.value("content-type"), "audio/mpeg");
}

TEST(ResponseHeaders, ANewStatusLineStartsOver) {
    // As after a followed redirect: the lines of the first response, Location included, must not
    // mix with those of the second.
    auto h = collect({"HTTP/1.1 302 Found\r\n", "Location: /other\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "icy-br: 64\r\n"});
    EXPECT_EQ(h.allLines(), list({"HTTP/1.1 200 OK", "icy-br: 64"}));
    EXPECT_EQ(h.value("icy-br"), "64");
}

TEST(ResponseHeaders, ZeroBytesInsideALineAreDropped) {
    // The count of 15 carries the string past its embedded zero byte, which would otherwise end
    // it.
    auto h = collect({"HTTP/1.1 200 OK\r\n", std::string("icy-name: a\0b\r\n", 15)});
    EXPECT_EQ(h.value("icy-name"), "ab");
}

TEST(ResponseHeaders, ALineOfOnlyZeroBytesCutsNoListShort) {
    bool ended = true;
    // Stored as an empty entry, this line would put two zero bytes in a row, and a reader of the
    // list would stop there and miss icy-name.
    auto h = collect({"ICY 200 OK\r\n", std::string("\0\0\0\r\n", 5), "icy-name: Radio\r\n"}, &ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(h.allLines(), list({"ICY 200 OK", "icy-name: Radio"}));
    EXPECT_EQ(h.icyLines(), list({"ICY 200 OK", "icy-name: Radio"}));
}

TEST(ResponseHeaders, NoLinesGiveEmptyLists) {
    ResponseHeaders h;
    EXPECT_TRUE(h.empty());
    EXPECT_EQ(h.allLines(), "");
    // An empty list is an empty string, without even the closing zero.
    EXPECT_EQ(joinTagList({}), "");
}

}  // namespace
}  // namespace audio::net
