#pragma once
// Reading and replacing the small text files the player keeps (lists, settings).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace platform::TextFile {

// The whole file, or nothing when it cannot be read (missing, a folder, not permitted).
std::optional<QByteArray> readAll(const QString& path);

// The text before the first zero byte: nothing after a zero is part of the text.
QByteArrayView upToZero(const QByteArray& bytes);

// One line of text: UTF-8 when it is valid UTF-8, else Latin-1, which maps every byte to a
// character, so no line is lost or cut short.
QString decodeLine(QByteArrayView line);

// Writes the bytes to a new file beside `path` and renames it over `path`. An existing file
// without its owner's write permission is not replaced. False on failure; the old file is then
// unchanged.
bool replace(const QString& path, const QByteArray& bytes);

}  // namespace platform::TextFile
