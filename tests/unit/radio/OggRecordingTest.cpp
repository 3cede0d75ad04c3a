// Recordings of Ogg stations: header pages first, then whole pages as they were sent.
#include "player/radio/RadioRecorder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <string>
#include <vector>

namespace {

// A page's place in OggStream::bytes: start is its first byte and end the one after its last, so a
// page's end is the next one's start.
struct Page {
    size_t start, end;
    bool header;
};

// A stream shaped as a Vorbis station sends it: the identification header alone on the first
// page, the comments and a setup header spanning pages, then audio pages. Built with libogg.
class OggStream {
public:
    // Appends one logical stream to the bytes already there, so a second call gives a chained
    // stream whose page offsets go on from the first. The packets must go in by rising number,
    // since number 0 marks the beginning of the stream and the last audio packet its end.
    void addChain(int serial, int audioPackets)
    {
        ogg_stream_state os;
        ogg_stream_init(&os, serial);
        std::string id = "\x01vorbis" + std::string(23, '\x02');
        std::string comments = "\x03vorbis" + std::string(40, 'c');
        std::string setup = "\x05vorbis" + std::string(9000, 's');
        packet(os, id, 0, 0);
        // Forcing the page out here keeps the identification packet alone on it; otherwise the
        // comments could join it.
        flush(os, true);
        packet(os, comments, 1, 0);
        packet(os, setup, 2, 0);
        // Ends the header pages before audio goes in, so that no page holds both and the header
        // flag is true of a whole page.
        flush(os, true);
        for (int i = 0; i < audioPackets; ++i) {
            // Sizes and letters vary so that misplaced bytes show. For i = 0 it is 200 times 'a'
            // as packet 3 with granule 1024; for i = 299 it is 249 times 'n' as packet 302 with
            // granule 307200, marked as last.
            packet(os, std::string(200 + i % 50, char('a' + i % 26)), 3 + i, int64_t(i + 1) * 1024,
                   i + 1 == audioPackets);
            ogg_page page;
            while (ogg_stream_pageout(&os, &page))
                add(page, false);
        }
        // pageout gives a page when enough has gathered; this brings out a rest that may still be
        // held.
        flush(os, false);
        ogg_stream_clear(&os);
    }

    std::string bytes;
    std::vector<Page> pages;

    // Where the page under way after `n` bytes starts.
    size_t pageStartAt(size_t n) const
    {
        // The first page ending after n is the one n falls in. The identification page is 58 bytes
        // long: n = 57 gives 0, while n = 58 is a boundary and gives the next page's start, 58.
        for (const Page& p : pages) {
            if (p.end > n)
                return p.start;
        }
        // Past the last page the answer is the end of the bytes, from which substr gives an empty
        // string.
        return bytes.size();
    }
    // The header pages of the chain under way, completed within the first `n` bytes.
    std::string headersBefore(size_t n) const
    {
        std::string headers;
        for (const Page& p : pages) {
            if (p.end > n)
                break;
            if (p.header) {
                // A header page that follows an audio page opens a new chain, so the headers
                // gathered so far no longer apply. The test for start > 0 comes first because
                // start - 1 would wrap around on the first page.
                if (p.start > 0 && !pages.empty() && !isHeaderAt(p.start - 1))
                    headers.clear();  // a new chain's first header page
                headers += bytes.substr(p.start, p.end - p.start);
            }
        }
        return headers;
    }

private:
    bool isHeaderAt(size_t offset) const
    {
        for (const Page& p : pages) {
            if (p.start <= offset && offset < p.end)
                return p.header;
        }
        return false;
    }
    static void packet(ogg_stream_state& os, const std::string& data, int64_t number, int64_t granule, bool last = false)
    {
        ogg_packet p{};
        // libogg's packet wants a pointer to changeable bytes, hence the cast; packetin copies
        // them, so a temporary string may be passed.
        p.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
        p.bytes = long(data.size());
        p.b_o_s = number == 0;
        p.e_o_s = last;
        p.granulepos = granule;
        p.packetno = number;
        ogg_stream_packetin(&os, &p);
    }
    void flush(ogg_stream_state& os, bool header)
    {
        ogg_page page;
        while (ogg_stream_flush(&os, &page))
            add(page, header);
    }
    void add(const ogg_page& page, bool header)
    {
        // The page points into memory of the stream state that later calls may change, so its
        // header and body are copied at once.
        const size_t start = bytes.size();
        bytes.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
        pages.push_back({start, bytes.size(), header});
    }
};

// A file that cannot be opened gives a text of its own, so that it is not taken for an empty
// recording.
std::string contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

// The station's bytes as the download hands them over: its header lines, then blocks of `chunk`.
void serve(RadioRecorder& recorder, const std::string& bytes, size_t from, size_t to, size_t chunk = 1000)
{
    // Starting at byte 0 stands for a new connection, which opens with a header call: a pointer to
    // the lines with length 0. Going on from a later offset makes no such call.
    if (from == 0)
        recorder.receive("HTTP/1.0 200 OK\0\0", 0, true);
    // The last block is cut to end exactly at `to`, so a press can fall at any byte and not just
    // at a multiple of chunk.
    for (size_t at = from; at < to; at += chunk)
        recorder.receive(bytes.data() + at, uint32_t(std::min(chunk, to - at)), true);
}

}  // namespace

