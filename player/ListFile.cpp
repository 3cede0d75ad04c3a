#include "player/ListFile.h"

#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

namespace ListFile {

QStringList parse(const QByteArray& bytes) { return parse(bytes, platform::decodeFileName); }

QStringList parse(const QByteArray& bytes, const std::function<QString(QByteArrayView line)>& decode)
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
        entries.append(decode(text.sliced(start, i - start)));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size())
        entries.append(decode(text.sliced(start)));
    return entries;
}

QByteArray format(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries) {
        bytes.append(platform::encodeFileName(entry));  // a file name keeps its own bytes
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
