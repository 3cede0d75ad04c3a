// The About box, the video player's page and the options dialog with the association tool.
#include "MainWindowFixture.h"

#include "SkinFixture.h"

#include "player/settings/UnitOpcoes.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

namespace {

// Drives the About box, the link to the video player's page and the options dialog from the main
// window's menu items, with a scripted dialog service standing in for the user. openOptions hooks
// a callback into that service, so the checks a test passes in run while the options dialog is
// open; afterwards lastDialog shows whether the dialog was destroyed. The association tool is
// replaced by a shell script that leaves its arguments in a file, which toolArguments waits for
// and reads. Tests that depend on the language set the flag Ingles before they open anything.
class AboutAndOptions : public SkinnedWindow {
protected:
    // Opens the options dialog from its menu item; `act` runs while it is open.
    void openOptions(const std::function<void(Tfrmopcoes&)>& act)
    {
        // The callback holds act by reference, so it is valid only during this call; that is why
        // it is reset to nullptr once the menu command returns.
        dialogs.whileOpen = [&](const ScriptedDialogs::Asked& asked) {
            // A message box raised while the options dialog is open is not a modal dialog of this
            // kind, so it leaves here and act does not run for it.
            if (asked.kind != ScriptedDialogs::Asked::Kind::ModalDialog)
                return;
            auto* options = qobject_cast<Tfrmopcoes*>(asked.dialog);
            // A failed ASSERT returns from this lambda only. The test goes on, but act does not
            // run on a null dialog.
            ASSERT_NE(options, nullptr);
            // QPointer turns null by itself when the dialog is destroyed, so it can be asked about
            // later without touching freed memory.
            lastDialog = options;
            act(*options);
        };
        harness.chooseMenuItem("Configuraesdoprograma1");
        dialogs.whileOpen = nullptr;
        EXPECT_GT(dialogs.count(ScriptedDialogs::Asked::Kind::ModalDialog), 0u) << "shown through the dialogs service";
    }

