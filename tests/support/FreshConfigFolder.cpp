#include "FreshConfigFolder.h"

#include "common/OrvUtil3.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// Whatever a test took away from its own files must not stop the next one from clearing them.
void makeRemovable(const QString& folder)
{
    const auto ownerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(folder, ownerAll);
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (entry.isDir() && !entry.isSymLink())
            QFile::setPermissions(entry.filePath(), ownerAll);
    }
}

}  // namespace

FreshConfigFolder::FreshConfigFolder() : folder(clear()) {}

QString FreshConfigFolder::clear()
{
    const QString folder = GetSpecialFolder(CSIDL_LOCAL_APPDATA) + QStringLiteral("/OrV3/");
    if (QFileInfo::exists(folder)) {
        makeRemovable(folder);
        QDir(folder).removeRecursively();
    }
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    EXPECT_EQ(GetConfigFolder(), folder);
    return folder;
}

void FreshConfigFolder::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path(name).toStdString();
    file.write(bytes);
}

QByteArray FreshConfigFolder::readFile(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FreshConfigFolder::filesInFolder() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }
