#pragma once
// The list file: the saved lists, the search suggestions and the player's own playlists.
//
// Plain text, one entry per line, no header. Reading takes a line break as CR LF, a lone CR or a
// lone LF; the break after the last entry adds nothing; a zero byte ends the text. Entries are
// kept exactly as read: not trimmed, not checked, not de-duplicated. Writing puts CR LF after
// every entry, the last one too.
//
// Text is UTF-8. Entries are mostly file names, so a line goes through the file-name mapping
// (platform/FileNameCodec.h): bytes that are not valid UTF-8 (a collection copied from a system
// that wrote another code page) are kept as they are and written back unchanged, and the entry
// still names its file.

#include "platform/TextRows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ListFile {

QStringList parse(const QByteArray& bytes);
// The same lines, each turned into text by `decode` instead.
QStringList parse(const QByteArray& bytes, const std::function<QString(QByteArrayView line)>& decode);
// Hands each line, turned into text by `decode`, to `take`, in order.
void forEachLine(const QByteArray& bytes, const std::function<QString(QByteArrayView line)>& decode,
                 const std::function<void(const QString& entry)>& take);

// The same for a text that comes in pieces: a line, or the CR LF after it, may be split between two.
class LineSplitter {
public:
    explicit LineSplitter(std::function<void(QByteArrayView line)> take);
    void feed(QByteArrayView piece);
    // The text has ended: its last line, when it had no break after it.
    void finish();

private:
    std::function<void(QByteArrayView line)> take_;
    QByteArray carried_;    // the start of a line the last piece cut
    bool crEnded_ = false;  // the last piece ended in CR
};
QByteArray format(const QStringList& entries);

// The entries of the file, or nothing when it cannot be read (missing, a folder, not permitted,
// not an ordinary file, or text that goes on after a zero byte).
std::optional<QStringList> read(const QString& path);
// Its last `count` entries (all when it holds fewer); the others are only counted, never decoded.
std::optional<QStringList> readLast(const QString& path, qsizetype count);
// The same, straight into the rows of a list: a saved list of a million entries never stands as
// a million separate strings, whose freed memory the process would go on holding.
std::optional<platform::TextRows> readRows(const QString& path);

// Replaces the file as a whole: the new text goes to a file beside it that is then renamed over
// it, so a failure leaves the old file intact. A file whose owner may not write it (read-only)
// is left alone and the write fails, as the user asked of that file. An entry holding a line
// break (a file name may) is left out: read back, it would become two entries naming nothing.
// False on failure.
bool write(const QString& path, const QStringList& entries);

}  // namespace ListFile
