// The open and save dialogs over the dialogs service.
#include "GuiWait.h"
#include "ScriptedDialogs.h"

#include "platform/BrowseFunc.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cfenv>

namespace {

using Kind = platform::FileDialogRequest::Kind;

// Calls the open and save functions directly, without the main window, while a scripted service
// stands in for the real dialogs. The service keeps each request in asked, takes its reply from
// fileAnswers and runs whileOpen during the dialog. With no reply queued the dialog counts as
// cancelled, so tests that look only at the request or at side effects queue none. The service is
// installed for each test and removed after it.
class FileDialogs : public ::testing::Test {
protected:
    ScriptedDialogs& dialogs = ScriptedDialogs::install();
    ~FileDialogs() override { ScriptedDialogs::uninstall(); }
};

TEST_F(FileDialogs, CancelLeavesTheFileNameAsItWas)
{
    // An empty and a filled name are both tried, since a cancel must neither fill the one nor
    // clear the other.
    for (const QString& initial : {QString(), QStringLiteral("/tmp/minha lista.orv3")}) {
        QString name = initial;
        EXPECT_FALSE(ShowSaveDialog(QStringLiteral("Salvar playlist"), name, QString(),
                                    QStringLiteral("Playlists do Tavrino|*.orv3|Todos os arquivos|*"),
                                    QStringLiteral(".orv3"), nullptr));
        EXPECT_EQ(name, initial);
    }
}

TEST_F(FileDialogs, TheRequestCarriesTitleFilterFolderAndExtension)
{
    QWidget owner;
    // Longer than the request can carry: of these 300 characters 259 arrive.
    QString name = QString(300, QLatin1Char('n'));
    ShowOpenDialog(QStringLiteral("Skin"), name, QStringLiteral("/opt/skins"),
                   QStringLiteral("Arquivos HTML|*.htm|Todos os arquivos|*"), QStringLiteral(".htm"), &owner);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    const platform::FileDialogRequest& request = dialogs.asked[0].file;
    EXPECT_EQ(request.kind, Kind::Open);
    EXPECT_EQ(request.title, QStringLiteral("Skin"));
    EXPECT_EQ(request.fileName, QString(259, QLatin1Char('n')));
    EXPECT_EQ(request.initialDir, QStringLiteral("/opt/skins"));
    // The filter string alternates label and mask, split at the bars; each pair becomes one entry
    // with the mask in brackets.
    EXPECT_EQ(request.filters,
              QStringList({QStringLiteral("Arquivos HTML (*.htm)"), QStringLiteral("Todos os arquivos (*)")}));
    EXPECT_EQ(request.filterIndex, 0);
    // The caller passes the extension with its dot and the request holds it without.
    EXPECT_EQ(request.defaultExt, QStringLiteral("htm"));
    EXPECT_EQ(request.owner, &owner);
}

TEST_F(FileDialogs, ConfirmedNameGetsTheDefaultExtensionWhenTypedWithout)
{
    struct Case {
        QString chosen;
        QString extension;
        QString result;
    };
    // The extension is added only where the chosen name has none: lista becomes lista.orv3,
    // lista.txt stays as typed, and an empty extension adds nothing.
    const Case cases[] = {
        {QStringLiteral("/tmp/lista"), QStringLiteral(".orv3"), QStringLiteral("/tmp/lista.orv3")},
        {QStringLiteral("/tmp/lista.txt"), QStringLiteral(".orv3"), QStringLiteral("/tmp/lista.txt")},
        {QStringLiteral("/tmp/gravacao"), QString(), QStringLiteral("/tmp/gravacao")},
    };
    for (const Case& c : cases) {
        dialogs.fileAnswers.push_back(ScriptedDialogs::chose(c.chosen));
        // A name unlike any result, so the check shows that the confirmed choice replaced it.
        QString name = QStringLiteral("old");
        EXPECT_TRUE(ShowSaveDialog(QStringLiteral("Salvar"), name, QString(), QStringLiteral("A|*"), c.extension, nullptr));
        EXPECT_EQ(name, c.result);
        EXPECT_EQ(dialogs.asked.back().file.kind, Kind::Save);
    }
}

TEST_F(FileDialogs, FloatingPointModeIsRestoredAfterwards)
{
    std::fesetround(FE_TONEAREST);
    // Plays a dialog that disturbs the floating-point state while open: it changes the rounding
    // direction and raises an exception flag.
    dialogs.whileOpen = [](const ScriptedDialogs::Asked&) {
        std::fesetround(FE_UPWARD);
        std::feraiseexcept(FE_INEXACT);
    };
    QString name;
    ShowOpenDialog(QStringLiteral("t"), name, QString(), QStringLiteral("A|*"), QString(), nullptr);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // Covers every standard exception flag, not just the inexact one raised above.
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST_F(FileDialogs, TheWindowActiveBeforeIsActiveAgain)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    first.activateWindow();
    // Activation goes through the window system and may arrive later, so the test waits for it
    // before opening the dialog.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &first; }));
    // Moves the activation to the other window while the dialog is open; otherwise the first
    // window would simply have stayed active and the last check would prove nothing.
    dialogs.whileOpen = [&](const ScriptedDialogs::Asked&) {
        second.activateWindow();
        QApplication::setActiveWindow(&second);
    };
    QString name;
    ShowSaveDialog(QStringLiteral("t"), name, QString(), QStringLiteral("A|*"), QString(), &first);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &first; }));
}

}  // namespace
