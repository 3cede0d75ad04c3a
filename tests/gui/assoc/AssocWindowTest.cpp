// The association tool's window: its command line, the rows each button writes, the done state,
// a row that fails partway, and the setup button.
#include "assoc/RightsMessage.h"
#include "assoc/TavrinoAdmPrinc.h"
#include "common/OrvUtil3Assoc.h"
#include "platform/FileAssociations.h"
#include "platform/FileNameCodec.h"

#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace fa = platform::FileAssociations;

namespace {

// The Portuguese caption, which a window started without arguments uses. It holds UTF-8 bytes, so
// it goes through QString::fromUtf8 before it is compared with a recorded box.
constexpr char ErrorTitle[] = "Sem permissão para gravar a associação";

// Tests build a window, press its buttons by code and then compare what was collected: rows in the
// three lists, message boxes in `dialogs->asked`. Both collections last for a whole test, so a
// test that loops over cases and counts or looks at the front entry has to clear them first.
class AssocWindow : public ::testing::Test {
protected:
    // Runs before any window of the test exists, so a box opened while a window is built or shown
    // is recorded too. Only the address is kept here; TearDown ends its use through uninstall()
    // and deletes nothing itself.
    void SetUp() override { dialogs = &ScriptedDialogs::install(); }
    void TearDown() override { ScriptedDialogs::uninstall(); }

    // A window whose rows are only recorded.
    std::unique_ptr<Ttavrinoadmx> Recording(const QStringList& arguments, const QString& folder = QStringLiteral("/opt/tavrino"))
    {
        auto window = std::make_unique<Ttavrinoadmx>(arguments, folder);
        // The lambda holds the fixture's `this`, so the window must not outlive the test; the
        // callers keep it in a local unique_ptr. Returning true reports each row as written, which
        // lets a button press run through all its rows and set its done flag without touching the
        // desktop's files.
        window->setRowRegistrar([this](const FileTypeRow& row, const QString& command, const QString& icon) {
            written << QString::fromUtf8(row.extension);
            commands << command;
            icons << icon;
            return true;
        });
        return window;
    }

    ScriptedDialogs* dialogs = nullptr;
    // The three lists grow together, one entry per row, so equal indexes mean the same row until
    // one of them is cleared alone.
    QStringList written;
    QStringList commands;
    QStringList icons;
};

}  // namespace

// The cases fix two rules. The language word counts in any letter case and in first or second
// place, while the setup word is expected to work only as the first argument: {"/setup", "En"}
// gives English with setup, but {"EN", "/SETUP"} gives English without it.
TEST_F(AssocWindow, TheCommandLineChoosesTheLanguageAndSetupMode)
{
    const struct {
        QStringList arguments;
        bool english;
        bool setup;
    } cases[] = {
        {{}, false, false},
        {{"pt-br"}, false, false},
        {{"en"}, true, false},
        {{"EN"}, true, false},
        {{"/SETUP"}, false, true},
        {{"/setup", "En"}, true, true},
        {{"EN", "/SETUP"}, true, false},
        {{"pt-br", "en"}, true, false},
    };
    for (const auto& c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        Ttavrinoadmx window(c.arguments, QStringLiteral("/opt/tavrino"));
        // The window is never shown here, so isVisible() would be false in every case.
        // isVisibleTo() tells whether the button would appear once its window does.
        EXPECT_EQ(window.btCancelaSetup->isVisibleTo(&window), c.setup) << label;
        if (c.english) {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavrino administrative configuration")) << label;
            EXPECT_EQ(window.Button2->text(), QStringLiteral("Song files (.mp3, .aac, .m4a, .wav, .ogg, .flac and .wma)"));
            EXPECT_EQ(window.btCancelaSetup->text(), QStringLiteral("Don't do this"));
            EXPECT_EQ(window.labelrodaradm->text(), QStringLiteral("NO PERMISSION TO WRITE IN THE ASSOCIATION FOLDERS!"));
            EXPECT_EQ(window.DoneCaption, QStringLiteral("Done"));
        } else {
            EXPECT_EQ(window.windowTitle(), QStringLiteral("Configuração administrativa do Orv Tavrino")) << label;
            EXPECT_EQ(window.Button1->text(), QStringLiteral("Playlists (.orv3, .orv3r, .pls, .m3u) e skins (.ssk)"));
            EXPECT_EQ(window.btCancelaSetup->text(), QStringLiteral("Continuar sem fazer isso"));
            EXPECT_EQ(window.DoneCaption, QStringLiteral("Pronto"));
        }
    }
}

