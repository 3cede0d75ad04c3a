#pragma once
// The main window with skins at hand: the shipped skin files, and a program folder of the test's
// own in which "default.ssk" may or may not exist.

#include "MainWindowFixture.h"

#include "platform/SkinEngine.h"
#include "player/window/WindowLook.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

inline QString shippedSkin(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("TAVRINO_SOURCE_DIR")) + QStringLiteral("/resources/skins/") + name;
}

inline QStringList shippedSkins()
{
    const QDir folder(QString::fromLocal8Bit(qgetenv("TAVRINO_SOURCE_DIR")) + QStringLiteral("/resources/skins"));
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("*.ssk")}, QDir::Files, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

// An empty temporary folder to stand for the program's folder.
struct ProgramFolder {
    QTemporaryDir dir;
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // The window of the fixture starts with this folder as the program's.
    MainWindowFixture::Surroundings asTheProgramsFolder() const
    {
        return [this](WindowHarness& harness) { harness.setProgramFolder(folder()); };
    }
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    void addDefaultSkin() const { QFile::copy(shippedSkin(QStringLiteral("default.ssk")), path(QStringLiteral("default.ssk"))); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return path(name);
    }
};

// The main window started with a program folder of the test's own (empty until the test fills it).
struct WithProgramFolder {
    ProgramFolder program;
};
class SkinnedWindow : public WithProgramFolder, public MainWindowFixture {
protected:
    SkinnedWindow() : MainWindowFixture(program.asTheProgramsFolder()) {}

    platform::SkinEngine& engine() const { return *window->look().MotorSkin(); }
    QColor skinColour(int index) const { return window->look().MotorSkin()->GetColor(index); }

    // An item of the main menu's "Skin" submenu, reached as a user does: the menu image, then the
    // submenu, then the item.
    void pickFromSkinMenu(const char* name)
    {
        QMenu* skins = harness.component<QMenu>("SkinMenu");
        QAction* item = harness.component<QAction>(name);
        ASSERT_TRUE(skins && item) << name;
        QMenu* menu = harness.openMainMenu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(skins->menuAction()).center());
        ASSERT_TRUE(waitFor([skins] { return skins->isVisible(); }));
        QTest::mouseClick(skins, Qt::LeftButton, {}, skins->actionGeometry(item).center());
        ASSERT_TRUE(waitFor([menu] { return !menu->isVisible(); }));
    }
};
