#pragma once
// Reading and replacing the small text files the player keeps (lists, settings). Paths reach the
// file system through their own bytes (FileNameCodec.h).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform::TextFile {

// The whole file, or nothing when it cannot be read (missing, a folder, not permitted, or not an
// ordinary file: a FIFO or a device is never opened in a way that could block). A file longer
// than `maxBytes`, when one is given, counts as unreadable too.
std::optional<QByteArray> readAll(const QString& path, qsizetype maxBytes = -1);

// As readAll, from a file already open for reading (its position onwards).
std::optional<QByteArray> readOpen(int fd, qsizetype maxBytes = -1);

// Writes all the bytes to the open file; false on a failed write.
bool writeAll(int fd, const QByteArray& bytes);

// The largest list or settings file read, saved by the player or opened as a playlist: several
// million entries. Anything larger is no list (a disk image or a sparse file in its place); read
// whole, it would take the memory of the machine or end the process.
constexpr qsizetype MaxStoredTextBytes = qsizetype(256) * 1024 * 1024;

// The text of a stored file: the bytes before the first zero byte. A file whose text goes on
// after a zero is not one the player wrote; it counts as unreadable (nothing), so nobody writes
// back its first part alone. So does a file longer than `MaxStoredTextBytes`.
std::optional<QByteArray> readText(const QString& path);

// The same text handed to `take` a piece at a time as it is read, so that no copy of a long file
// is held; `fileBytes` is the file's size, for reserving room. False when readText would give
// nothing, possibly after some pieces were handed over: the caller then drops them.
bool readTextInPieces(const QString& path, const std::function<void(QByteArrayView piece, qsizetype fileBytes)>& take);

// The text before the first zero byte: nothing after a zero is part of the text.
QByteArrayView upToZero(const QByteArray& bytes);

// True when some byte other than zero follows the first zero byte.
bool goesOnAfterZero(QByteArrayView bytes);

// Writes the bytes to a new file beside `path` and renames it over `path` (through a symbolic
// link, its target). An existing file without its owner's write permission is not replaced. False
// on failure; the old file is then unchanged. The new file is named `path` + ".tmp" and a few
// letters or digits, and is locked while it exists under that name.
bool replace(const QString& path, const QByteArray& bytes);

// Removes the new files that `replace` left in `folder` for the given file names when it was cut
// short (the process killed mid-write). One that a live writer still holds is left alone.
void removeStaleTemporaries(const QString& folder, const QStringList& names);

}  // namespace platform::TextFile
