#pragma once
// How the lines of a playlist file become entries.
//
// Playlist text is UTF-8. A line that is not valid UTF-8 came from a system that wrote file
// names in another way: when its bytes name an existing file exactly, the entry is that file's
// name (so the file can be found again); otherwise the line is read as Latin-1, the usual code
// page of playlists written elsewhere.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace PlaylistText {

// Blanks and control characters at both ends go (everything up to U+0020).
QString trimmed(const QString& text);
QByteArrayView trimmed(QByteArrayView bytes);

// One line whose entry is `entry` (a part of the line: the whole line, or the value of a
// "key=value" line); `folder` is the playlist's own folder, which relative entries start from.
// The lines and keys themselves are read by common/playlist/PlaylistFormat.h.
QString decodeLine(QByteArrayView line, QByteArrayView entry, const QByteArray& folder);

// The lines of a playlist in the list-file format, each read as above.
QStringList lines(const QByteArray& bytes, const QByteArray& folder);

}  // namespace PlaylistText
