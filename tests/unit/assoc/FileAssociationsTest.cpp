// The freedesktop files behind a file association: the key-file value writer, the Exec quoting,
// the default-application lists, and one registered file type in temporary prefixes.
#include "common/OrvUtil3Assoc.h"
#include "platform/FileAssociations.h"
#include "platform/KeyFile.h"

#include "DesktopExec.h"
#include "FileBytes.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace fa = platform::FileAssociations;

namespace {



// Another program's lines that every write must keep.
const QByteArray OthersMimeapps = "# chosen by the user\n"
                                  "[Default Applications]\n"
                                  "text/plain=editor.desktop;\n"
                                  "audio/mpeg=otherplayer.desktop;\n"
                                  "\n"
                                  "[Added Associations]\n"
                                  "video/mp4=videoplayer.desktop;\n";

// Temporary data and configuration prefixes, set in the environment the routines read.
class Prefixes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        data = dir_.path() + QStringLiteral("/share");
        config = dir_.path() + QStringLiteral("/etc/xdg");
        qputenv(fa::DataPrefixVariable, data.toLocal8Bit());
        qputenv(fa::ConfigPrefixVariable, config.toLocal8Bit());
    }
    void TearDown() override
    {
        qunsetenv(fa::DataPrefixVariable);
        qunsetenv(fa::ConfigPrefixVariable);
    }
    QString DesktopEntry() const { return data + QStringLiteral("/applications/tavrino.desktop"); }
    QString Mimeapps() const { return config + QStringLiteral("/mimeapps.list"); }
    QString Package() const { return data + QStringLiteral("/mime/packages/tavrino.xml"); }
    QString Picture(const QByteArray& bytes)
    {
        const QString path = dir_.path() + QStringLiteral("/app/icorv3.png");
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // mimeapps.list as `before`, then as the FLAC row leaves it.
    QByteArray MimeappsAfterTheFlacRow(const QByteArray& before)
    {
        EXPECT_TRUE(WriteBytes(Mimeapps(), before));
        EXPECT_TRUE(RegisterFileType(QStringLiteral(".flac"), QStringLiteral("OrV3FLACMusic"), QStringLiteral("FLAC Music"),
                                     QStringLiteral("/t/tavrino %f"), Picture("p"), false));
        return ReadBytes(Mimeapps());
    }

    QTemporaryDir dir_;
    QString data;
    QString config;
};

}  // namespace

TEST(ValueWriter, EachKindIsStoredAsItsText)
{
    struct Case {
        QVariant value;
        quint8 kind;
        std::optional<QString> raw;  // nothing: no value
        bool convertible;
    };
    const Case cases[] = {
        {QStringLiteral("a\\b\tc"), fa::KindString, QStringLiteral("a\\\\b\\tc"), true},
        {QStringLiteral(" leading"), fa::KindString, QStringLiteral("\\sleading"), true},
        {true, fa::KindBoolean, QStringLiteral("true"), true},
        {0, fa::KindBoolean, QStringLiteral("false"), true},
        {QStringLiteral("maybe"), fa::KindBoolean, std::nullopt, false},
        {-5, fa::KindInteger, QStringLiteral("-5"), true},
        {qint64(1) << 40, fa::KindInteger, std::nullopt, false},
        {1.5, fa::KindCurrency, QStringLiteral("98,3a,00,00,00,00,00,00"), true},   // 15000
        {-1, fa::KindCurrency, QStringLiteral("f0,d8,ff,ff,ff,ff,ff,ff"), true},    // -10000
        {QDate(1900, 1, 1), fa::KindDate, QStringLiteral("00,00,00,00,00,00,00,40"), true},  // 2.0 days
        {QTime(12, 0), fa::KindTime, QStringLiteral("00,00,00,00,00,00,e0,3f"), true},       // 0.5 days
        {QStringLiteral("x"), 6, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const fa::ValueText text = fa::valueText(c.value, c.kind);
        EXPECT_EQ(text.convertible, c.convertible) << c.value.toString().toStdString() << " kind " << int(c.kind);
        EXPECT_EQ(text.raw, c.raw) << c.value.toString().toStdString() << " kind " << int(c.kind);
    }
}

TEST_F(Prefixes, AValueWriteKeepsEveryOtherLineAndCreatesWhatIsMissing)
{
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    ASSERT_TRUE(fa::writeValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("audio/flac"),
                               QStringLiteral("tavrino.desktop;"), fa::KindString));
    ASSERT_TRUE(fa::writeValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("audio/mpeg"),
                               QStringLiteral("tavrino.desktop;otherplayer.desktop;"), fa::KindString));
    ASSERT_TRUE(fa::writeValue(Mimeapps(), QStringLiteral("Removed Associations"), QStringLiteral("ignored"),
                               QStringLiteral("x"), 7));
    EXPECT_EQ(ReadBytes(Mimeapps()), QByteArray("# chosen by the user\n"
                                                "[Default Applications]\n"
                                                "text/plain=editor.desktop;\n"
                                                "audio/mpeg=tavrino.desktop;otherplayer.desktop;\n"
                                                "audio/flac=tavrino.desktop;\n"
                                                "\n"
                                                "[Added Associations]\n"
                                                "video/mp4=videoplayer.desktop;\n"
                                                "\n"
                                                "[Removed Associations]\n"));

    const QString fresh = data + QStringLiteral("/new/folder/file.desktop");
    ASSERT_TRUE(fa::writeValue(fresh, QStringLiteral("Desktop Entry"), QStringLiteral("Terminal"), false, fa::KindBoolean));
    EXPECT_EQ(ReadBytes(fresh), QByteArray("[Desktop Entry]\nTerminal=false\n"));
}

