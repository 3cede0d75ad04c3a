// Closing saves every list it can, runs every step, and says once what it could not save.
#include "ConfigFolderFixture.h"

#include "audio/Audio.h"
#include "platform/ListBox.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>
#include <tuple>

#include <sys/stat.h>

namespace {

using Shutdown = ConfigFolderFixture;

struct SavedList {
    const char* file;
    std::optional<WindowHarness::Page> page;  // none: the search suggestions
};

const SavedList SavedLists[] = {
    {"playlist.orv3", WindowHarness::Page::Music},
    {"webradio.orv3r", WindowHarness::Page::Radios},
    {"favoritos.orv3", WindowHarness::Page::Favourites},
    {"pastas.txt", WindowHarness::Page::Folders},
    {"procura.txt", std::nullopt},
};

void addTo(const WindowHarness& harness, const SavedList& list, const QString& entry)
{
    if (list.page)
        harness.list(*list.page).Items().add(entry);
    else
        harness.component<QComboBox>("procura")->addItem(entry);
}

std::size_t messageBoxes(const ScriptedDialogs& dialogs)
{
    return dialogs.count(ScriptedDialogs::Asked::Kind::MessageBox);
}

}  // namespace

// Whichever list cannot be written, and however, the others are written and one message names it.
TEST_F(Shutdown, EachListIsSavedOnItsOwnAndTheOneThatFailedIsNamedOnce)
{
    enum class Way { ReadOnly, FolderInItsPlace };
    for (const SavedList& failing : SavedLists) {
        for (Way way : {Way::ReadOnly, Way::FolderInItsPlace}) {
            SCOPED_TRACE(std::string(failing.file) + (way == Way::ReadOnly ? " read-only" : " a folder"));
            TearDown();
            clear();
            SetUp();
            open();
            for (const SavedList& list : SavedLists)
                addTo(harness, list, QStringLiteral("/m/%1.mp3").arg(QString::fromLatin1(list.file)));
            // The file turns unwritable while the player runs.
            if (way == Way::ReadOnly) {
                writeFile(failing.file, "old\r\n");
                QFile::setPermissions(path(failing.file), QFileDevice::ReadOwner);
            } else {
                QDir().mkdir(path(failing.file));
            }
            close();
            for (const SavedList& list : SavedLists) {
                if (&list == &failing)
                    continue;
                EXPECT_TRUE(readFile(list.file).contains(QStringLiteral("/m/%1.mp3").arg(list.file).toUtf8()))
                    << list.file;
            }
            EXPECT_TRUE(QFile::exists(path("orv3config.orv")));
            ASSERT_EQ(messageBoxes(*dialogs), 1u);
            EXPECT_TRUE(dialogs->asked.front().text.contains(path(failing.file)));
            if (way == Way::ReadOnly)
                EXPECT_EQ(readFile(failing.file), QByteArray("old\r\n"));
            else
                QDir().rmdir(path(failing.file));
        }
    }
}

// The folder removed while the player ran (a clean-up, a reset by hand): the settings made it
// again at closing, but the lists before them had failed, and this run's lists were lost.
TEST_F(Shutdown, AFolderRemovedWhileRunningIsMadeAgainForEveryFile)
{
    open();
    for (const SavedList& list : SavedLists)
        addTo(harness, list, QStringLiteral("/m/%1.mp3").arg(QString::fromLatin1(list.file)));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    close();
    for (const SavedList& list : SavedLists)
        EXPECT_TRUE(readFile(list.file).contains(QStringLiteral("/m/%1.mp3").arg(list.file).toUtf8())) << list.file;
    EXPECT_TRUE(QFile::exists(path("orv3config.orv")));
    EXPECT_EQ(messageBoxes(*dialogs), 0u);
}

// The session ending, or a signal to end: nobody may be there to answer a message box.
TEST_F(Shutdown, WhenNobodyMayAnswerTheFailureGoesToStandardError)
{
    for (void (*end)(Tfrorv3&) : {+[](Tfrorv3& w) { w.WMQueryEndSession(); }, +[](Tfrorv3& w) { w.FechaPorSinal(); }}) {
        TearDown();
        clear();
        SetUp();
        open();
        harness.list(WindowHarness::Page::Music).Items().add(QStringLiteral("/m/a.mp3"));
        QDir().mkdir(path("playlist.orv3"));
        end(*window);
        testing::internal::CaptureStderr();
        close();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path("playlist.orv3").toStdString()), std::string::npos) << said;
        EXPECT_EQ(messageBoxes(*dialogs), 0u);
    }
}

