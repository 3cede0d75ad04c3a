#pragma once
// Files below a trusted folder, reached without following symbolic links: each folder on the way
// is opened by its name within the one before it, a file is read by its name within its folder,
// and replaced by a new file made beside it and renamed over the name. A process that writes
// where others may write too (root in the system's shared folders) is never sent elsewhere by a
// link someone planted, nor made to read a file it was not meant to.
//
// `base` is trusted as it is named (links in it are followed); `relative` ("applications/x") is
// the part no link may be in. Paths reach the file system through their own bytes.

#include <QByteArray>
#include <QString>

namespace platform::NoFollowFiles {

enum class Outcome {
    Done,
    Missing,  // a folder on the way or the file is not there
    Link,     // a symbolic link stands on the way or at the file: nothing was read or written
    Failed,   // anything else: not permitted, not an ordinary file or folder, a read-only file
};

struct ReadResult {
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;  // with Done
};

// The whole file, when it is an ordinary file no larger than `maxBytes`.
ReadResult read(const QString& base, const QString& relative, qsizetype maxBytes);

// Writes the bytes to a new file beside the target and renames it over the target's name; the
// folders on the way are made when missing (mode 0755, whatever the umask, as folders others read).
// An existing file keeps its owner, group and mode; a new one is the writer's, mode 0644. An
// existing file without its owner's write permission is not replaced. On failure the old file is
// unchanged and no new file is left.
Outcome replace(const QString& base, const QString& relative, const QByteArray& bytes);

// The first symbolic link on the way from `base` to the file, the file included, as a full path;
// empty when there is none.
QString firstLink(const QString& base, const QString& relative);

}  // namespace platform::NoFollowFiles
