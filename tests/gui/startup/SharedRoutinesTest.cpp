// The shared routines: entries, times, folders, list reordering, the input dialog, the block.
#include "common/OrvUtil3.h"
#include "platform/InputDialogWindow.h"
#include "platform/ListBox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

TEST(IsURL, OnlyTheThreeStreamPrefixesCountInAnyLetterCase)
{
    const struct {
        const char* text;
        bool stream;
    } cases[] = {
        {"http://radio.example/live", true},
        {"HtTp://radio.example/live", true},
        {"FTP://host/file.mp3", true},
        {"mms://host/stream", true},
        {"http://", true},
        {"http:/", false},
        {"https://radio.example/live", false},
        {" http://radio.example/live", false},
        {"rtsp://host/stream", false},
        {"/home/ana/http://x.mp3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsURL(QString::fromUtf8(c.text)), c.stream) << c.text;
}

TEST(GetDisplayName, FoldersAndStreamsStayWholeFilesShowTheirName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        QString entry;
        QString shown;
    } cases[] = {
        {QStringLiteral("/music/a b.mp3"), QStringLiteral("a b.mp3")},
        {folder.path(), folder.path()},
        {QStringLiteral("http://radio.example/a/b.mp3"), QStringLiteral("http://radio.example/a/b.mp3")},
        // A colon is an ordinary character of a file name here.
        {QStringLiteral("/music/live: part 1.mp3"), QStringLiteral("live: part 1.mp3")},
        {QStringLiteral("rtsp://host/x.mp3"), QStringLiteral("x.mp3")},
        {QStringLiteral("song.ogg"), QStringLiteral("song.ogg")},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDisplayName(c.entry), c.shown) << c.entry.toStdString();
}

TEST(FormatSeconds, MinutesAndSecondsPaddedHoursNot)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},     {59, "00:59"},       {60, "01:00"},        {3599, "59:59"},
        {3600, "1:00:00"}, {36000, "10:00:00"}, {360000, "100:00:00"}, {3725, "1:02:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(ConfigFolder, IsCreatedBelowTheDataHomeOnFirstUse)
{
    QTemporaryDir home;
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QString folder = GetConfigFolder();
    EXPECT_EQ(folder, home.path() + QStringLiteral("/OrV3/"));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(GetConfigFile(), folder + QStringLiteral("orv3config.orv"));
    qputenv("XDG_DATA_HOME", saved);
}

TEST(BuildNumber, IsTheOneTheBuildCompiledIn)
{
    EXPECT_EQ(GetBuildNumber(), QStringLiteral(TAVRINO_BUILD_NUMBER));
}

TEST(ListReordering, RemoveDuplicatesSortsAndKeepsOneOfEachText)
{
    platform::ListBox box;
    box.Items().setItems({"b", "A", "a", "B", "c"});
    box.SetItemIndex(2);
    RemoveDuplicates(box);
    ASSERT_EQ(box.Count(), 3);
    EXPECT_EQ(box.Items().at(0).toLower(), "a");
    EXPECT_EQ(box.Items().at(1).toLower(), "b");
    EXPECT_EQ(box.Items().at(2), "c");
    EXPECT_EQ(box.ItemIndex(), -1);
}

TEST(ListReordering, ShuffleKeepsEveryItem)
{
    platform::ListBox box;
    ShuffleListBox(box);
    EXPECT_EQ(box.Count(), 0);
    box.Items().setItems({"only"});
    ShuffleListBox(box);
    EXPECT_EQ(box.Items().items(), QStringList{"only"});

    QStringList items;
    for (int i = 0; i < 200; ++i)
        items << QString::number(i);
    box.Items().setItems(items);
    ShuffleListBox(box);
    QStringList shuffled = box.Items().items();
    EXPECT_NE(shuffled, items) << "200 items coming back in order is all but impossible";
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(shuffled, items);
}

TEST(CommandLineBlock, EachArgumentEndsInAZeroAndOneMoreZeroEndsTheBlock)
{
    EXPECT_EQ(BuildCommandLineBlock({}), QByteArray(1, '\0'));
    const QByteArray block = BuildCommandLineBlock({"/m/a.mp3", "/d/b c.orv3"});
    EXPECT_EQ(block.size(), 8 + 11 + 3);
    EXPECT_EQ(block, QByteArray("/m/a.mp3\0/d/b c.orv3\0\0", 22));
}

namespace {

// Runs `act` once the dialog is up, then returns what the dialog answered.
bool RunInputDialog(QString& value, const std::function<void(platform::InputDialogWindow&)>& act)
{
    platform::InputDialogWindow dialog(nullptr, "Caption", "Prompt", value);
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.text();
    return true;
}

}  // namespace

TEST(InputDialog, OkAnswersTheTextEscapeKeepsTheValue)
{
    QString value = "start";
    EXPECT_FALSE(RunInputDialog(value, [](auto& d) { QTest::keyClick(&d, Qt::Key_Escape); }));
    EXPECT_EQ(value, "start");

    EXPECT_FALSE(RunInputDialog(value, [](auto& d) { d.close(); }));
    EXPECT_EQ(value, "start");

    EXPECT_TRUE(RunInputDialog(value, [](auto& d) {
        d.edit()->clear();
        d.okButton()->click();
    }));
    EXPECT_EQ(value, "");

    value = "x";
    EXPECT_TRUE(RunInputDialog(value, [](auto& d) {
        QTest::keyClicks(d.edit(), "typed");  // the whole text was selected, so typing replaces it
        QTest::keyClick(d.edit(), Qt::Key_Return);
    }));
    EXPECT_EQ(value, "typed");
}

TEST(InputDialog, LaysItsControlsOutInDialogUnits)
{
    platform::InputDialogWindow dialog(nullptr, "Caption", "Prompt", "v");
    EXPECT_EQ(dialog.edit()->maxLength(), 255);
    EXPECT_EQ(dialog.okButton()->x(), 8);
    EXPECT_EQ(dialog.okButton()->y(), dialog.edit()->geometry().bottom() + 1 + 15);
    EXPECT_EQ(dialog.height(), dialog.cancelButton()->geometry().bottom() + 1 + 13);
    EXPECT_EQ(dialog.cancelButton()->text(), "Cancelar");
    EXPECT_TRUE(dialog.okButton()->isDefault());
}
