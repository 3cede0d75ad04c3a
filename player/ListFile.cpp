#include "player/ListFile.h"

#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

namespace ListFile {

QStringList parse(const QByteArray& bytes)
{
    const QByteArrayView text = platform::TextFile::upToZero(bytes);
    QStringList entries;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        entries.append(platform::decodeFileName(text.sliced(start, i - start)));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        entries.append(platform::decodeFileName(text.sliced(start)));
    return entries;
}

QByteArray format(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        bytes.append(platform::encodeFileName(entry));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

std::optional<QStringList> read(const QString& path)
{
    const std::optional<QByteArray> text = platform::TextFile::readText(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

bool write(const QString& path, const QStringList& entries)
{
    return platform::TextFile::replace(path, format(entries));
}

}  // namespace ListFile