TEST_F(Prefixes, ADefaultWrittenForTheFlacRowKeepsEveryOtherLineByteForByte)
{
    // What other programs wrote is theirs: text that is not UTF-8, CR LF line ends, a last line
    // without its line end, and other programs' names in the list the player joins.
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"not UTF-8",
         "[Default Applications]\nx-bad/utf8=caf\xff\xe9.desktop\n",
         "[Default Applications]\nx-bad/utf8=caf\xff\xe9.desktop\naudio/flac=tavrino.desktop;\n"},
        {"CR LF",
         "[Default Applications]\r\ntext/plain=editor.desktop;\r\n\r\n[Added Associations]\r\nvideo/mp4=v.desktop;\r\n",
         "[Default Applications]\r\ntext/plain=editor.desktop;\r\naudio/flac=tavrino.desktop;\r\n\r\n"
         "[Added Associations]\r\nvideo/mp4=v.desktop;\r\n"},
        {"no last line end",
         "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\nvideo/mp4=v.desktop;",
         "[Default Applications]\ntext/plain=editor.desktop;\naudio/flac=tavrino.desktop;\n\n"
         "[Added Associations]\nvideo/mp4=v.desktop;"},
        {"a byte order mark before the defaults group",
         "\xEF\xBB\xBF[Default Applications]\naudio/mpeg=vlc.desktop;\n",
         "\xEF\xBB\xBF[Default Applications]\naudio/mpeg=vlc.desktop;\naudio/flac=tavrino.desktop;\n"},
        {"another program's name in the list",
         "[Default Applications]\naudio/flac=caf\xff\xe9.desktop; \xe9t\xe9.desktop\n",
         "[Default Applications]\naudio/flac=tavrino.desktop;caf\xff\xe9.desktop;\xe9t\xe9.desktop;\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MimeappsAfterTheFlacRow(c.before), c.after) << c.name;
}

