// The error panel: heading, time lines, entries, closing, compact mode and copying.
#include "MainWindowFixture.h"

#include "player/texts/Texts.h"
#include "player/window/WindowLook.h"

#include <QAction>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTime>

namespace {

// Feeds entries to the main window through Loga and reads the error panel back as plain text,
// split into lines. Each entry takes a blank line, a time line and its own text, under a single
// heading. Since the clock differs from run to run, logAndCheckTime checks a real stamp once
// against the time around the call, and masked swaps stamps for a fixed pattern so that whole
// lists can be compared. The menu commands and the compact mode then act on this same list.
class ErrorList : public MainWindowFixture {
protected:
    QStringList lines() const { return harness.errorListText().split(QLatin1Char('\n')); }
    QPlainTextEdit& panel() const { return *harness.component<QPlainTextEdit>("memolog"); }

    // Adds an entry and checks its time line against the clock around the call.
    void logAndCheckTime(const QString& text)
    {
        // The two clock readings must enclose the call, because the stamp is expected to lie
        // between them.
        const QTime before = QTime::currentTime();
        window->Loga(text);
        const QTime after = QTime::currentTime();
        const QStringList all = lines();
        // Counts back from the end to the newest time line. The second entry of the first test has
        // three text lines and makes nine lines in all, so its time line is at 9 - 3 - 1 = 5. An
        // index out of range gives an empty string, which fails the match below.
        const qsizetype textLines = text.count(QStringLiteral("\r\n")) + 1;
        const QString timeLine = all.value(all.size() - textLines - 1);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^----- (\\d\\d:\\d\\d:\\d\\d) -----$")).match(timeLine);
        ASSERT_TRUE(match.hasMatch()) << timeLine.toStdString();
        const QTime stamp = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss"));
        EXPECT_GE(stamp.secsTo(after), 0);
        // The stamp has whole seconds only, so the earlier reading is cut to its second:
        // 10:00:05.700 becomes 10:00:05, and a stamp of 10:00:05 is not too early.
        EXPECT_LE(stamp.secsTo(before.addMSecs(-before.msec())), 0);
    }

    // Compared literally: the question marks are plain characters, not wildcards.
    static QString timeLinePattern() { return QStringLiteral("----- ??:??:?? -----"); }

    // The panel's lines with every time line masked.
    QStringList masked() const
    {
        QStringList all = lines();
        for (QString& line : all)
            line.replace(QRegularExpression(QStringLiteral("^----- \\d\\d:\\d\\d:\\d\\d -----$")), timeLinePattern());
        return all;
    }
};

TEST_F(ErrorList, FirstAndSecondEntry)
{
    logAndCheckTime(QStringLiteral("primeiro"));
    EXPECT_EQ(masked(), QStringList({QStringLiteral("Lista de erros"), QString(), timeLinePattern(),
                                     QStringLiteral("primeiro")}));
    EXPECT_TRUE(harness.errorListShown());

    // The text's CRLF breaks must come out as separate lines with no carriage return left on them.
    logAndCheckTime(QStringLiteral("Não foi possível tocar o arquivo:\r\n/m/a.mp3\r\nPulando para próxima música."));
    EXPECT_EQ(masked(), QStringList({QStringLiteral("Lista de erros"), QString(), timeLinePattern(),
                                     QStringLiteral("primeiro"), QString(), timeLinePattern(),
                                     QStringLiteral("Não foi possível tocar o arquivo:"), QStringLiteral("/m/a.mp3"),
                                     QStringLiteral("Pulando para próxima música.")}));
    // The newest entry is the one in view.
    EXPECT_TRUE(panel().textCursor().atEnd());
}

TEST_F(ErrorList, EitherCloseCommandEmptiesAndTheNextEntryStartsWithTheHeading)
{
    for (const char* close : {"Fecharpaineldeerros1", "Fecharquadrodeerros1"}) {
        window->Loga(QStringLiteral("um"));
        window->Loga(QStringLiteral("dois"));
        harness.chooseMenuItem(close);
        EXPECT_FALSE(harness.errorListShown());
        EXPECT_TRUE(harness.errorListText().isEmpty());
        window->Loga(QStringLiteral("três"));
        EXPECT_EQ(masked(), QStringList({QStringLiteral("Lista de erros"), QString(), timeLinePattern(),
                                         QStringLiteral("três")}));
        // Empties the list again, so the second command does not start with the entry left by the
        // first.
        harness.chooseMenuItem(close);
    }
}

TEST_F(ErrorList, CompactModeCollectsWithoutShowingUntilTheNextEntryInNormalMode)
{
    window->Loga(QStringLiteral("visível"));
    window->look().TrocaModo(1);
    window->Loga(QStringLiteral("escondido"));
    EXPECT_FALSE(harness.errorListShown());
    EXPECT_EQ(masked(), QStringList({QStringLiteral("Lista de erros"), QString(), timeLinePattern(),
                                     QStringLiteral("visível"), QString(), timeLinePattern(),
                                     QStringLiteral("escondido")}));
    window->look().TrocaModo(0);
    // Returning to normal mode does not open the panel by itself; the next entry does.
    EXPECT_FALSE(harness.errorListShown());
    window->Loga(QStringLiteral("de novo"));
    EXPECT_TRUE(harness.errorListShown());
    // One heading plus three entries of three lines each (blank, time, text) makes 10, so the
    // entry logged in compact mode is still there.
    EXPECT_EQ(masked().size(), 10);
}

TEST_F(ErrorList, PanelKeepsItsColoursUnderSkinsAndCopiesEverything)
{
    EXPECT_EQ(panel().property("tag").toInt(), 9999);
    EXPECT_EQ(panel().palette().color(QPalette::Base), QColor(0xFF, 0, 0));
    EXPECT_EQ(panel().palette().color(QPalette::Text), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(panel().isReadOnly());
    EXPECT_EQ(panel().height(), 98);

    window->Loga(QStringLiteral("um"));
    window->Loga(QStringLiteral("dois"));
    harness.chooseMenuItem("Copiarmensagemdeerro1");
    EXPECT_EQ(QApplication::clipboard()->text(), harness.errorListText());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Lista de erros\n")));
    // Copying leaves the whole text selected. Only the sizes are compared, because selectedText
    // gives line breaks as U+2029 instead of a newline, still one character each.
    EXPECT_EQ(panel().textCursor().selectedText().size(), harness.errorListText().size());
}

}  // namespace
