// The tool run by a user without rights on the folders it is pointed at: the warning label, the
// error box when the window first shows, an error box for each refused button, nothing written,
// and other programs' defaults untouched.
#include "platform/FileAssociations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace fa = platform::FileAssociations;

namespace {

// As root, the test makes a data and a configuration folder that the tool's user can read but not
// change, then runs the window peer once under another user id through setpriv. Two environment
// variables point the tool at these folders. The peer's output is checked in two passes: the TEXT
// lines for their wording, then the remaining lines as one exact sequence. Last, the folders are
// read again to show that the run left nothing behind.
constexpr char Nobody[] = "65534";
// The line the peer prints for a box's title; the box's text follows on a TEXT line of its own.
const QString ErrorBox = QStringLiteral("BOX No permission to write the association");

const QByteArray OthersMimeapps = "[Default Applications]\n"
                                  "text/plain=editor.desktop;\n"
                                  "audio/mpeg=otherplayer.desktop;\n";

}  // namespace

TEST(WithoutRights, TheToolWarnsRefusesEachButtonAndLeavesEverythingAsItWas)
{
    // Only root can switch to another user id, and here root also has to own the folders the tool
    // is refused.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the tool as another user";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv is not installed";

    // System folders: root's, readable by everyone.
    QTemporaryDir dir;
    // Others may enter and read, but get no right to write. Without this the other user could not
    // reach the folders at all, and the test would not be about writing.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString data = dir.path() + QStringLiteral("/share");
    const QString config = dir.path() + QStringLiteral("/etc/xdg");
    QDir().mkpath(data + QStringLiteral("/applications"));
    QDir().mkpath(config);
    QFile mimeapps(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    mimeapps.write(OthersMimeapps);
    // Closing flushes the list to disk before the tool starts.
    mimeapps.close();

    QProcess tool;
    // The environment is inherited here, so the XDG variables of whoever runs the tests are taken
    // out below; they would lead the tool to that person's folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The home is root's as well, so the tool's user cannot write there either.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.insert(QString::fromLatin1(fa::DataPrefixVariable), data);
    env.insert(QString::fromLatin1(fa::ConfigPrefixVariable), config);
    tool.setProcessEnvironment(env);
    const QString peer = QCoreApplication::applicationDirPath() + QStringLiteral("/e2e_assoc_window_peer");
    // --clear-groups drops root's supplementary groups, which could otherwise still grant rights.
    tool.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(Nobody), QStringLiteral("--regid=%1").arg(Nobody),
                                           QStringLiteral("--clear-groups"), QStringLiteral("--"), peer,
                                           QStringLiteral("/SETUP"), QStringLiteral("en")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // A user is told of the association of their own, and of sudo for every user's.
    const QStringList texts = lines.filter(QRegularExpression(QStringLiteral("^TEXT ")));
    // With no TEXT line at all the loop below would check nothing and pass.
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts)
        EXPECT_TRUE(text.contains(QStringLiteral("for you alone")) && text.contains(QStringLiteral("run it with sudo")))
            << text.toStdString();
    // Taken out so that the exact comparison depends only on the order of the steps and the box
    // titles.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("TEXT ")); });
    // Four boxes in all: one at the first showing, one for each button, and one when the window is
    // shown again.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("LABEL 1 NO PERMISSION TO WRITE IN THE ASSOCIATION FOLDERS!"),
                         ErrorBox,  // once, when the window first shows
                         QStringLiteral("SHOWN"),
                         QStringLiteral("MUSIC 0"),
                         ErrorBox,
                         QStringLiteral("PLAYLISTS 0"),
                         ErrorBox,
                         QStringLiteral("SHOWN AGAIN"),
                         ErrorBox,
                     }));
    // Opened anew, to read what is on disk after the run.
    QFile after(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), OthersMimeapps);
    EXPECT_EQ(QDir(data + QStringLiteral("/applications")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    // The folder was not there before, so its absence shows that the tool did not begin to
    // register a type.
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/mime")));
}

int main(int argc, char** argv)
{
    // Needed before the tests run: the path of the peer comes from the application's own folder.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
