#include "player/lists/PlaylistText.h"

#include "common/playlist/PlaylistFormat.h"
#include "platform/FileNameCodec.h"
#include "player/lists/ListFile.h"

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
    const std::string_view text = PlaylistFormat::trimmed(std::string_view(bytes.data(), size_t(bytes.size())));
    return QByteArrayView(text.data(), qsizetype(text.size()));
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

}  // namespace PlaylistText
