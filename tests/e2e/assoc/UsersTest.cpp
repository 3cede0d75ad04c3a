// The tool's window run as a real user of the machine, made for the test: the association is that
// user's own (their data and configuration folders, their databases), with no warning, and the
// freedesktop tools run as that user then name the player; a link of their own in their folders
// is theirs to keep. Then root, pointed at folders that user can write in, where links to the
// user's private files stand at the targets: the files stay as they were and the box names the
// links.
#include "FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test starts real processes and compares the lines they print and the files they leave on
// disk. The fixture makes an account whose home lies inside its temporary folder and puts a copy
// of the tool next to that home. RunProgram starts every process; MachineUser::run goes through it
// too, but has setpriv switch to the account first. The test process stays root throughout, so
// files it writes are root's until chown hands them over, and that must happen before the user's
// processes need them.
const QByteArray OthersMimeapps = "[Default Applications]\n"
                                  "text/plain=editor.desktop;\n"
                                  "audio/mpeg=otherplayer.desktop;\n";

struct Answer {
    // Stays -1 for a program that did not start, did not finish in time or was ended by a signal,
    // so a comparison with 0 fails in all these cases.
    int exitCode = -1;
    QString output;
    QString errors;
};

Answer RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // False after one minute, and also when the program could not be started at all. The kill and
    // the short second wait end a hanging child before its QProcess goes out of scope.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        return {-1, QStringLiteral("<no answer>"), {}};
    }
    // The exit code means nothing after a crash, hence the check of the exit status. Trimming lets
    // a one-line answer be compared without its line end.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError()).trimmed()};
}

// A user of the machine with a home folder of their own, removed again at the end.
class MachineUser {
public:
    // The process id keeps the names of test runs going on side by side apart: process 4321 makes
    // tvassoc4321.
    explicit MachineUser(const QString& homeFolder)
        : name_(QStringLiteral("tvassoc%1").arg(::getpid())), home_(homeFolder)
    {
        // The group of the same name that --user-group makes is needed later, by chown's name:name
        // and by setpriv's --regid.
        made_ = RunProgram(QStringLiteral("useradd"),
                    {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), home_, QStringLiteral("--shell"),
                     QStringLiteral("/bin/sh"), QStringLiteral("--user-group"), name_},
                    QProcessEnvironment::systemEnvironment())
                    .exitCode == 0;
        // Made by root, so the home is root's until ownHome() is called.
        QDir().mkpath(home_);
    }
    ~MachineUser()
    {
        // Without the check, a useradd that failed because the name was taken would lead to the
        // removal of an account this object did not make. The home folder is left to the fixture's
        // temporary folder.
        if (made_)
            RunProgram(QStringLiteral("userdel"), {name_}, QProcessEnvironment::systemEnvironment());
    }
    bool made() const { return made_; }
    const QString& home() const { return home_; }
    // Takes the owner of the home folder as the user's id, so it is right only after ownHome();
    // before that it gives root's 0.
    uid_t uid() const
    {
        struct stat info {};
        ::stat(QFile::encodeName(home_).constData(), &info);
        return info.st_uid;
    }
    // Everything below the home folder becomes the user's, links included.
    bool ownHome() const
    {
        // With -h a link itself changes hands, not the file it points to. Whatever root writes
        // after this call is root's again.
        return RunProgram(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("-h"), name_ + QLatin1Char(':') + name_, home_},
                   QProcessEnvironment::systemEnvironment())
                   .exitCode == 0;
    }
    // Hands over this one folder, without its contents or the folders above it.
    bool give(const QString& folder) const
    {
        return RunProgram(QStringLiteral("chown"), {name_ + QLatin1Char(':') + name_, folder},
                   QProcessEnvironment::systemEnvironment())
                   .exitCode == 0;
    }
    // A session's environment of the user: no XDG folders set, the defaults in their home apply.
    QProcessEnvironment session() const
    {
        // Starts empty instead of from the system environment, so no variable of the test run
        // reaches the user's programs. PATH is passed on so that they still find their tools.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home_);
        env.insert(QStringLiteral("USER"), name_);
        env.insert(QStringLiteral("LOGNAME"), name_);
        // Fixes the language of the tools' messages; GioDefault() looks for an English phrase.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    Answer run(const QString& program, const QStringList& arguments) const
    {
        // setpriv changes the ids and then becomes the program, so the exit code and output are
        // the program's own. --init-groups puts the user's groups in place of root's, and the lone
        // -- keeps the program's arguments from being read as setpriv's.
        return RunProgram(QStringLiteral("setpriv"),
                   QStringList{QStringLiteral("--reuid=") + name_, QStringLiteral("--regid=") + name_,
                               QStringLiteral("--init-groups"), QStringLiteral("--"), program} +
                       arguments,
                   session());
    }

private:
    QString name_;
    QString home_;
    bool made_ = false;
};

