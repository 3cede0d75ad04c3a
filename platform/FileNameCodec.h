#pragma once
// File names are bytes; the program's strings are UTF-16. This is the one place where the two
// meet, and the mapping loses nothing:
//
// - Bytes that form valid UTF-8 become the characters they encode.
// - Every other byte (0x80 to 0xFF outside a valid sequence: a name from a system that wrote
//   another code page, a cut sequence, an overlong form, an encoded surrogate) becomes the lone
//   low surrogate U+DC00 + byte, that is U+DC80 to U+DCFF. Valid UTF-8 never yields a lone
//   surrogate, so these code points cannot be confused with a real character.
// - Encoding maps them back to their byte and writes everything else as UTF-8.
//
// Thus encodeFileName(decodeFileName(bytes)) == bytes for every byte string. The other way round
// holds for every string that decodeFileName produced; a string built elsewhere that holds other
// lone surrogates has them written as U+FFFD.
//
// Strings holding escaped bytes must reach the file system only through encodeFileName (Qt's own
// file classes would write them as other bytes), and reach the screen through displayFileName.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

QString decodeFileName(QByteArrayView bytes);
// How many bytes at the start are ASCII: that much decodes to the same characters, one a byte.
qsizetype asciiPrefix(QByteArrayView bytes);
QByteArray encodeFileName(const QString& name);

// True for the code points that stand for a byte that is not part of valid UTF-8.
constexpr bool isEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// The name as a person reads it: each escaped byte shows as U+FFFD.
QString displayFileName(const QString& name);

}  // namespace platform