    // A stand-in for the association tool: it writes its arguments, one a line, beside itself.
    QString installStandInTool() const
    {
        // The script writes to a temporary name and then renames it within the same folder. A
        // reader that waits for "arguments" to exist therefore finds the finished file and not a
        // half-written one. With the single argument en the file holds "en" and a newline.
        const QString tool = program.write(QStringLiteral("tavrinoadm"),
                                           "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                                           "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments\"\n");
        // A file written as plain text has no execute permission, and without it the script could
        // not be started.
        QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return tool;
    }
    // The script runs as a process of its own and may finish after the click has returned, hence
    // the wait. If the file does not appear or cannot be opened the result is an empty array,
    // which matches no expected argument.
    QByteArray toolArguments() const
    {
        QFile file(program.path(QStringLiteral("arguments")));
        return waitFor([&] { return file.exists(); }) && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QPointer<Tfrmopcoes> lastDialog;
};

TEST_F(AboutAndOptions, AboutBoxIsPortugueseInBothLanguages)
{
    for (bool english : {false, true}) {
        Ingles = english;
        // Forgets the box of the previous language, so that the count of one and index 0 below
        // refer to this round.
        dialogs.asked.clear();
        harness.chooseMenuItem("Sobre1");
        ASSERT_EQ(dialogs.asked.size(), 1u);
        const ScriptedDialogs::Asked& box = dialogs.asked[0];
        EXPECT_EQ(box.caption, QStringLiteral("Sobre o Tavrino"));
        EXPECT_EQ(box.flags, platform::MB_ICONINFORMATION);
        const QStringList lines = box.text.split(QStringLiteral("\r\n"));
        // Eleven pieces mean ten line breaks. Pieces 9 and 10 are both empty because the text ends
        // in two line breaks after the sentence in piece 8; dropping one of them would give ten
        // pieces.
        ASSERT_EQ(lines.size(), 11);
        EXPECT_EQ(lines[0], QStringLiteral("Orv Tavrino 0.1-dev-preview (compilação ") + GetBuildNumber() + QStringLiteral(")"));
        EXPECT_EQ(lines[1], QStringLiteral("Compilado em 2010-02-20"));
        EXPECT_TRUE(lines[6].startsWith(QStringLiteral("Tavrino é um player em desenvolvimento por ")));
        EXPECT_TRUE(lines[8].endsWith(QStringLiteral("para seus outros programas :)")));
        for (int empty : {5, 7, 9, 10})
            EXPECT_TRUE(lines[empty].isEmpty()) << empty;
    }
}

class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(AboutAndOptions, TheVideoPlayerPageOpensInTheBrowser)
{
    UrlCatcher catcher;
    // Takes over https addresses for the length of the command, so no browser starts. An address
    // with another scheme would not reach the catcher, so the count of one below also proves the
    // scheme.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    harness.chooseMenuItem("VdeosExperimenteoTavrinoMP1");
    // Removed before the first ASSERT, which could leave the test early; the handler would then
    // point at a catcher that no longer exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    const QUrl page = catcher.opened[0];
    EXPECT_EQ(page.host(), EnderecoWeb());
    EXPECT_EQ(page.path(), QStringLiteral("/"));
    EXPECT_EQ(page.query(), QStringLiteral("download=mediaplayer"));
}

TEST_F(AboutAndOptions, TheDialogInBothLanguagesStartsTheToolWithItsArgument)
{
    installStandInTool();
    struct Case {
        bool english;
        QString caption, tab, button, cancel;
        QByteArray argument;
    };
    const Case cases[] = {
        {false, QStringLiteral("Opções"), QStringLiteral("Associação de arquivos"),
         QStringLiteral("Associar o Tavrino aos arquivos de música"), QStringLiteral("Cancelar"), "pt-br\n"},
        {true, QStringLiteral("Options"), QStringLiteral("File association"),
         QStringLiteral("Associate Tavrino to music files"), QStringLiteral("Cancel"), "en\n"},
    };
    for (const Case& c : cases) {
        Ingles = c.english;
        // Without this the second round would find the first round's file at once and read "pt-br"
        // where "en" is expected.
        QFile::remove(program.path(QStringLiteral("arguments")));
        openOptions([&](Tfrmopcoes& options) {
            EXPECT_EQ(options.windowTitle(), c.caption);
            EXPECT_EQ(options.abasop->tabText(0), c.tab);
            EXPECT_EQ(options.btassocplaylist->text(), c.button);
            EXPECT_EQ(options.Button2->text(), c.cancel);
            EXPECT_EQ(options.Button1->text(), QStringLiteral("OK"));
            EXPECT_EQ(options.size(), QSize(345, 489));
            EXPECT_TRUE(options.Label1->text().startsWith(c.english ? QStringLiteral("Associating Tavrino")
                                                                    : QStringLiteral("Associar o Tavrino")));
            options.btassocplaylist->click();
        });
        EXPECT_EQ(toolArguments(), c.argument);
        EXPECT_TRUE(lastDialog.isNull()) << "the dialog lives only while it is shown";
        // With the script in place the click must not raise the box that reports a missing tool.
        EXPECT_EQ(dialogs.count(ScriptedDialogs::Asked::Kind::MessageBox), 0u);
    }
}

// The player runs on a Linux desktop: its texts speak of the file manager, of the user's own
// association and of sudo for every user, and of its own audio library.
TEST_F(AboutAndOptions, TheTextsSpeakOfThisDesktopInBothLanguages)
{
    const QStringList otherSystems = {"Windows", "UAC", "Vista", "SHIFT", "Iniciar", "Start menu", "Executar como",
                                      "Run as", "Bass.dll", "BASS", "Explorer"};
    // Matches parts of words and ignores case, so a longer word that merely contains "bass" or
    // "start menu" fails as well.
    const auto expectNoneOf = [&](const QString& text) {
        for (const QString& word : otherSystems)
            EXPECT_FALSE(text.contains(word, Qt::CaseInsensitive)) << word.toStdString() << " in " << text.toStdString();
    };
    struct Case {
        bool english;
        QString fileManager;
    };
    for (const Case& c : {Case{false, QStringLiteral("gerenciador de arquivos")}, Case{true, QStringLiteral("file manager")}}) {
        SCOPED_TRACE(c.english ? "English" : "Portuguese");
        Ingles = c.english;
        // The English round also goes through the window's own menu item, so the folder item's
        // text at the end is read after that command as well as with the flag set.
        if (c.english)
            harness.chooseMenuItem("English1");
        openOptions([&](Tfrmopcoes& options) {
            for (QLabel* label : {options.Label1, options.Label3, options.Label2})
                expectNoneOf(label->text());
            EXPECT_TRUE(options.Label1->text().contains(c.fileManager));
            for (const char* word : {"sudo", "tavrinoadm"})
                EXPECT_TRUE(options.Label2->text().contains(QString::fromLatin1(word))) << word;
        });
        harness.chooseMenuItem("Sobre1");
        // The list is not cleared between rounds; the last entry is the About box just opened.
        ASSERT_FALSE(dialogs.asked.empty());
        expectNoneOf(dialogs.asked.back().text);
        // Portuguese in both languages, as the folder list's other items.
        EXPECT_EQ(harness.component<QAction>("AbrirnoWindowsExplorer1")->text(), QStringLiteral("Abrir no gerenciador de arquivos"));
    }
}

TEST_F(AboutAndOptions, EveryLabelShowsItsWholeTextInBothLanguages)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Portuguese");
        Ingles = english;
        openOptions([&](Tfrmopcoes& options) {
            for (QLabel* label : {options.Label1, options.Label3, options.Label2}) {
                SCOPED_TRACE(label->objectName().toStdString());
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width. If it is more than the label's height, the last lines are cut off.
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
                EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
                // Geometries are relative to the parent widget, so this comparison has a meaning
                // only while the labels and the button share one parent.
                EXPECT_FALSE(label->geometry().intersects(options.btassocplaylist->geometry()));
            }
        });
    }
}