struct FileState {
    QByteArray bytes;
    struct stat info {};
};

// lstat describes the path itself, so a link standing there is not followed for the owner, mode
// and inode. For a missing path the info stays zero, which reads as owner 0.
FileState StateOf(const QString& path)
{
    FileState state{ReadBytes(path), {}};
    ::lstat(QFile::encodeName(path).constData(), &state.info);
    return state;
}

class Users : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here returns before anything is made, and the test body does not run.
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to make a user of the machine";
        // gio is not in this list: the test that uses it looks for it and does without it if need
        // be.
        for (const char* tool : {"useradd", "userdel", "setpriv", "xdg-mime"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir_.isValid());
        // QTemporaryDir gives access to its owner alone. The user has to pass through this folder
        // to reach both their home and the installed tool.
        QFile::setPermissions(dir_.path(), QFile::permissions(dir_.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
        user_ = std::make_unique<MachineUser>(dir_.path() + QStringLiteral("/home"));
        ASSERT_TRUE(user_->made());
        InstallTool();
    }

    // The tool's window with the player and the icon pictures beside it, where every user reads.
    void InstallTool()
    {
        // The peer passes its own program folder to the window, so the copy makes this folder the
        // one the tool works from.
        install = dir_.path() + QStringLiteral("/opt/tavrino");
        QDir().mkpath(install);
        const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_assoc_window_peer");
        ASSERT_TRUE(QFile::copy(peer, install + QStringLiteral("/tavrinoadm")));
        QFile::setPermissions(install + QStringLiteral("/tavrinoadm"), QFile::permissions(peer));
        // A script that does nothing serves as the player; it takes the peer's permissions so that
        // it is executable.
        ASSERT_TRUE(WriteBytes(install + QStringLiteral("/tavrino"), "#!/bin/sh\nexit 0\n"));
        QFile::setPermissions(install + QStringLiteral("/tavrino"), QFile::permissions(peer));
        const QString bin = qEnvironmentVariable("TAVRINO_BIN_DIR");
        for (const QString& icon : QDir(bin).entryList({QStringLiteral("ic*.png")}, QDir::Files))
            QFile::copy(bin + QLatin1Char('/') + icon, install + QLatin1Char('/') + icon);
    }

    // The default application GLib's readers choose for the type, as the user.
    QString GioDefault(const QString& type) const
    {
        // Takes what follows the last colon and space of the matching line: "Default application
        // for “audio/mpeg”: tavrino.desktop" gives "tavrino.desktop". With no such line the whole
        // output is returned, so a failed comparison shows what gio said.
        const QString answer = user_->run(QStringLiteral("gio"), {QStringLiteral("mime"), type}).output;
        for (const QString& line : answer.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Default application for")))
                return line.mid(line.lastIndexOf(QStringLiteral(": ")) + 2).trimmed();
        return answer;
    }

    // Declared before user_ and therefore destroyed after it: the account is removed first, then
    // the folder that holds its home.
    QTemporaryDir dir_;
    std::unique_ptr<MachineUser> user_;
    QString install;
};

QStringList Lines(const Answer& answer) { return answer.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace

TEST_F(Users, AUserAssociatesThePlayerForThemselvesAndTheDesktopToolsNameIt)
{
    // Their mimeapps.list is a link into their own dotfiles folder.
    const QString home = user_->home();
    const QString dotfile = home + QStringLiteral("/dotfiles/mimeapps.list");
    ASSERT_TRUE(WriteBytes(dotfile, OthersMimeapps));
    QDir().mkpath(home + QStringLiteral("/.config"));
    // A relative target counts from the folder of the link, so from .config it leads to
    // dotfiles/mimeapps.list in the home.
    ASSERT_TRUE(QFile::link(QStringLiteral("../dotfiles/mimeapps.list"), home + QStringLiteral("/.config/mimeapps.list")));
    // Has to follow the writes above, which left root's files in the home.
    ASSERT_TRUE(user_->ownHome());

    const Answer tool = user_->run(install + QStringLiteral("/tavrinoadm"), {QStringLiteral("/SETUP"), QStringLiteral("en")});
    EXPECT_EQ(tool.exitCode, 0) << tool.errors.toStdString();
    // The label's text is printed even while it is hidden; the 0 is what says that no warning
    // shows. All lines are compared, so any BOX or TEXT line would fail the test too.
    EXPECT_EQ(Lines(tool), (QStringList{
                               QStringLiteral("LABEL 0 NO PERMISSION TO WRITE IN THE ASSOCIATION FOLDERS!"),
                               QStringLiteral("SHOWN"),
                               QStringLiteral("MUSIC 1"),
                               QStringLiteral("PLAYLISTS 1"),
                               QStringLiteral("SHOWN AGAIN"),
                           }))
        << tool.output.toStdString();

    // The default data folder, since session() sets no XDG_DATA_HOME.
    const QString data = home + QStringLiteral("/.local/share");
    // The last two are the caches the desktop's database tools build from the files before them.
    // The owner check also proves that each file exists, because a missing one reads as owner 0.
    for (const QString& file : {data + QStringLiteral("/applications/tavrino.desktop"),
                                data + QStringLiteral("/mime/packages/tavrino.xml"),
                                data + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-orv3playlist.png"),
                                data + QStringLiteral("/mime/mime.cache"), data + QStringLiteral("/applications/mimeinfo.cache")})
        EXPECT_EQ(StateOf(file).info.st_uid, user_->uid()) << file.toStdString() << ": the user's own";
    // Writing a new file over the link would give the right defaults as well, but would cut the
    // user's dotfile off.
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.config/mimeapps.list")).isSymLink()) << "their link stays";
    const QByteArray defaults = ReadBytes(dotfile);
    // The player goes in front of the earlier choice, which stays as second, and the text/plain
    // line is kept. Only the start is compared, as entries for further types may follow.
    EXPECT_TRUE(defaults.startsWith("[Default Applications]\ntext/plain=editor.desktop;\n"
                                    "audio/mpeg=tavrino.desktop;otherplayer.desktop;\n"))
        << defaults.toStdString();

    const QString song = home + QStringLiteral("/song.orv3");
    ASSERT_TRUE(WriteBytes(song, "a list\n"));
    // Written by root after ownHome(), so the file is not the user's and they need the read right
    // for others.
    QFile::setPermissions(song, QFile::permissions(song) | QFileDevice::ReadOther);
    EXPECT_EQ(user_->run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), song}).output,
              QStringLiteral("application/x-orv3playlist"));
    // Three starting points: a type that had another default, one the list did not mention, and
    // the playlist type.
    for (const char* type : {"audio/mpeg", "audio/flac", "application/x-orv3playlist"}) {
        EXPECT_EQ(user_->run(QStringLiteral("xdg-mime"),
                             {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(type)})
                      .output,
                  QStringLiteral("tavrino.desktop"))
            << type;
        if (!QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) {
            EXPECT_EQ(GioDefault(QString::fromLatin1(type)), QStringLiteral("tavrino.desktop")) << type;
        }
    }
}