TEST_F(AssocWindow, TheWindowAndItsControlsSitWhereTheyWereDrawn)
{
    // Setup mode is needed for the overlap check further down, since childAt() passes over hidden
    // children.
    Ttavrinoadmx window({QStringLiteral("/SETUP")}, QStringLiteral("/opt/tavrino"));
    EXPECT_EQ(window.size(), QSize(404, 276));
    EXPECT_EQ(window.Button1->geometry(), QRect(18, 89, 364, 25));
    EXPECT_EQ(window.Button2->geometry(), QRect(18, 120, 364, 25));
    EXPECT_EQ(window.btCancelaSetup->geometry(), QRect(208, 167, 174, 25));
    EXPECT_EQ(window.labelrodaradm->geometry(), QRect(18, 172, 358, 13));
    EXPECT_TRUE(window.labelrodaradm->font().bold());
    // Shown explicitly, so that both controls compete for the tested point whatever the rights of
    // the user who runs the test.
    window.labelrodaradm->show();
    // The point (300, 178) lies in both rectangles: the button covers x 208 to 381 and y 167 to
    // 191, the label x 18 to 375 and y 172 to 184. The answer therefore depends on the stacking
    // order alone.
    EXPECT_EQ(window.childAt(300, 178), window.btCancelaSetup) << "the setup button covers the warning where they meet";
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(AssocWindow, TheLineAboveTheButtonsShowsItsWholeTextInBothLanguages)
{
    for (const QStringList& arguments : {QStringList(), QStringList{QStringLiteral("EN")}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        Ttavrinoadmx window(arguments, QStringLiteral("/opt/tavrino"));
        const QLabel* label = window.Label3;
        // A size hint larger than the fixed geometry would mean cut-off text, so a longer
        // translation fails here.
        EXPECT_LE(label->sizeHint().width(), label->width());
        EXPECT_LE(label->sizeHint().height(), label->height());
        EXPECT_TRUE(window.rect().contains(label->geometry()));
        EXPECT_FALSE(label->geometry().intersects(window.Button1->geometry()));
    }
}

TEST_F(AssocWindow, TheTextsSpeakOfThisDesktopInTheWindowsLanguageAndFitTheirPlaces)
{
    const struct {
        QStringList arguments;
        const char* fileManager;
        const char* title;
    } cases[] = {
        {{}, "gerenciador de arquivos", "Sem permissão para gravar a associação"},
        {{"en"}, "file manager", "No permission to write the association"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The recorder outlives each window of the loop. Without this the second case would count
        // two boxes and find the Portuguese one in front.
        dialogs->asked.clear();
        auto window = Recording(c.arguments);
        EXPECT_TRUE(window->Label1->text().contains(QString::fromUtf8(c.fileManager)));
        // This text runs over several lines, so its height is measured at the label's given width;
        // the warning below it is checked by its width.
        EXPECT_LE(window->Label1->heightForWidth(window->Label1->width()), window->Label1->height());
        EXPECT_LE(window->labelrodaradm->sizeHint().width(), window->labelrodaradm->width());
        // Opens the box directly, so the test needs neither a failing row nor a particular user.
        window->MostraErroAdm();
        ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
        const ScriptedDialogs::Asked& box = dialogs->asked.front();
        EXPECT_EQ(box.caption, QString::fromUtf8(c.title));
        // Some of the words lack their first letter so that they match with a capital or a small
        // one: "dministrador" is found in both "Administrador" and "administrador".
        for (const QString& text :
             {window->Label1->text(), window->Label2->text(), window->labelrodaradm->text(), box.text, box.caption})
            for (const char* windowsWord :
                 {"Windows", "Executar como", "SHIFT", "UAC", "ADMINISTRA", "dministrador", "dministrator"})
                EXPECT_FALSE(text.contains(QString::fromUtf8(windowsWord))) << text.toStdString();
    }
}

// Needs no window or recorder, because rightsMessage() gets the language, the root state and the
// refused links as arguments. Both user kinds can so be tested whoever runs the program.
TEST(RightsBox, AUserIsToldOfSudoForEveryUserRootOfRunningAsTheUserAndRefusedLinksAreNamed)
{
    const QStringList links{QStringLiteral("/etc/xdg/mimeapps.list"), QStringLiteral("/usr/local/share/applications")};
    const struct {
        bool english;
        bool root;
        QStringList links;
        const char* title;
        const char* advice;     // what the box advises
        // For the cases without links this is the advice meant for the other kind of user; for
        // those with links it is the other language's wording, which catches a mixed-up
        // translation.
        const char* notAdvice;  // what it must not
    } cases[] = {
        {false, false, {}, "Sem permissão para gravar a associação", "rode-o com sudo", "sem sudo."},
        {true, false, {}, "No permission to write the association", "run it with sudo", "without sudo."},
        {false, true, {}, "Sem permissão para gravar a associação", "rode o programa como esse usuário, sem sudo",
         "rode-o com sudo"},
        {true, true, {}, "No permission to write the association", "run the program as that user, without sudo",
         "run it with sudo"},
        {false, true, links, "Sem permissão para gravar a associação", "link simbólico", "symbolic link"},
        {true, true, links, "No permission to write the association", "symbolic link", "link simbólico"},
    };
    for (const auto& c : cases) {
        const RightsMessage message = rightsMessage(c.english, c.root, c.links);
        // Reads as three numbers: "112" is English, root, two links.
        const std::string label = std::to_string(c.english) + std::to_string(c.root) + std::to_string(c.links.size());
        EXPECT_EQ(message.title, QString::fromUtf8(c.title)) << label;
        EXPECT_TRUE(message.text.contains(QString::fromUtf8(c.advice))) << label << message.text.toStdString();
        EXPECT_FALSE(message.text.contains(QString::fromUtf8(c.notAdvice))) << label << message.text.toStdString();
        // Goes over the outer list and not the case's own, so cases without links also prove that
        // neither path is mentioned.
        for (const QString& link : links)
            EXPECT_EQ(message.text.contains(link), !c.links.isEmpty()) << label;
    }
}

TEST_F(AssocWindow, EachButtonWritesItsRowsInOrderWithOneOpenCommand)
{
    // The space in the folder name shows that the command puts the program's path in quotes.
    auto window = Recording({}, QStringLiteral("/opt/Tavrino Files"));
    window->Button1->click();
    EXPECT_EQ(written, (QStringList{".orv3", ".orv3r", ".pls", ".m3u", ".ssk"}));
    // Only this list is emptied. `commands` and `icons` keep the five rows of the first button,
    // which the indexes below count on.
    written.clear();
    window->Button2->click();
    EXPECT_EQ(written, (QStringList{".mp3", ".mp1", ".mp2", ".aac", ".wma", ".aif", ".aiff", ".wav", ".wave", ".ogg",
                                    ".flac", ".m4a"}));
    EXPECT_EQ(commands.front(), QStringLiteral("\"/opt/Tavrino Files/tavrino\" %f"));
    // The filter keeps the entries that contain the expected command; an equal count means that
    // none of the 17 rows got another one.
    EXPECT_EQ(commands.filter(QStringLiteral("\"/opt/Tavrino Files/tavrino\" %f")).size(), commands.size());
    // Indexes 0 to 4 are the playlist and skin rows, so 5 is the first music row.
    EXPECT_EQ(icons.at(5), QStringLiteral("/opt/Tavrino Files/icmp3.png")) << "the .mp3 row's icon";
    EXPECT_EQ(window->PlayerExePath, QStringLiteral("/opt/Tavrino Files/tavrino"));
    EXPECT_EQ(dialogs->asked.size(), 0u);
}

// Every press succeeds here, as the recording registrar accepts all rows. What varies is whether
// both groups were covered: {1, 1} is two successes of one group and must not count as done.
TEST_F(AssocWindow, DoneComesAfterBothButtonsInEitherOrderAndNotFromOneTwice)
{
    const struct {
        std::vector<int> presses;
        bool done;
    } cases[] = {
        {{2, 1}, true},
        {{1, 2}, true},
        {{1, 1}, false},
        {{2, 2}, false},
    };
    for (const auto& c : cases) {
        auto window = Recording({"/SETUP", "en"});
        for (int press : c.presses)
            (press == 1 ? window->Button1 : window->Button2)->click();
        // Compared with `c.done` instead of expected to be true, so the unfinished cases also
        // check that the button has not changed early.
        EXPECT_EQ(window->btCancelaSetup->text() == QStringLiteral("Done"), c.done);
        EXPECT_EQ(window->btCancelaSetup->isDefault(), c.done);
        EXPECT_EQ(window->btCancelaSetup->font().bold(), c.done);
        EXPECT_TRUE(window->btCancelaSetup->isVisibleTo(window.get()));
    }
    // The caption changes without setup mode as well; only the button's visibility differs.
    auto normal = Recording({"pt-br"});
    normal->Button1->click();
    normal->Button2->click();
    EXPECT_EQ(normal->btCancelaSetup->text(), QStringLiteral("Pronto"));
    EXPECT_FALSE(normal->btCancelaSetup->isVisibleTo(normal.get())) << "outside setup mode the done state shows nothing";
}

// The registrar passes the first two rows on to the real RegisterFileType() and refuses the third,
// so the test can read back from disk what a partial run leaves.
TEST_F(AssocWindow, AFailingThirdMusicRowStopsThereAndLeavesTheFirstTwoWritten)
{
    QTemporaryDir prefixes;
    const QString data = prefixes.path() + QStringLiteral("/share");
    const QString config = prefixes.path() + QStringLiteral("/etc/xdg");
    // Both prefixes point into the temporary folder before any row is written, which keeps the
    // real registration away from the system's own folders. They are unset at the end so later
    // tests do not inherit them.
    qputenv(fa::DataPrefixVariable, data.toLocal8Bit());
    qputenv(fa::ConfigPrefixVariable, config.toLocal8Bit());
    QDir().mkpath(config);
    QFile others(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(others.open(QIODevice::WriteOnly));
    // A default that belongs to another program and has to survive the rewriting of the same file.
    others.write("[Default Applications]\ntext/plain=editor.desktop;\n");
    others.close();

    Ttavrinoadmx window({}, QStringLiteral("/opt/tavrino"));
    QStringList attempted;
    window.setRowRegistrar([&](const FileTypeRow& row, const QString& command, const QString& icon) {
        attempted << QString::fromUtf8(row.extension);
        // The row was appended just above, so size 3 means that this is the third one, .mp2.
        if (attempted.size() == 3)
            return false;  // the write of this row is refused
        return RegisterFileType(QString::fromUtf8(row.extension), QString::fromUtf8(row.progId),
                                QString::fromUtf8(row.description), command, icon, false);
    });
    // The window must be on screen first, or the later check that a failure leaves it open would
    // prove nothing.
    window.show();
    window.Button2->click();

    // Nine of the button's twelve rows are never tried: the first refusal ends the run.
    EXPECT_EQ(attempted, (QStringList{".mp3", ".mp1", ".mp2"}));
    EXPECT_FALSE(window.MusicAssociated);
    ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 1u);
    EXPECT_EQ(dialogs->asked.front().caption, QString::fromUtf8(ErrorTitle));
    EXPECT_EQ(dialogs->asked.front().flags, platform::MB_ICONERROR);
    EXPECT_TRUE(window.isVisible());
    const QString defaults = config + QStringLiteral("/mimeapps.list");
    EXPECT_EQ(fa::readValue(defaults, QStringLiteral("Default Applications"), QStringLiteral("audio/mpeg")),
              QStringLiteral("tavrino.desktop;"));
    // The .aac row would have been the fourth, so its type has no entry at all, which readValue()
    // reports as nullopt.
    EXPECT_EQ(fa::readValue(defaults, QStringLiteral("Default Applications"), QStringLiteral("audio/aac")), std::nullopt);
    EXPECT_EQ(fa::readValue(defaults, QStringLiteral("Default Applications"), QStringLiteral("text/plain")),
              QStringLiteral("editor.desktop;"));

    // A second press writes the rows again and can succeed.
    window.setRowRegistrar([](const FileTypeRow&, const QString&, const QString&) { return true; });
    window.Button2->click();
    EXPECT_TRUE(window.MusicAssociated);
    qunsetenv(fa::DataPrefixVariable);
    qunsetenv(fa::ConfigPrefixVariable);
}

// A percent sign or a name that is not valid UTF-8 rules the folder out, while spaces, quotes and
// a dollar sign do not. The refusal comes before the first row: the registrar is not called and
// neither done flag is set.
TEST_F(AssocWindow, APlayerTheDesktopCannotStartIsAssociatedWithNothingAndTheBoxSaysWhy)
{
    const struct {
        const char* folder;
        QStringList arguments;
        const char* title;  // nothing: no box, the rows are written
    } cases[] = {
        {"/opt/pct100%", {}, "O Tavrino não pode ser associado a partir desta pasta"},
        {"/opt/50% off", {"en"}, "Tavrino cannot be associated from this folder"},
        {"/opt/m\xfasica", {"en"}, "Tavrino cannot be associated from this folder"},  // a Latin-1 name
        {"/opt/Tavrino's \"Player\" $1", {"en"}, nullptr},
    };
    for (const auto& c : cases) {
        dialogs->asked.clear();
        written.clear();
        // Goes through the codec because one folder holds the single byte 0xFA, which is not valid
        // UTF-8; QString::fromUtf8 would replace it and lose the original name.
        const QString folder = platform::decodeFileName(c.folder);
        auto window = Recording(c.arguments, folder);
        window->Button2->click();
        window->Button1->click();
        if (!c.title) {
            EXPECT_TRUE(dialogs->asked.empty()) << c.folder;
            // Five rows from the first button and twelve from the second.
            EXPECT_EQ(written.size(), 17) << c.folder;
            EXPECT_TRUE(window->MusicAssociated && window->PlaylistsAssociated) << c.folder;
            continue;
        }
        EXPECT_TRUE(written.empty()) << c.folder << ": nothing is written for it";
        EXPECT_FALSE(window->MusicAssociated || window->PlaylistsAssociated) << c.folder;
        ASSERT_EQ(dialogs->count(ScriptedDialogs::Asked::Kind::MessageBox), 2u) << c.folder << ": one box per button";
        for (const ScriptedDialogs::Asked& box : dialogs->asked) {
            EXPECT_EQ(box.caption, QString::fromUtf8(c.title)) << c.folder;
            EXPECT_EQ(box.flags, platform::MB_ICONERROR);
            // The box carries the display form of the path, as the decoded name may hold units
            // that are not meant to be shown.
            EXPECT_TRUE(box.text.contains(platform::displayFileName(folder) + QStringLiteral("/tavrino")))
                << box.text.toStdString();
        }
    }
}

TEST_F(AssocWindow, AnAdministratorSeesNoWarningAndNoBox)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the administrator is root";
    auto window = Recording({"en"});
    window->show();
    // Runs the event loop for a moment, so a warning or box that is only queued by showing the
    // window would have appeared before the checks.
    QTest::qWait(50);
    EXPECT_FALSE(window->labelrodaradm->isVisible());
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(AssocWindow, TheSetupButtonEndsTheToolAndAnswersEscOnlyWhileItIsThere)
{
    auto plain = Recording({"en"});
    plain->show();
    // In normal mode the setup button is hidden, so the key must leave the window open.
    QTest::keyClick(plain.get(), Qt::Key_Escape);
    EXPECT_TRUE(plain->isVisible()) << "Esc has no button to press outside setup mode";

    // Esc while it reads "Don't do this"; Enter once it is the default button reading "Done".
    const struct {
        bool done;
        Qt::Key key;
    } cases[] = {{false, Qt::Key_Escape}, {true, Qt::Key_Return}};
    for (const auto& c : cases) {
        auto setup = Recording({"/SETUP", "en"});
        setup->show();
        if (c.done) {
            // Both groups are needed: only then does the button become the default one that Return
            // presses.
            setup->Button1->click();
            setup->Button2->click();
        }
        // The key has to arrive while exec() is running, since a request to quit made before the
        // loop starts would be lost. The zero timer fires in the loop's first round.
        QTimer::singleShot(0, setup.get(), [&] { QTest::keyClick(setup.get(), c.key); });
        // Tied to `setup`, so the timer is dropped with the window at the end of its case and
        // cannot stop the next one. Code 99 tells this forced end from the tool's own exit with 0.
        QTimer::singleShot(5000, setup.get(), [] { QCoreApplication::exit(99); });  // a tool that does not end
        EXPECT_EQ(QCoreApplication::exec(), 0) << (c.done ? "Enter" : "Esc");
    }
}
