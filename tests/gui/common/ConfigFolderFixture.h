#pragma once
// The real main window in a configuration folder that each test starts empty: opening it runs
// the start-up (settings and saved lists read), closing it runs the shutdown (lists and settings
// written). Questions go to a scripted dialogs service.

#include "ScriptedDialogs.h"
#include "common/OrvUtil3.h"
#include "player/principal/Tfrorv3.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

class ConfigFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = GetConfigFolder();
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        dialogs = &ScriptedDialogs::install();
        MusicaQTaTocando = -1;
        RadioQTaTocando = -1;
    }

    void TearDown() override
    {
        window.reset();
        ScriptedDialogs::uninstall();
        // Read-only fixtures must not stop the next test from clearing the folder.
        for (const QString& name : QDir(folder_).entryList(QDir::Files))
            QFile::setPermissions(folder_ + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void open() { window = std::make_unique<Tfrorv3>(); }
    void close() { window.reset(); }

    QString path(const QString& name) const { return folder_ + name; }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray readFile(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList filesInFolder() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }

    std::unique_ptr<Tfrorv3> window;
    ScriptedDialogs* dialogs = nullptr;

private:
    QString folder_;
};