TEST_F(Users, RootPointedAtFoldersAUserCanWriteInWritesThroughNoneOfTheirLinks)
{
    // Folders the user may write in, with links at the targets to files only the user may read.
    const QString home = user_->home();
    const QString data = dir_.path() + QStringLiteral("/shared/share");
    const QString config = dir_.path() + QStringLiteral("/shared/etc/xdg");
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    ASSERT_TRUE(QDir().mkpath(config));
    // Only these two folders become the user's; the folders above them stay root's.
    ASSERT_TRUE(user_->give(data + QStringLiteral("/applications")) && user_->give(config));
    const QString entrySecret = home + QStringLiteral("/private-entry");
    const QString listSecret = home + QStringLiteral("/private-list");
    // Each file has the form of the one whose place its link takes, so a tool that followed the
    // links would find entries it could merge with its own.
    ASSERT_TRUE(WriteBytes(entrySecret, "[Desktop Entry]\nMimeType=x-private/words;\n"));
    ASSERT_TRUE(WriteBytes(listSecret, "[Default Applications]\naudio/flac=private.desktop;\n"));
    ASSERT_TRUE(user_->ownHome());
    // These rights keep other users out but not root, so they alone would not stop the tool from
    // reading or changing the files.
    for (const QString& secret : {entrySecret, listSecret})
        QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString entryLink = data + QStringLiteral("/applications/tavrino.desktop");
    const QString listLink = config + QStringLiteral("/mimeapps.list");
    // The user makes the links, which also shows that they really can write in both folders.
    ASSERT_EQ(user_->run(QStringLiteral("ln"), {QStringLiteral("-s"), entrySecret, entryLink}).exitCode, 0);
    ASSERT_EQ(user_->run(QStringLiteral("ln"), {QStringLiteral("-s"), listSecret, listLink}).exitCode, 0);
    // Taken after the last change of owner and mode, so any later difference comes from the tool's
    // run.
    const FileState entryBefore = StateOf(entrySecret);
    const FileState listBefore = StateOf(listSecret);

    // Borrows the user's bare environment, but the tool is started through RunProgram directly and
    // so runs as root.
    QProcessEnvironment env = user_->session();
    env.insert(QStringLiteral("HOME"), QStringLiteral("/root"));
    env.insert(QStringLiteral("TAVRINO_ASSOC_DATA_DIR"), data);
    env.insert(QStringLiteral("TAVRINO_ASSOC_CONFIG_DIR"), config);
    const Answer tool = RunProgram(install + QStringLiteral("/tavrinoadm"), {QStringLiteral("/SETUP"), QStringLiteral("en")}, env);
    EXPECT_EQ(tool.exitCode, 0);
    const QStringList lines = Lines(tool);
    // Root may write in the folders, so there is no warning label and no box at either showing;
    // the refusal comes only when a button is pressed. The TEXT lines are left out here because
    // they hold changing paths.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^(LABEL|SHOWN|MUSIC|PLAYLISTS|BOX)"))),
              (QStringList{
                  QStringLiteral("LABEL 0 NO PERMISSION TO WRITE IN THE ASSOCIATION FOLDERS!"),
                  QStringLiteral("SHOWN"),
                  QStringLiteral("MUSIC 0"),
                  QStringLiteral("BOX No permission to write the association"),
                  QStringLiteral("PLAYLISTS 0"),
                  QStringLiteral("BOX No permission to write the association"),
                  QStringLiteral("SHOWN AGAIN"),
              }))
        << tool.output.toStdString();
    for (const QString& text : lines.filter(QRegularExpression(QStringLiteral("^TEXT ")))) {
        // Each box names both links, whichever button was pressed.
        EXPECT_TRUE(text.contains(entryLink) && text.contains(listLink)) << text.toStdString() << ": the links are named";
        EXPECT_FALSE(text.contains(QStringLiteral("run it with sudo"))) << "root is not told to become root";
    }

    const struct {
        const char* name;
        QString secret;
        QString link;
        FileState before;
    } secrets[] = {{"the entry's", entrySecret, entryLink, entryBefore}, {"the list's", listSecret, listLink, listBefore}};
    for (const auto& s : secrets) {
        const FileState after = StateOf(s.secret);
        EXPECT_EQ(after.bytes, s.before.bytes) << s.name;
        // The same inode shows that the file was not swapped for a new one with equal contents.
        EXPECT_EQ(after.info.st_ino, s.before.info.st_ino) << s.name;
        EXPECT_EQ(after.info.st_uid, user_->uid()) << s.name;
        EXPECT_EQ(after.info.st_mode, s.before.info.st_mode) << s.name;
        // A regular file put in place of the link would have an empty target and fail here.
        EXPECT_EQ(QFileInfo(s.link).symLinkTarget(), s.secret) << s.name << ": the link is not replaced either";
    }
}

int main(int argc, char** argv)
{
    // Must exist before the tests run, since the fixture asks it for the folder of the peer
    // program.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