TEST_F(Prefixes, EveryRepeatedDefaultsGroupNamesThePlayerFirst)
{
    // Readers of a file that repeats the group differ on which one counts: some take the first
    // line they meet, others let the later group win. Each group that names the type names the
    // player first; a group that is silent on it stays so, keeping the others' order for them.
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"the later group names another player, the first is silent",
         "[Default Applications]\ntext/plain=editor.desktop;\n\n[Default Applications]\naudio/flac=otherplayer.desktop;\n",
         "[Default Applications]\ntext/plain=editor.desktop;\n\n"
         "[Default Applications]\naudio/flac=tavrino.desktop;otherplayer.desktop;\n"},
        {"the first group names another player, the later is silent",
         "[Default Applications]\naudio/flac=otherplayer.desktop;\n\n[Added Associations]\naudio/flac=x.desktop;\n\n"
         "[Default Applications]\ntext/plain=editor.desktop;\n",
         "[Default Applications]\naudio/flac=tavrino.desktop;otherplayer.desktop;\n\n"
         "[Added Associations]\naudio/flac=x.desktop;\n\n"
         "[Default Applications]\ntext/plain=editor.desktop;\n"},
        {"both groups name another player",
         "[Default Applications]\naudio/flac=a.desktop;otherplayer.desktop;\n[Default Applications]\n"
         "audio/flac=otherplayer.desktop;\n",
         "[Default Applications]\naudio/flac=tavrino.desktop;a.desktop;otherplayer.desktop;\n[Default Applications]\n"
         "audio/flac=tavrino.desktop;otherplayer.desktop;\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MimeappsAfterTheFlacRow(c.before), c.after) << c.name;
        EXPECT_EQ(fa::readValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("audio/flac")),
                  QStringLiteral("tavrino.desktop;otherplayer.desktop;"))
            << c.name << ": the group that holds the other player's line answers";
    }
}

TEST_F(Prefixes, AFailedValueWriteLeavesTheFileAsItWas)
{
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    EXPECT_FALSE(fa::writeValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("n"),
                                QStringLiteral("not a number"), fa::KindInteger));
    EXPECT_EQ(ReadBytes(Mimeapps()), OthersMimeapps);

    // A folder where the file should be, and a file where a folder should be.
    QDir().mkpath(config + QStringLiteral("/folder.list"));
    EXPECT_FALSE(fa::writeValue(config + QStringLiteral("/folder.list"), QStringLiteral("G"), QStringLiteral("k"),
                                QStringLiteral("v"), fa::KindString));
    EXPECT_FALSE(fa::writeValue(Mimeapps() + QStringLiteral("/below"), QStringLiteral("G"), QStringLiteral("k"),
                                QStringLiteral("v"), fa::KindString));
    EXPECT_EQ(ReadBytes(Mimeapps()), OthersMimeapps);
}

TEST(DefaultApplications, ThePlayerComesFirstAndOthersStayInTheirOrder)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "tavrino.desktop;"},
        {"otherplayer.desktop;", "tavrino.desktop;otherplayer.desktop;"},
        {"a.desktop;tavrino.desktop;b.desktop", "tavrino.desktop;a.desktop;b.desktop;"},
        {"tavrino.desktop;", "tavrino.desktop;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fa::withFirst(QByteArray(c.before), QByteArray("tavrino.desktop")), QByteArray(c.after))
            << c.before;
    EXPECT_EQ(fa::withItem(QStringLiteral("audio/mpeg;"), QStringLiteral("audio/mpeg")), QStringLiteral("audio/mpeg;"));
    EXPECT_EQ(fa::withItem(QStringLiteral("audio/mpeg"), QStringLiteral("audio/flac")),
              QStringLiteral("audio/mpeg;audio/flac;"));
}

TEST(ExecLine, TheProgramPathSurvivesQuotingAndAFileManagerGetsItBack)
{
    const struct {
        const char* path;
        const char* quoted;
    } cases[] = {
        {"/opt/tavrino/tavrino", "/opt/tavrino/tavrino"},
        {"/opt/Tavrino Files/tavrino", "\"/opt/Tavrino Files/tavrino\""},
        {"/opt/it's/tavrino", "\"/opt/it's/tavrino\""},
        {"/o\"p$t`\\/tavrino", "\"/o\\\"p\\$t\\`\\\\/tavrino\""},
        {"/opt/100%/tavrino", "/opt/100%%/tavrino"},
    };
    const QString file = QStringLiteral("/music/a \"b\" 'c' %f.mp3");
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        const QString command = fa::quoteExecArgument(path) + QStringLiteral(" %f");
        EXPECT_EQ(fa::quoteExecArgument(path), QString::fromUtf8(c.quoted));
        // Through the desktop file's own string escaping and back, as a reader sees it.
        const QString stored = platform::KeyFile::unescape(platform::KeyFile::escape(command));
        EXPECT_EQ(ExpandExec(stored, file), (QStringList{path, file})) << c.path;
    }
}

