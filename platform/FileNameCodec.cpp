#include "platform/FileNameCodec.h"

#include <cstring>

namespace platform {

namespace {

constexpr char16_t EscapeBase = 0xDC00;
constexpr char32_t Replacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at `bytes[i]` and its code point; 0 when the byte there does
// not start one.
int validSequenceAt(QByteArrayView bytes, qsizetype i, char32_t& codePoint)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = at(i);
    const qsizetype left = bytes.size() - i;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    int length = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    else
        return 0;
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(at(i + k)))
            return 0;
        codePoint = (codePoint << 6) | (at(i + k) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

}  // namespace

qsizetype asciiPrefix(QByteArrayView bytes)
{
    // A word at a time: most names are plain ASCII throughout.
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    const char* data = bytes.data();
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        if (word & HighBits)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(data[i]) < 0x80)
        ++i;
    return i;
}

QString decodeFileName(QByteArrayView bytes)
{
    qsizetype i = asciiPrefix(bytes);
    if (i == bytes.size())
        return QString::fromLatin1(bytes);
    QString name;
    name.reserve(bytes.size());
    name.append(QLatin1StringView(bytes.first(i)));
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            const qsizetype run = asciiPrefix(bytes.sliced(i));
            name.append(QLatin1StringView(bytes.sliced(i, run)));
            i += run;
            continue;
        }
        char32_t codePoint = 0;
        const int length = validSequenceAt(bytes, i, codePoint);
        if (length == 0) {
            name.append(QChar(char16_t(EscapeBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        if (codePoint >= 0x10000) {
            const char32_t c = codePoint - 0x10000;
            name.append(QChar(char16_t(0xD800 + (c >> 10))));
            name.append(QChar(char16_t(0xDC00 + (c & 0x3FF))));
        } else {
            name.append(QChar(char16_t(codePoint)));
        }
        i += length;
    }
    return name;
}

QByteArray encodeFileName(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = name.at(i).unicode();
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
            const char16_t low = name.at(i + 1).unicode();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
                ++i;
                continue;
            }
        }
        if (isEscapedByte(unit))
            bytes.append(char(unit - EscapeBase));
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            appendUtf8(bytes, Replacement);
        else
            appendUtf8(bytes, unit);
    }
    return bytes;
}

QString displayFileName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;  // a real character beyond the first plane
        else if (isEscapedByte(shown.at(i).unicode()))
            shown[i] = QChar(char16_t(Replacement));
    }
    return shown;
}

}  // namespace platform
