#pragma once
// Files for a test to name, made in its temporary folder.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A file in `folder` holding `bytes` or, for a name ending in "/", a folder (named without the
// "/"); returns its path.
inline QString makeTestFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes = {})
{
    const QString full = folder.filePath(name);
    if (name.endsWith('/')) {
        QDir().mkpath(full);
        return full.chopped(1);
    }
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return full;
}
