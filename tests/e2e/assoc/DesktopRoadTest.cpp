// The whole road on a desktop: both buttons write into temporary prefixes, the freedesktop tools
// (xdg-mime, and GLib's gio) then name the player for the player's own and the common file types,
// also where mimeapps.list repeats its defaults group, and the desktop entry's command line,
// expanded as a file manager expands it, starts the player with an awkward file name that reaches
// its add routine whole. The tool reports success exactly where the desktop can start the player.
#include "assoc/TavrinoAdmPrinc.h"
#include "common/OrvUtil3Assoc.h"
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
#include <QThread>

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

    struct Answer {
        int exitCode = -1;
        QString output;
    };
    Answer Run(const QString& tool, const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment env = Session();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        process.setProcessEnvironment(env);
        process.start(tool, arguments);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished(1000);
            return {-1, QStringLiteral("<no answer>")};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed()};
    }

    QString XdgMime(const QStringList& arguments) const { return Run(QStringLiteral("xdg-mime"), arguments).output; }

    // The default application GLib's readers choose for the type.
    QString GioDefault(const QString& type) const
    {
        const QString answer = Run(QStringLiteral("gio"), {QStringLiteral("mime"), type}).output;
        for (const QString& line : answer.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Default application for")))
                return line.mid(line.lastIndexOf(QStringLiteral(": ")) + 2).trimmed();
        return answer;
    }

    static bool HaveGio() { return !QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty(); }

    // Moves the prefixes to a folder of their own, with another program's defaults in place.
    void UsePrefixes(const QString& folder, const QByteArray& mimeapps)
    {
        data = folder + QStringLiteral("/share");
        config = folder + QStringLiteral("/etc/xdg");
        qputenv(fa::DataPrefixVariable, data.toLocal8Bit());
        qputenv(fa::ConfigPrefixVariable, config.toLocal8Bit());
        ASSERT_TRUE(WriteBytes(config + QStringLiteral("/mimeapps.list"), mimeapps));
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

TEST_F(DesktopRoad, WithTheDefaultsGroupRepeatedEveryReaderNamesThePlayer)
{
    // Another player the desktop can start, the default for FLAC in a second defaults group.
    ASSERT_TRUE(WriteBytes(data + QStringLiteral("/applications/otherplayer.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Other Player\nExec=/bin/true %f\n"
                           "MimeType=audio/flac;\n"));
    ASSERT_TRUE(WriteBytes(config + QStringLiteral("/mimeapps.list"),
                           "[Default Applications]\ntext/plain=editor.desktop;\n\n"
                           "[Default Applications]\naudio/flac=otherplayer.desktop;\n"));
    if (HaveGio()) {
        ASSERT_EQ(GioDefault(QStringLiteral("audio/flac")), QStringLiteral("otherplayer.desktop")) << "the fixture";
    }

    Ttavrinoadmx window({QStringLiteral("en")}, install);
    window.Button2->click();
    ASSERT_TRUE(window.MusicAssociated);
    EXPECT_TRUE(dialogs->asked.empty());

    EXPECT_EQ(XdgMime({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("audio/flac")}),
              QStringLiteral("tavrino.desktop"));
    if (HaveGio()) {
        EXPECT_EQ(GioDefault(QStringLiteral("audio/flac")), QStringLiteral("tavrino.desktop"));
    }
}

TEST_F(DesktopRoad, TheToolReportsSuccessExactlyWhereTheDesktopStartsThePlayer)
{
    const bool validator = !QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty();
    const struct {
        const char* folder;
        bool startable;
    } cases[] = {
        {"plain", true},
        {"Tavrino's \"Player\" $1 `x` \\ ;", true},
        {"pct100%", false},
        {"50% off", false},
    };
    const QString music = root + QStringLiteral("/media/a song.flac");
    ASSERT_TRUE(WriteBytes(music, "not really music"));
    int n = 0;
    for (const auto& c : cases) {
        UsePrefixes(root + QStringLiteral("/case%1").arg(++n), OthersMimeapps);
        const QString folder = root + QStringLiteral("/opt/") + QString::fromUtf8(c.folder);
        const QString program = folder + QStringLiteral("/tavrino");
        // A player that notes how it was started, beside itself.
        ASSERT_TRUE(WriteBytes(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.args\"\n"));
        QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner | QFileDevice::ExeGroup);
        dialogs->asked.clear();

        Ttavrinoadmx window({QStringLiteral("en")}, folder);
        window.Button2->click();
        const bool reported = window.MusicAssociated && dialogs->asked.empty();
        EXPECT_EQ(reported, c.startable) << c.folder;
        const QString entry = data + QStringLiteral("/applications/tavrino.desktop");
        if (!reported) {
            EXPECT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u) << c.folder;
            EXPECT_FALSE(QFileInfo::exists(entry)) << c.folder << ": nothing written";
            EXPECT_EQ(ReadBytes(config + QStringLiteral("/mimeapps.list")), OthersMimeapps) << c.folder;
            // The entry it would have written, to show that the desktop does refuse it.
            ASSERT_TRUE(RegisterFileType(QStringLiteral(".flac"), QStringLiteral("OrV3FLACMusic"),
                                         QStringLiteral("FLAC Music"), window.OpenCommand(), QString(), true));
        }
        // Right by the format either way, which is why the validator alone cannot tell.
        if (validator) {
            const Answer valid = Run(QStringLiteral("desktop-file-validate"), {entry});
            EXPECT_EQ(valid.exitCode, 0) << c.folder << ": " << valid.output.toStdString();
        }
        if (!HaveGio())
            continue;
        const Answer launch = Run(QStringLiteral("gio"), {QStringLiteral("launch"), entry, music});
        EXPECT_EQ(launch.exitCode == 0, c.startable) << c.folder << ": " << launch.output.toStdString();
        QByteArray started;
        QElapsedTimer clock;
        clock.start();
        while (c.startable && started.isEmpty() && clock.elapsed() < 10000) {
            QThread::msleep(50);
            started = ReadBytes(program + QStringLiteral(".args"));
        }
        if (c.startable)
            EXPECT_EQ(QString::fromUtf8(started), program + QLatin1Char('\n') + music + QLatin1Char('\n')) << c.folder;
        else
            EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral(".args"))) << c.folder;
    }
}