TEST_F(Prefixes, AnOwnTypeIsDeclaredGivenToThePlayerAndWrittenTheSameWayAgain)
{
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    const QString picture = Picture("picture bytes");
    const QString command = QStringLiteral("/opt/tavrino/tavrino %f");
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".orv3"), QStringLiteral("Orv3Playlist"),
                                 QStringLiteral("Tavrino Playlist"), command, picture, false));

    const QString package = QString::fromUtf8(ReadBytes(Package()));
    EXPECT_TRUE(package.contains(QStringLiteral("<mime-type type=\"application/x-orv3playlist\">")));
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.orv3\"/>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<comment>Tavrino Playlist</comment>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<icon name=\"application-x-orv3playlist\"/>")));
    EXPECT_TRUE(package.contains(QStringLiteral("<sub-class-of type=\"text/plain\"/>")));
    EXPECT_EQ(ReadBytes(data + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-orv3playlist.png")),
              QByteArray("picture bytes"));
    EXPECT_EQ(fa::readValue(DesktopEntry(), QStringLiteral("Desktop Entry"), QStringLiteral("Exec")), command);
    EXPECT_EQ(fa::readValue(DesktopEntry(), QStringLiteral("Desktop Entry"), QStringLiteral("MimeType")),
              QStringLiteral("application/x-orv3playlist;"));
    EXPECT_EQ(fa::readValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("application/x-orv3playlist")),
              QStringLiteral("tavrino.desktop;"));

    const QByteArray entry = ReadBytes(DesktopEntry());
    const QByteArray defaults = ReadBytes(Mimeapps());
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".orv3"), QStringLiteral("Orv3Playlist"),
                                 QStringLiteral("Tavrino Playlist"), command, picture, false));
    EXPECT_EQ(ReadBytes(DesktopEntry()), entry);
    EXPECT_EQ(ReadBytes(Mimeapps()), defaults);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(Package())).count(QStringLiteral("<mime-type ")), 1);
    EXPECT_TRUE(defaults.contains("text/plain=editor.desktop;\n"));
    EXPECT_TRUE(defaults.contains("[Added Associations]\nvideo/mp4=videoplayer.desktop;\n"));
}

TEST_F(Prefixes, ADamagedPackageOfThePlayersIsStartedAfresh)
{
    ASSERT_TRUE(WriteBytes(Package(), "<mime-info><mime-type type=\"application/x-orv3skin\"><glob"));
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".orv3r"), QStringLiteral("Orv3PlaylistRadio"),
                                 QStringLiteral("Tavrino Radio Playlist"), QStringLiteral("/t/tavrino %f"), Picture("p"),
                                 false));
    const QString package = QString::fromUtf8(ReadBytes(Package()));
    EXPECT_EQ(package.count(QStringLiteral("<mime-type ")), 1);
    EXPECT_TRUE(package.contains(QStringLiteral("<glob pattern=\"*.orv3r\"/>")));
}

TEST_F(Prefixes, ACommonTypeKeepsTheDesktopsDescriptionAndPutsThePlayerFirst)
{
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".mp3"), QStringLiteral("OrV3MP3Music"), QStringLiteral("MP3 Music"),
                                 QStringLiteral("/t/tavrino %f"), Picture("p"), false));
    EXPECT_FALSE(QFileInfo::exists(Package())) << "no package redefines a type the desktop already describes";
    EXPECT_EQ(fa::readValue(Mimeapps(), QStringLiteral("Default Applications"), QStringLiteral("audio/mpeg")),
              QStringLiteral("tavrino.desktop;otherplayer.desktop;"));
}

TEST_F(Prefixes, WithoutWriteAccessNothingIsWrittenForTheTypeAndTheCallerLearnsIt)
{
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    ASSERT_TRUE(WriteBytes(data, "a file where the data folder should be"));
    EXPECT_FALSE(RegisterFileType(QStringLiteral(".ssk"), QStringLiteral("Orv3Skin"), QStringLiteral("Tavrino Skin"),
                                  QStringLiteral("/t/tavrino %f"), Picture("p"), true));
    EXPECT_EQ(ReadBytes(Mimeapps()), OthersMimeapps);

    // The entry is written but the defaults cannot be: the call fails at that step.
    QFile::remove(data);
    QDir(config).removeRecursively();
    ASSERT_TRUE(WriteBytes(config, "a file where the configuration folder should be"));
    EXPECT_FALSE(RegisterFileType(QStringLiteral(".ssk"), QStringLiteral("Orv3Skin"), QStringLiteral("Tavrino Skin"),
                                  QStringLiteral("/t/tavrino %f"), Picture("p"), true));
    EXPECT_TRUE(QFileInfo::exists(DesktopEntry()));
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/mime/application"))) << "no notice after a failure";
}

