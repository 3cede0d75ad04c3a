#pragma once
// The real window with an empty configuration and a folder of files for playlists to name.
// In texts given to `make` and to expectations, "@/" stands for that folder.

#include "ConfigFolderFixture.h"
#include "GuiTestMain.h"

#include "platform/ListBox.h"

#include <QTemporaryDir>

class PlaylistFixture : public ConfigFolderFixture {
protected:
    void SetUp() override
    {
        ConfigFolderFixture::SetUp();
        open();
        window->lista->Items().clear();
        window->listaRadios->Items().clear();
    }

    void TearDown() override
    {
        if (window)
            waitFor([this] { return window->VarredurasAtivas() == 0; });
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
        QFile file(full);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(bytes).replace("@/", QFile::encodeName(files.path() + '/')));
        return full;
    }

    QStringList music() const { return window->lista->Items().items(); }
    QStringList radios() const { return window->listaRadios->Items().items(); }

    QTemporaryDir files;
};
