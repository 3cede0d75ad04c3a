#include "player/PlaylistText.h"

#include "platform/FileNameCodec.h"
#include "player/ListFile.h"

#include <QStringDecoder>

#include <sys/stat.h>

namespace PlaylistText {

namespace {

bool exists(const QByteArray& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(path.constData(), &info) == 0;
}

// The entry names something as it stands, or from the playlist's folder.
bool namesAFile(QByteArrayView entry, const QByteArray& folder)
{
    const QByteArray path = trimmed(entry).toByteArray();
    if (path.isEmpty())
        return false;
    if (exists(path))
        return true;
    return !folder.isEmpty() && !path.startsWith('/') && exists(folder + '/' + path);
}

}  // namespace

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.sliced(begin, end - begin);
}

QByteArrayView trimmed(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return bytes.sliced(begin, end - begin);
}

QString decodeLine(QByteArrayView line, QByteArrayView entry, const QByteArray& folder)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(line);
    if (!utf8.hasError())
        return text;
    if (namesAFile(entry, folder))
        return platform::decodeFileName(line);
    return QString::fromLatin1(line.data(), line.size());
}

QStringList lines(const QByteArray& bytes, const QByteArray& folder)
{
    return ListFile::parse(bytes, [&folder](QByteArrayView line) { return decodeLine(line, line, folder); });
}

QStringList profileLines(const QByteArray& bytes, const QByteArray& folder)
{
    return ListFile::parse(bytes, [&folder](QByteArrayView line) {
        const qsizetype equals = line.indexOf('=');
        return decodeLine(line, equals < 0 ? QByteArrayView() : line.sliced(equals + 1), folder);
    });
}

}  // namespace PlaylistText
