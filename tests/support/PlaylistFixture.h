#pragma once
// The real window with an empty configuration and a folder of files for playlists to name.
// In texts given to `make` and to expectations, "@/" stands for that folder.

#include "ConfigFolderFixture.h"
#include "GuiWait.h"

#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

class PlaylistFixture : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        open();
        harness.setRows(WindowHarness::Page::Music, {});
        harness.setRows(WindowHarness::Page::Radios, {});
    }

    void TearDown() override
    {
        if (window)
            waitFor([this] { return window->folderScans().VarredurasAtivas() == 0; });
        ConfigFolderFixture::TearDown();
    }

    QString at(QString text) const { return text.replace(QStringLiteral("@/"), files.path() + '/'); }
    QStringList at(const QStringList& texts) const
    {
        QStringList result;
        for (const QString& text : texts)
            result << at(text);
        return result;
    }

    // Creates a file with the given bytes ("@/" replaced), or a folder for a name ending in "/".
    QString make(const QString& name, const QByteArray& bytes = {}) const
    {
        const QString full = files.filePath(name);
        if (name.endsWith('/')) {
            QDir().mkpath(full);
            return full;
        }
        QDir().mkpath(QFileInfo(full).path());
        // Through the bytes of the name, so names that are not UTF-8 can be made too.
        const int fd = ::open(platform::encodeFileName(full).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        const QByteArray text = QByteArray(bytes).replace("@/", QFile::encodeName(files.path() + '/'));
        EXPECT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
        return full;
    }

    QStringList music() const { return harness.rows(WindowHarness::Page::Music); }
    QStringList radios() const { return harness.rows(WindowHarness::Page::Radios); }

    QTemporaryDir files;
};