TEST_F(Prefixes, TheNoticeRebuildsTheMimeAndDesktopDatabases)
{
    ASSERT_TRUE(RegisterFileType(QStringLiteral(".ssk"), QStringLiteral("Orv3Skin"), QStringLiteral("Tavrino Skin"),
                                 QStringLiteral("/t/tavrino %f"), Picture("p"), true));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/mime/application/x-orv3skin.xml")));
    EXPECT_TRUE(ReadBytes(data + QStringLiteral("/mime/globs2")).contains("application/x-orv3skin:*.ssk"));
    EXPECT_TRUE(ReadBytes(data + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains("application/x-orv3skin=tavrino.desktop;"));
}

TEST(Targets, RootWritesForEveryUserAnyoneElseForThemselvesAndTheVariablesMoveEither)
{
    const struct {
        const char* name;
        fa::PrefixSources sources;
        const char* data;
        const char* config;
    } cases[] = {
        {"root", {true, "", "", "/home/u/.data", "/home/u/.cfg", "/root"}, "/usr/local/share", "/etc/xdg"},
        {"a user", {false, "", "", "/home/u/.data", "/home/u/.cfg", "/home/u"}, "/home/u/.data", "/home/u/.cfg"},
        {"a user without the XDG variables", {false, "", "", "", "", "/home/u"}, "/home/u/.local/share", "/home/u/.config"},
        {"relative XDG variables are ignored", {false, "", "", "data", "cfg/", "/home/u"}, "/home/u/.local/share",
         "/home/u/.config"},
        {"the variables move a user's", {false, "/t/share/", "/t/xdg", "/home/u/.data", "", "/home/u"}, "/t/share", "/t/xdg"},
        {"the variables move root's", {true, "/t/share", "/t/xdg", "", "", "/root"}, "/t/share", "/t/xdg"},
        {"one variable moves one", {true, "", "/t/xdg", "", "", "/root"}, "/usr/local/share", "/t/xdg"},
    };
    for (const auto& c : cases) {
        const fa::Prefixes chosen = fa::Prefixes::choose(c.sources);
        EXPECT_EQ(chosen.data, QString::fromUtf8(c.data)) << c.name;
        EXPECT_EQ(chosen.config, QString::fromUtf8(c.config)) << c.name;
    }
}

namespace {

// A file of another user's, readable by that user alone, that root must never change.
struct Victim {
    QString path;
    QByteArray bytes;
    struct stat before {};

    Victim(const QString& at, const QByteArray& content) : path(at), bytes(content)
    {
        EXPECT_TRUE(WriteBytes(path, bytes));
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
        ::lstat(QFile::encodeName(path).constData(), &before);
    }
    void ExpectUntouched(const char* name) const
    {
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0) << name;
        EXPECT_EQ(ReadBytes(path), bytes) << name;
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_uid, 65534u) << name;
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
    }
};

bool IsLinkTo(const QString& link, const QString& target)
{
    return QFileInfo(link).isSymLink() && QFileInfo(link).symLinkTarget() == target;
}

}  // namespace