// A player needs the header pages to decode what follows, so a recording begun later must lead
// with them. The expected file is the headers complete before the press, then the bytes from the
// start of the page under way, which means the recorder has to keep both before it is started.
TEST(OggRecording, StartsWithTheHeaderPagesThenWholePagesFromThePressOn)
{
    OggStream one;
    one.addChain(7, 300);
    OggStream chained = one;
    chained.addChain(8, 300);
    ASSERT_GT(one.pages.size(), 10u);
    ASSERT_GT(one.pages[2].end - one.pages[1].start, 9000u) << "the setup header spans pages";
    // The first chain's length is where the second begins. A press 30000 bytes further on must
    // bring the second chain's headers and none of the first's.
    const size_t secondChain = one.bytes.size();
    const struct {
        const char* when;
        const OggStream& stream;
        size_t press;  // bytes received before the record button
    } cases[] = {
        {"before the station", one, 0},
        {"while the headers arrive", one, 3000},
        {"in the middle of a page", one, 40000},
        {"at a page boundary", one, one.pages[one.pages.size() / 2].start},
        {"in a second chain", chained, secondChain + 30000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("r.ogg"));
        RadioRecorder recorder;
        const std::string& bytes = c.stream.bytes;
        const size_t press = c.press;  // the blocks before it end there
        serve(recorder, bytes, 0, press);
        recorder.start(file);
        serve(recorder, bytes, press, bytes.size());
        recorder.stop();
        const std::string expected = c.stream.headersBefore(press) + bytes.substr(c.stream.pageStartAt(press));
        const std::string got = contents(file);
        // The sizes are compared apart because they make a readable failure; the contents are
        // compared as a bool so that binary data is not printed.
        EXPECT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected);
    }
}

TEST(OggRecording, EachPartHoldsItsOwnConnectionFromItsHeadersOn)
{
    OggStream stream;
    stream.addChain(7, 300);
    const std::string& bytes = stream.bytes;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("r.ogg"));
    RadioRecorder recorder;
    serve(recorder, bytes, 0, 50000);
    recorder.start(file);
    serve(recorder, bytes, 50000, 60000);
    // The null call ends the first part. Page bytes received by then without their page's end must
    // not reach the file.
    recorder.receive(nullptr, 0, true);  // the download broke off
    serve(recorder, bytes, 0, bytes.size());
    recorder.stop();
    EXPECT_TRUE(contents(file) ==
                stream.headersBefore(50000) + bytes.substr(stream.pageStartAt(50000), stream.pageStartAt(60000) -
                                                                                          stream.pageStartAt(50000)))
        << "only whole pages: the page cut off by the break is left out";
    // The second connection was served from byte 0 on, so its part is the station's bytes
    // unchanged, with no header page repeated.
    EXPECT_TRUE(contents(RadioRecorder::partPath(file, 2)) == bytes);

    // A new connection before a page of the old one was written (the station restarted): only
    // the new connection's headers lead, once.
    const QString again = folder.filePath(QStringLiteral("again.ogg"));
    // By 12000 bytes the headers have passed and audio pages have begun, so the recorder holds
    // headers of the old connection when the recording starts. No null call follows: the header
    // call inside serve is what tells of the new connection.
    serve(recorder, bytes, 0, 12000);
    recorder.start(again);
    serve(recorder, bytes, 0, bytes.size());
    recorder.stop();
    EXPECT_TRUE(contents(again) == bytes);
}

TEST(OggRecording, OtherStreamsAndBytesOutsidePagesAreHandled)
{
    OggStream stream;
    stream.addChain(7, 100);
    const struct {
        const char* what;
        std::string sent;
        std::string recorded;
    } cases[] = {
        {"an MP3 stream that mentions OggS later, as it comes", "\xff\xfb\x90\x00OggS" + std::string(5000, 'x'),
         "\xff\xfb\x90\x00OggS" + std::string(5000, 'x')},
        {"bytes between pages are left out", stream.bytes.substr(0, stream.pages[3].start) + "junk" +
                                                 stream.bytes.substr(stream.pages[3].start),
         stream.bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // The name has no extension, so how the bytes are treated cannot depend on it.
        const QString file = folder.filePath(QStringLiteral("r"));
        RadioRecorder recorder;
        recorder.start(file);
        // Blocks of 700 bytes are not in step with the pages, so pages and the bytes between them
        // may be split over calls.
        serve(recorder, c.sent, 0, c.sent.size(), 700);
        recorder.stop();
        EXPECT_TRUE(contents(file) == c.recorded);
    }
}