// The settings file failing no longer skips the release of the audio library, nor the lists.
TEST_F(Shutdown, EveryStepRunsWhenTheSettingsCannotBeWritten)
{
    writeFile("orv3config.orv", "[orv3]\r\nvolume=40\r\n");
    QFile::setPermissions(path("orv3config.orv"), QFileDevice::ReadOwner);
    open();
    EXPECT_EQ(window->PosicaoVolume(), 40);
    harness.list(WindowHarness::Page::Music).Items().add(QStringLiteral("/m/a.mp3"));
    ASSERT_NE(audio::GetVolume(), -1.0f);
    close();
    EXPECT_EQ(readFile("playlist.orv3"), QByteArray("/m/a.mp3\r\n"));
    EXPECT_EQ(audio::GetVolume(), -1.0f) << "the audio library was not released";
    EXPECT_EQ(audio::ErrorGetCode(), audio::ERROR_INIT);
    ASSERT_EQ(messageBoxes(*dialogs), 1u);
    EXPECT_TRUE(dialogs->asked.front().text.contains(path("orv3config.orv")));
}

// A stored file the player did not write as it stands: reported once, and left as it is.
TEST_F(Shutdown, DamagedFileIsReportedOnceAndLeftUntouched)
{
    struct Damage {
        const char* name;
        void (*make)(const QString& path);
    } const damages[] = {
        {"text after a zero byte",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray("/m/a.mp3\r\n\0/m/b.mp3\r\n", 21));
         }},
        // Read whole, it ended the program at start-up.
        {"far larger than any list (sparse)",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(1) << 40));
         }},
    };
    // What would change if the file were written over.
    const auto fingerprint = [](const QString& path) {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return std::tuple(info.st_ino, info.st_size, file.read(4096));
    };
    for (const Damage& damage : damages) {
        for (const char* file : {"playlist.orv3", "webradio.orv3r", "favoritos.orv3", "pastas.txt", "procura.txt",
                                 "orv3config.orv"}) {
            SCOPED_TRACE(std::string(file) + ": " + damage.name);
            TearDown();
            clear();
            SetUp();
            damage.make(path(file));
            const auto before = fingerprint(path(file));
            open();
            ASSERT_EQ(messageBoxes(*dialogs), 1u);
            EXPECT_TRUE(dialogs->asked.front().text.contains(path(file)));
            for (const SavedList& list : SavedLists)
                addTo(harness, list, QStringLiteral("/m/new.mp3"));
            close();
            EXPECT_EQ(fingerprint(path(file)), before);
            EXPECT_EQ(messageBoxes(*dialogs), 1u);
        }
    }
}

class FreshAccount : public Shutdown {
protected:
    void SetUp() override
    {
        saved_ = qgetenv("XDG_DATA_HOME");
        Shutdown::SetUp();
    }
    void TearDown() override
    {
        Shutdown::TearDown();
        qputenv("XDG_DATA_HOME", saved_);
    }
    QByteArray saved_;
};

TEST_F(FreshAccount, ConfigFolderIsMadeWithItsParentsForTheOwnerOnly)
{
    QTemporaryDir home;
    const QString dataHome = home.filePath(QStringLiteral(".local/share"));
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    open();
    harness.list(WindowHarness::Page::Music).Items().add(QStringLiteral("/m/a.mp3"));
    close();
    EXPECT_EQ(messageBoxes(*dialogs), 0u);
    QFile list(dataHome + QStringLiteral("/OrV3/playlist.orv3"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll(), QByteArray("/m/a.mp3\r\n"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dataHome + QStringLiteral("/OrV3")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(FreshAccount, ConfigFolderThatCannotBeMadeIsReportedOnce)
{
    QTemporaryDir home;
    const QString blocker = home.filePath(QStringLiteral("file"));
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/share")).toUtf8());
    open();
    ASSERT_EQ(messageBoxes(*dialogs), 1u);
    EXPECT_TRUE(dialogs->asked.front().text.contains(blocker + QStringLiteral("/share/OrV3")));
    harness.list(WindowHarness::Page::Music).Items().add(QStringLiteral("/m/a.mp3"));
    close();
    EXPECT_EQ(messageBoxes(*dialogs), 1u) << "closing says nothing more of it";
}