TEST_F(AboutAndOptions, AMissingToolGivesOneBoxAndTheDialogStaysOpen)
{
    Ingles = true;
    openOptions([&](Tfrmopcoes& options) {
        // Shown explicitly, so that isVisible after the click tells whether the click closed the
        // dialog.
        options.show();
        options.btassocplaylist->click();
        EXPECT_TRUE(options.isVisible());
        // Zero means that no way out has been taken: OK would leave 1 and Cancel 2.
        EXPECT_EQ(options.result(), 0);
    });
    ASSERT_EQ(dialogs.count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
    const ScriptedDialogs::Asked& box = dialogs.asked.back();
    // The box is expected in Portuguese although the language flag is set to English.
    EXPECT_EQ(box.text, QStringLiteral("O programa de configuração não foi encontrado na pasta do Tavrino! Se for o "
                                       "caso, reinstale o programa."));
    EXPECT_EQ(box.caption, QStringLiteral("Programa não encontrado"));
    EXPECT_EQ(box.flags, platform::MB_ICONERROR);
    EXPECT_FALSE(QFile::exists(program.path(QStringLiteral("arguments"))));
}

TEST_F(AboutAndOptions, EveryWayOutEndsTheDialogAndItIsMadeAnewEachTime)
{
    struct Case {
        const char* how;
        std::function<void(Tfrmopcoes&)> leave;
        int result;
    };
    // Enter has to act as OK and give 1, while Esc and the close button have to act as Cancel and
    // give 2. The lambdas take the dialog as an argument because each round works on a new one.
    const Case cases[] = {
        {"OK", [](Tfrmopcoes& o) { o.Button1->click(); }, 1},
        {"Cancel", [](Tfrmopcoes& o) { o.Button2->click(); }, 2},
        {"Enter", [](Tfrmopcoes& o) { QTest::keyClick(&o, Qt::Key_Return); }, 1},
        {"Esc", [](Tfrmopcoes& o) { QTest::keyClick(&o, Qt::Key_Escape); }, 2},
        {"close button", [](Tfrmopcoes& o) { o.close(); }, 2},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a round in which the callback did not run fails.
        int result = -1;
        openOptions([&](Tfrmopcoes& options) {
            options.show();
            c.leave(options);
            // Copied while the dialog still exists; after openOptions returns it has been
            // destroyed.
            result = options.result();
            EXPECT_FALSE(options.isVisible()) << c.how;
        });
        EXPECT_EQ(result, c.result) << c.how;
        EXPECT_TRUE(lastDialog.isNull()) << c.how;
    }
}

TEST_F(AboutAndOptions, TheDialogWearsTheSkin)
{
    window->look().CarregaSkin(shippedSkin(QStringLiteral("dark.ssk")));
    // Switched off first, so that finding it on inside the callback shows that opening the dialog
    // turned it on.
    engine().setSkinAllForms(false);
    openOptions([&](Tfrmopcoes& options) {
        EXPECT_TRUE(engine().SkinAllForms());
        options.show();
        EXPECT_EQ(options.palette().color(QPalette::Window), skinColour(platform::SKIN_FORMCOLOR));
        options.Button1->click();
    });
}

}  // namespace


#include "AboutAndOptionsTest.moc"
