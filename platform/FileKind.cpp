#include "platform/FileKind.h"

#include "platform/FileNameCodec.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileKind fileKind(const QString& path) { return fileKindOfBytes(encodeFileName(path)); }

FileKind fileKindOfBytes(const QByteArray& path)
{
    if (path.isEmpty())
        return FileKind::Missing;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return FileKind::Missing;
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(info.st_mode))
        return FileKind::Directory;
    return FileKind::Special;
}

bool makeFolders(const QString& folder)
{
    QByteArray path = encodeFileName(folder);
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray level = slash < 0 ? path : path.left(slash);
        if (::mkdir(level.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    return fileKind(folder) == FileKind::Directory;
}

QString programFile()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || size_t(n) >= sizeof path)
        return QCoreApplication::applicationFilePath();
    return decodeFileName(QByteArrayView(path, n));
}

QString programFolder()
{
    const QString file = programFile();
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? file.left(slash) : QString();
}

QString currentFolder()
{
    char* folder = ::getcwd(nullptr, 0);  // any length
    if (!folder)
        return {};
    const QString decoded = decodeFileName(folder);
    std::free(folder);
    return decoded;
}

}  // namespace platform
