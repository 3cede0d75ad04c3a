// The whole road on a desktop: both buttons write into temporary prefixes, the freedesktop tools
// (xdg-mime) then name the player for the player's own and the common file types, and the desktop
// entry's command line, expanded as a file manager expands it, starts the player with an awkward
// file name that reaches its add routine whole.
#include "assoc/TavrinoAdmPrinc.h"
#include "platform/FileAssociations.h"

#include "DesktopExec.h"
#include "FileBytes.h"
#include "ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fa = platform::FileAssociations;

namespace {

const QByteArray OthersMimeapps = "[Default Applications]\n"
                                  "text/plain=editor.desktop;\n"
                                  "audio/mpeg=otherplayer.desktop;\n"
                                  "\n"
                                  "[Added Associations]\n"
                                  "video/mp4=videoplayer.desktop;\n";



class DesktopRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            GTEST_SKIP() << "xdg-utils is not installed";
        root = dir_.path();
        install = root + QStringLiteral("/opt/tavrino");
        data = root + QStringLiteral("/share");
        config = root + QStringLiteral("/etc/xdg");
        qputenv(fa::DataPrefixVariable, data.toLocal8Bit());
        qputenv(fa::ConfigPrefixVariable, config.toLocal8Bit());
        ASSERT_TRUE(WriteBytes(config + QStringLiteral("/mimeapps.list"), OthersMimeapps));

        InstallPlayer(install);
        QFile::copy(QString::fromLocal8Bit(qgetenv("TAVRINO_BIN_DIR")) + QStringLiteral("/icorv3.png"),
                    install + QStringLiteral("/icorv3.png"));
        dialogs = &ScriptedDialogs::install();
    }
    void TearDown() override
    {
        ScriptedDialogs::uninstall();
        qunsetenv(fa::DataPrefixVariable);
        qunsetenv(fa::ConfigPrefixVariable);
    }

    // The player that files open with: the real player, printing its music list once it started.
    static void InstallPlayer(const QString& folder)
    {
        const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_assoc_player_peer");
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(peer, folder + QStringLiteral("/tavrino")));
        QFile::setPermissions(folder + QStringLiteral("/tavrino"), QFile::permissions(peer));
    }

    // The freedesktop environment of a session that sees the prefixes as its system folders.
    QProcessEnvironment Session() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        env.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/home/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config);
        env.insert(QStringLiteral("XDG_DATA_DIRS"), data + QStringLiteral(":/usr/share"));
        return env;
    }

    QString XdgMime(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(Session());
        process.start(QStringLiteral("xdg-mime"), arguments);
        if (!process.waitForFinished(20000))
            return QStringLiteral("<no answer>");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir dir_;
    QString root, install, data, config;
    ScriptedDialogs* dialogs = nullptr;
};

}  // namespace

TEST_F(DesktopRoad, AfterBothButtonsTheDesktopOpensThePlayersFilesWithThePlayer)
{
    Ttavrinoadmx window({QStringLiteral("en")}, install);
    window.Button1->click();
    window.Button2->click();
    ASSERT_TRUE(window.PlaylistsAssociated && window.MusicAssociated);
    EXPECT_TRUE(dialogs->asked.empty());

    const struct {
        const char* file;
        const char* type;
    } cases[] = {
        {"list.orv3", "application/x-orv3playlist"},
        {"radios.orv3r", "application/x-orv3playlistradio"},
        {"look.ssk", "application/x-orv3skin"},
        {"song.mp3", "audio/mpeg"},
        {"song.flac", "audio/flac"},
    };
    for (const auto& c : cases) {
        const QString file = root + QStringLiteral("/media/") + QString::fromUtf8(c.file);
        ASSERT_TRUE(WriteBytes(file, "some bytes\n"));
        EXPECT_EQ(XdgMime({QStringLiteral("query"), QStringLiteral("filetype"), file}), QString::fromUtf8(c.type))
            << c.file;
        EXPECT_EQ(XdgMime({QStringLiteral("query"), QStringLiteral("default"), QString::fromUtf8(c.type)}),
                  QStringLiteral("tavrino.desktop"))
            << c.file;
    }
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-orv3playlist.png")));

    const QByteArray defaults = ReadBytes(config + QStringLiteral("/mimeapps.list"));
    EXPECT_TRUE(defaults.contains("text/plain=editor.desktop;\n"));
    EXPECT_TRUE(defaults.contains("audio/mpeg=tavrino.desktop;otherplayer.desktop;\n"));
    EXPECT_TRUE(defaults.contains("[Added Associations]\nvideo/mp4=videoplayer.desktop;\n"));
}

TEST_F(DesktopRoad, TheOpenCommandStartsThePlayerWithTheWholeFileName)
{
    // A folder whose name needs quoting in the command, as the file name does.
    const QString folder = root + QStringLiteral("/opt/Tavrino's \"Player\" $1");
    InstallPlayer(folder);
    Ttavrinoadmx window({}, folder);
    window.Button2->click();
    ASSERT_TRUE(window.MusicAssociated);

    const std::optional<QString> exec =
        fa::readValue(data + QStringLiteral("/applications/tavrino.desktop"), QStringLiteral("Desktop Entry"),
                      QStringLiteral("Exec"));
    ASSERT_TRUE(exec);
    const QString music = root + QStringLiteral("/media/It's a \"quoted\"  name $HOME `x` \\ 100%.mp3");
    ASSERT_TRUE(WriteBytes(music, "not really music"));
    const std::optional<QStringList> command = ExpandExec(*exec, music);
    ASSERT_TRUE(command);
    ASSERT_EQ(command->size(), 2) << exec->toStdString();
    EXPECT_EQ(command->first(), folder + QStringLiteral("/tavrino"));

    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/home/.local/share"));
    player.setProcessEnvironment(env);
    player.start(command->first(), command->mid(1));
    ASSERT_TRUE(player.waitForStarted(5000));
    const QByteArray expected = "LIST " + music.toUtf8() + "\nREADY";
    QByteArray seen;
    QElapsedTimer clock;
    clock.start();
    while (!seen.contains(expected) && clock.elapsed() < 15000 && player.state() == QProcess::Running) {
        player.waitForReadyRead(100);
        seen += player.readAllStandardOutput();
    }
    player.kill();
    player.waitForFinished(5000);
    EXPECT_TRUE(seen.contains(expected)) << seen.toStdString();
}
