#pragma once
// Questions to the file system that go through a name's own bytes (see FileNameCodec.h): what a
// path names, asked without opening it (opening a FIFO or a device can block for good), making a
// folder with its parents, and the current folder.

#include <QString>

namespace platform {

enum class FileKind {
    Missing,    // names nothing (or cannot be looked at)
    Regular,    // an ordinary file
    Directory,
    Special,    // a FIFO, socket or device: never opened as a file
};

// Follows symbolic links, as opening would.
FileKind fileKind(const QString& path);
// The same for a name already in its file-system bytes.
FileKind fileKindOfBytes(const QByteArray& path);

inline bool fileExists(const QString& path) { return fileKind(path) != FileKind::Missing; }

// Makes the folder and every missing folder above it, each readable and writable by the owner
// only (folders that exist are left as they are). True when the folder exists afterwards.
bool makeFolders(const QString& folder);

// The process's current folder, empty when it cannot be told (removed meanwhile).
QString currentFolder();

// The running program's file and its folder (without a trailing "/"), read from the system
// rather than from Qt, which loses the bytes of a name that is not UTF-8: the program's
// companions (skins, add-ons, the font, the other program) are found beside it wherever it is.
QString programFile();
QString programFolder();

}  // namespace platform