TEST_F(Prefixes, RootNeitherWritesNorReadsThroughALinkAtATargetOrOnTheWayToIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the rule is root's";
    const QString elsewhere = dir_.path() + QStringLiteral("/elsewhere");
    const QString secret = elsewhere + QStringLiteral("/secret");
    const QString icon = QStringLiteral("/48x48/mimetypes/application-x-orv3playlist.png");
    const struct {
        const char* name;
        QString link;    // planted, pointing at `target`
        QString target;  // the other user's file, or a folder holding it
        QString victim;  // the other user's file
    } cases[] = {
        {"mimeapps.list", Mimeapps(), secret, secret},
        {"the desktop entry", DesktopEntry(), secret, secret},
        {"the MIME package", Package(), secret, secret},
        {"an icon", data + QStringLiteral("/icons/hicolor") + icon, secret, secret},
        {"the applications folder", data + QStringLiteral("/applications"), elsewhere,
         elsewhere + QStringLiteral("/tavrino.desktop")},
        {"the packages folder", data + QStringLiteral("/mime/packages"), elsewhere,
         elsewhere + QStringLiteral("/tavrino.xml")},
        {"the icon theme's folder", data + QStringLiteral("/icons/hicolor"), elsewhere, elsewhere + icon},
    };
    for (const auto& c : cases) {
        QDir(data).removeRecursively();
        QDir(config).removeRecursively();
        QDir(elsewhere).removeRecursively();
        const Victim victim(c.victim, "[Default Applications]\naudio/flac=secret.desktop;\nprivate=words\n");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
        ASSERT_TRUE(QFile::link(c.target, c.link)) << c.name;

        EXPECT_FALSE(RegisterFileType(QStringLiteral(".orv3"), QStringLiteral("Orv3Playlist"),
                                      QStringLiteral("Tavrino Playlist"), QStringLiteral("/t/tavrino %f"),
                                      Picture("picture"), false))
            << c.name;
        victim.ExpectUntouched(c.name);
        EXPECT_TRUE(IsLinkTo(c.link, c.target)) << c.name << ": the link stays as it was";
        EXPECT_EQ(LinkedTargets({QStringLiteral("application/x-orv3playlist")}), QStringList{c.link}) << c.name;
        // Nothing root wrote holds what only the other user could read.
        QDirIterator written(dir_.path(), QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (written.hasNext()) {
            const QString file = written.next();
            if (file != victim.path) {
                EXPECT_FALSE(ReadBytes(file).contains("private=words")) << c.name << ": " << file.toStdString();
            }
        }
    }
}

TEST_F(Prefixes, RootKeepsAnExistingFilesOwnerAndModeAndMakesNewOnesEveryUserCanRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_TRUE(WriteBytes(Mimeapps(), OthersMimeapps));
    const QByteArray mimeapps = QFile::encodeName(Mimeapps());
    ASSERT_EQ(::chown(mimeapps.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(mimeapps.constData(), 0640), 0);
    struct stat before {};
    ::stat(mimeapps.constData(), &before);

    const mode_t umask = ::umask(077);  // root's own, which must not reach the shared files
    const bool registered = RegisterFileType(QStringLiteral(".orv3"), QStringLiteral("Orv3Playlist"),
                                             QStringLiteral("Tavrino Playlist"), QStringLiteral("/t/tavrino %f"),
                                             Picture("picture"), false);
    ::umask(umask);
    ASSERT_TRUE(registered);

    struct stat after {};
    ::stat(mimeapps.constData(), &after);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced by a new file renamed over it";
    EXPECT_EQ(after.st_uid, 65534u);
    EXPECT_EQ(after.st_gid, 65534u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_TRUE(ReadBytes(Mimeapps()).contains("application/x-orv3playlist=tavrino.desktop;\n"));

    for (const QString& made : {DesktopEntry(), Package(),
                                data + QStringLiteral("/icons/hicolor/48x48/mimetypes/application-x-orv3playlist.png")}) {
        struct stat file {};
        ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &file), 0) << made.toStdString();
        EXPECT_EQ(file.st_uid, 0u) << made.toStdString();
        EXPECT_EQ(file.st_mode & 07777, 0644u) << made.toStdString();
        struct stat folder {};
        ::stat(QFile::encodeName(QFileInfo(made).path()).constData(), &folder);
        EXPECT_EQ(folder.st_mode & 07777, 0755u) << made.toStdString();
    }
    EXPECT_TRUE(QDir(QFileInfo(DesktopEntry()).path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
}

TEST(Rights, TheAdministratorIsTheEffectiveRootUser)
{
    EXPECT_EQ(IsUserAdmin(), ::geteuid() == 0);
    EXPECT_EQ(IsUserInLocalGroup(DOMAIN_ALIAS_RID_ADMINS), ::geteuid() == 0);
    EXPECT_TRUE(IsUserInLocalGroup(DOMAIN_ALIAS_RID_USERS));
    EXPECT_FALSE(IsUserInLocalGroup(546));
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
