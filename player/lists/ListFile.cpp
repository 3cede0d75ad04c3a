/*
 * Converts between the bytes of a list file and its entries. parse, read and readLast have the
 * whole text in memory and go through forEachLine; readRows takes the file in pieces through
 * LineSplitter, which must cut lines exactly as forEachLine does. Writing encodes each entry back
 * to its file-name bytes and replaces the file.
 */
#include "player/lists/ListFile.h"

#include "common/playlist/PlaylistFormat.h"
#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

#include <deque>

namespace ListFile {

QStringList parse(const QByteArray& bytes) { return parse(bytes, platform::decodeFileName); }

QStringList parse(const QByteArray& bytes, const std::function<QString(QByteArrayView line)>& decode)
{
    QStringList entries;
    forEachLine(bytes, decode, [&entries](const QString& entry) { entries.append(entry); });
    return entries;
}

void forEachLine(const QByteArray& bytes, const std::function<QString(QByteArrayView line)>& decode,
                 const std::function<void(const QString& entry)>& take)
{
    const QByteArrayView text = platform::TextFile::upToZero(bytes);
    PlaylistFormat::forEachLine(std::string_view(text.data(), size_t(text.size())), [&](std::string_view line) {
        take(decode(QByteArrayView(line.data(), qsizetype(line.size()))));
    });
}

// Same rules as PlaylistFormat::forEachLine, across the cuts between pieces.
LineSplitter::LineSplitter(std::function<void(QByteArrayView line)> take) : take_(std::move(take)) {}

// Call it with the pieces in order, then finish() once. The view given to take_ points into the
// piece or into carried_, so it holds only during that call. For "ab\r" then "\ncd", the first
// piece hands over "ab", the second skips its "\n" and carries "cd", and finish() hands over "cd".
void LineSplitter::feed(QByteArrayView text)
{
    qsizetype start = 0;
    // An empty piece leaves the flag set, as the next byte is still to come.
    if (crEnded_ && !text.isEmpty()) {
        crEnded_ = false;
        if (text.front() == '\n')
            start = 1;  // the second half of a CR LF split between two pieces
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        const QByteArrayView line = text.sliced(start, i - start);
        // The common case hands over a view without copying; only a line cut between pieces is
        // joined in carried_.
        if (carried_.isEmpty()) {
            take_(line);
        } else {
            carried_.append(line);
            take_(carried_);
            carried_.clear();
        }
        if (c == '\r') {
            // The line itself has already been handed over; what waits for the next piece is
            // whether a "\n" must be skipped.
            if (i + 1 == text.size())
                crEnded_ = true;
            else if (text[i + 1] == '\n')
                ++i;
        }
        // Two breaks in a row give an empty line: "a\n\nb" yields "a", "" and "b".
        start = i + 1;
    }
    carried_.append(text.sliced(start));
}

void LineSplitter::finish()
{
    if (!carried_.isEmpty())
        take_(carried_);
    // Resetting both leaves the splitter ready for another text.
    carried_.clear();
    crEnded_ = false;
}

namespace {

bool holdsLineBreak(const QString& entry)
{
    return entry.contains(QLatin1Char('\n')) || entry.contains(QLatin1Char('\r'));
}

// With `storableOnly`, entries that would not read back as one line are skipped; format() keeps
// them, write() does not.
QByteArray formatted(const QStringList& entries, bool storableOnly)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        if (storableOnly && holdsLineBreak(entry))
            continue;
        bytes.append(platform::encodeFileName(entry));  // a file name keeps its own bytes
        bytes.append("\r\n", 2);
    }
    return bytes;
}

}  // namespace

QByteArray format(const QStringList& entries) { return formatted(entries, false); }

std::optional<QStringList> read(const QString& path)
{
    const std::optional<QByteArray> text = platform::TextFile::readText(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

std::optional<QStringList> readLast(const QString& path, qsizetype count)
{
    const std::optional<QByteArray> text = platform::TextFile::readText(path);
    if (!text)
        return std::nullopt;
    // Each line is only marked on the way; those that stay are decoded at the end.
    std::deque<QByteArrayView> last;
    // Keeps a sliding window of views: for lines a, b, c and a count of 2, c pushes a out. The
    // views point into *text, which must outlive `last`. The empty string returned only satisfies
    // forEachLine, whose result is ignored here.
    const auto mark = [&last, count](QByteArrayView line) {
        last.push_back(line);
        if (qsizetype(last.size()) > count)
            last.pop_front();
        return QString();
    };
    forEachLine(*text, mark, [](const QString&) {});
    QStringList entries;
    entries.reserve(qsizetype(last.size()));
    for (const QByteArrayView line : last)
        entries.append(platform::decodeFileName(line));
    return entries;
}

std::optional<platform::TextRows> readRows(const QString& path)
{
    platform::TextRows rows;
    LineSplitter lines([&rows](QByteArrayView line) {
        // A plain ASCII name is its own text: no detour through a QString.
        if (platform::asciiPrefix(line) == line.size())
            rows.append(QLatin1StringView(line));
        else
            rows.append(platform::decodeFileName(line));
    });
    bool first = true;
    const bool read = platform::TextFile::readTextInPieces(path, [&](QByteArrayView piece, qsizetype fileBytes) {
        // Room for one row per 32 bytes of file, so 3,200,000 bytes reserve 100,000 rows. Only the
        // first piece does this.
        if (first)
            rows.reserve(int(fileBytes / 32), fileBytes);
        first = false;
        lines.feed(piece);
    });
    // A read that fails midway discards the rows gathered so far, so the caller never takes part
    // of a list for the whole.
    if (!read)
        return std::nullopt;
    // Without this, a last line with no break after it would be lost.
    lines.finish();
    return rows;
}

bool write(const QString& path, const QStringList& entries)
{
    return platform::TextFile::replace(path, formatted(entries, true));
}

}  // namespace ListFile
