// Window modes, the tray, transparency, always on top and the three switches.
#include "MainWindowFixture.h"

#include "ConfigFolderFixture.h"

#include "platform/ListBox.h"
#include "player/radio/WebRadio.h"
#include "player/texts/Texts.h"
#include "player/window/WindowLook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Moves the main window between normal mode (0), compact mode (1) and the tray (2), and checks its
// size, its parts and the saved mode; transparency, always on top and the on/off settings follow.
// Commands go through menu items, buttons and the tray icon, while TrocaModo and DefineAlphaBlend
// are called directly where a test needs a given state. The Modes tests work on one window that
// the fixture has ready. The ModesBetweenRuns tests write orv3config.orv, open a window and close
// it, so what they check has to pass through the settings file.
class Modes : public MainWindowFixture {
protected:
    // The parts that compact mode hides and normal mode shows again. The error panel and the
    // search results are left out because they stay hidden on the way back.
    std::vector<QWidget*> normalParts() const
    {
        std::vector<QWidget*> parts;
        for (const char* name : {"paneltopo", "Label3", "Label4", "Label5", "lista", "listaRadios", "painelRadio",
                                 "panelPastas", "status"})
            parts.push_back(harness.component<QWidget>(name));
        return parts;
    }
    bool hasMaximizeButton() const { return window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }
};

TEST_F(Modes, CompactIsAStripWithoutMaximizeAndNormalComesBackAtTheSavedSize)
{
    const QSize normal = window->size();
    auto* search = harness.component<QComboBox>("procura");
    auto* results = harness.component<platform::ListBox>("resultadoBusca");
    auto* separator = harness.component<QWidget>("separadorbusca");
    auto* errors = harness.component<QPlainTextEdit>("memolog");
    // Fills the search box, the results and the error log first. Otherwise the checks below for
    // empty and hidden parts could hold without compact mode having done anything.
    search->setEditText(QStringLiteral("beatles"));
    results->Items().add(QStringLiteral("/m/a.mp3"));
    results->show();
    separator->show();
    window->Loga(QStringLiteral("erro"));
    EXPECT_TRUE(hasMaximizeButton());

    harness.clickButton("btModo");
    EXPECT_EQ(window->size(), QSize(432, 85));
    EXPECT_FALSE(hasMaximizeButton());
    EXPECT_TRUE(window->look().ModoCompacto());
    EXPECT_EQ(window->settings().ModoJanela, 1);
    // isHidden looks at the widget's own state. isVisible would also be false for a part that
    // merely sits on a tab page not in front, and would prove nothing here.
    for (QWidget* part : normalParts())
        EXPECT_TRUE(part->isHidden()) << part->objectName().toStdString();
    EXPECT_TRUE(errors->isHidden());
    EXPECT_TRUE(results->isHidden());
    EXPECT_EQ(results->Count(), 0);
    EXPECT_TRUE(separator->isHidden());
    EXPECT_TRUE(search->currentText().isEmpty());
    EXPECT_FALSE(harness.component<QWidget>("abas")->isHidden());
    // Changing the flags of a Qt window hides it. The maximize button is such a flag, so the
    // window has to be shown again after the switch.
    EXPECT_TRUE(window->isVisible());

    harness.chooseMenuItem("Modocompacto1");  // the menu item clicks the same button
    EXPECT_EQ(window->size(), normal);
    EXPECT_TRUE(hasMaximizeButton());
    EXPECT_FALSE(window->look().ModoCompacto());
    EXPECT_EQ(window->settings().ModoJanela, 0);
    for (QWidget* part : normalParts())
        EXPECT_FALSE(part->isHidden()) << part->objectName().toStdString();
    // The error panel and the results come back with their own commands only.
    EXPECT_TRUE(errors->isHidden());
    EXPECT_TRUE(results->isHidden());
}

// The minimum applies to width and height separately: 300 by 200 comes back as 432 by 600, while
// 700 by 500 keeps its width and only grows to a height of 600.
TEST_F(Modes, NormalModeComesBackAtLeast432By600)
{
    window->resize(300, 200);
    window->look().TrocaModo(1);
    window->look().TrocaModo(0);
    EXPECT_EQ(window->size(), QSize(432, 600));
    window->resize(700, 500);
    window->look().TrocaModo(1);
    window->look().TrocaModo(0);
    EXPECT_EQ(window->size(), QSize(700, 600));
}

TEST_F(Modes, DuringARecordingTheModeSwitchesDoNothingButTheTrayStillHides)
{
    harness.setSystemTray(true);
    QTemporaryDir folder;
    // The answer to the file dialog has to be queued before the click that asks for the
    // recording's file name.
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(folder.filePath(QStringLiteral("rec.mp3"))));
    harness.clickButton("btGravarRadio");
    // Without a running recording the rest of the test would check nothing, so it stops here.
    ASSERT_TRUE(window->webRadio().recording().Gravando());
    const QSize normal = window->size();
    harness.clickButton("btModo");
    harness.chooseMenuItem("Modocompacto1");
    EXPECT_EQ(window->size(), normal);
    EXPECT_FALSE(window->look().ModoCompacto());
    // A direct call is covered too, not just the button and the menu item.
    window->look().TrocaModo(0);
    EXPECT_EQ(window->settings().ModoJanela, 0);

    harness.chooseMenuItem("Minimizarnabandeja1");
    EXPECT_FALSE(window->isVisible());
    // Starts as true, so that the false below has to come from FormCloseQuery.
    bool canClose = true;
    harness.clickTrayIcon();
    window->FormCloseQuery(canClose);  // the close button, with quitting on close off
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(window->isVisible());
    // Clicks the record button a second time while the temporary folder that holds the recording
    // still exists.
    harness.clickButton("btGravarRadio");
}

TEST_F(Modes, TheTrayKeepsTheModeAndThePlace)
{
    harness.setSystemTray(true);
    for (int mode : {0, 1}) {
        window->look().TrocaModo(mode);
        window->move(150, 120);
        // Read back instead of assuming 150, 120, since a window manager may place the window
        // elsewhere.
        const QPoint place = window->pos();
        const QSize size = window->size();
        harness.chooseMenuItem("Minimizarnabandeja1");
        EXPECT_FALSE(window->isVisible());
        // The saved mode stays 0 or 1 while the window is in the tray; the tray's own 2 is not
        // stored, so the window can return in the mode it left.
        EXPECT_EQ(window->settings().ModoJanela, mode);
        harness.chooseMenuItem("Mostrarjanela1");
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->pos(), place);
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(window->look().ModoCompacto(), mode == 1);
    }
    window->look().TrocaModo(0);

    // A second start of the program brings the window back from the tray too.
    window->look().TrocaModo(2);
    window->RestauraETrazParaFrente();
    EXPECT_TRUE(window->isVisible());

    // Starts from the music page, so that finding the radio page afterwards is the work of the
    // command.
    harness.showPage(WindowHarness::Page::Music);
    window->look().TrocaModo(2);
    harness.chooseMenuItem("IrparaabaRdios1");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(harness.pageShown(WindowHarness::Page::Radios));
}

// With no notification area there is no icon to bring a hidden window back, so mode 2 minimizes
// the window and leaves it visible to the desktop.
TEST_F(Modes, WithoutANotificationAreaTheWindowGoesToTheTaskbar)
{
    harness.setSystemTray(false);
    window->look().TrocaModo(2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    harness.clickTrayIcon();
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(Modes, TransparencyPresets)
{
    struct Case {
        const char* item;
        int value;
        bool on;
    };
    const Case cases[] = {
        {"Padro1", 200, true}, {"Muita1", 35, true}, {"Mdia1", 100, true}, {"Pouca1", 230, true}, {"Semtrasparncia1", 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        harness.chooseMenuItem(c.item);
        EXPECT_EQ(window->look().AlphaBlendValue(), c.value);
        EXPECT_EQ(window->look().AlphaBlend(), c.on);
        // The opacity is the value divided by 255, so 100 gives about 0.39. With transparency off
        // it is exactly 1.
        EXPECT_DOUBLE_EQ(window->windowOpacity(), c.on ? c.value / 255.0 : 1.0);
    }
}

TEST_F(Modes, CustomTransparencyAsksForLowValuesAndIgnoresWhatIsNoByte)
{
    struct Case {
        std::optional<QString> typed;  // nothing: Cancel
        // Empty when no confirmation is expected; then no answer is scripted.
        std::optional<int> confirmation;
        int value;  // after the command, from 180 switched on
        bool asked;
    };
    // The limit lies between 29, which asks first, and 30, which does not. Spaces around a number
    // are accepted. Numbers outside 0 to 255, fractions, words, empty text and Cancel leave the
    // value at 180 without a warning.
    const Case cases[] = {
        {QStringLiteral("29"), platform::IDYES, 29, true},
        {QStringLiteral("29"), platform::IDNO, 180, true},
        {QStringLiteral("0"), platform::IDYES, 0, true},
        {QStringLiteral("30"), std::nullopt, 30, false},
        {QStringLiteral(" 64 "), std::nullopt, 64, false},
        {QStringLiteral("255"), std::nullopt, 255, false},
        {QStringLiteral("-1"), std::nullopt, 180, false},
        {QStringLiteral("256"), std::nullopt, 180, false},
        {QStringLiteral("abc"), std::nullopt, 180, false},
        {QStringLiteral("12.5"), std::nullopt, 180, false},
        {QString(), std::nullopt, 180, false},
        {std::nullopt, std::nullopt, 180, false},
    };
    for (const Case& c : cases) {
        const std::string label = c.typed ? c.typed->toStdString() : "cancel";
        // Each case starts from 180 again, because the accepted ones before it changed the value.
        window->look().DefineAlphaBlend(180, true);
        dialogs.asked.clear();
        // Cancel is an answer without a string, which differs from OK with an empty string; both
        // are among the cases.
        dialogs.inputAnswers = {c.typed};
        if (c.confirmation)
            dialogs.messageAnswers = {*c.confirmation};
        harness.chooseMenuItem("Personalizar1");
        ASSERT_GE(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].caption, TxtTransparencia);
        EXPECT_EQ(dialogs.asked[0].text, TxtValorTransparencia);
        EXPECT_EQ(dialogs.asked[0].value, QStringLiteral("180"));
        EXPECT_EQ(dialogs.count(ScriptedDialogs::Asked::Kind::MessageBox), c.asked ? 1u : 0u) << label;
        if (c.asked) {
            EXPECT_EQ(dialogs.asked[1].text, TxtCertezaTransparencia);
            EXPECT_EQ(dialogs.asked[1].caption, TxtAviso);
            // The second button of a Yes/No box is No, so pressing Enter without reading keeps the
            // old value.
            EXPECT_EQ(dialogs.asked[1].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
        }
        EXPECT_EQ(window->look().AlphaBlendValue(), c.value) << label;
        // Transparency stays switched on even when 255 is typed, unlike the Semtrasparncia1 item,
        // which sets 255 and switches it off.
        EXPECT_TRUE(window->look().AlphaBlend()) << label;
        // Drops an answer that was not used, so it cannot answer the box of a later case.
        dialogs.messageAnswers.clear();
    }
}

TEST_F(Modes, AnInvisibleWindowIsMadeOpaqueFromTheTrayMenu)
{
    // At 0 the window itself cannot be seen, so the command has to be within reach from the tray
    // menu.
    window->look().DefineAlphaBlend(0, true);
    auto* trayMenu = harness.component<QMenu>("menupop");
    auto* opaque = harness.component<QAction>("Desativartransparncia1");
    trayMenu->popup(QPoint(0, 0));
    EXPECT_TRUE(opaque->isVisible());
    EXPECT_TRUE(harness.component<QAction>("sepTransparencia")->isVisible());
    trayMenu->hide();

    harness.chooseMenuItem("Desativartransparncia1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral(":P"));
    EXPECT_EQ(dialogs.asked[0].caption, harness.caption());
    EXPECT_EQ(dialogs.asked[0].flags, platform::MB_ICONINFORMATION);
    EXPECT_EQ(window->look().AlphaBlendValue(), 255);
    EXPECT_FALSE(window->look().AlphaBlend());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    // The menu is opened anew before the second look: the item is offered while transparency is on
    // and gone once it is off.
    trayMenu->popup(QPoint(0, 0));
    EXPECT_FALSE(opaque->isVisible());
    trayMenu->hide();
}

TEST_F(Modes, AlwaysOnTopFromTheButtonOrTheMenu)
{
    auto* button = harness.component<QAbstractButton>("btSmpNoTopo");
    harness.clickButton("btSmpNoTopo");
    EXPECT_TRUE(window->SempreNoTopo());
    EXPECT_TRUE(button->font().bold());
    // Staying on top is a window flag in Qt, and changing such flags hides the window until it is
    // shown again.
    EXPECT_TRUE(window->isVisible());
    harness.chooseMenuItem("Alternarsemprenotopo1");
    EXPECT_FALSE(window->SempreNoTopo());
    EXPECT_FALSE(button->font().bold());
}

TEST_F(Modes, TheThreeSwitches)
{
    // A pointer into the live settings, so that reading it after the toggle gives the new state.
    struct Case {
        bool* value;
        std::function<void()> toggle;
        QAction* mark;
    };
    const Case cases[] = {
        {&window->settings().IgnorarURLs, [this] { harness.chooseMenuItem("menuigurl"); },
         harness.component<QAction>("menuigurl")},
        {&window->settings().NuncaMudarDeMusica, [this] { harness.chooseMenuItem("menununcamudarmusica"); },
         harness.component<QAction>("menununcamudarmusica")},
        {&window->settings().SegundoAtual,
         [this] { QTest::mouseClick(harness.component<QLabel>("segcur"), Qt::LeftButton); }, nullptr},
        {&window->settings().SegundoAtual,
         [this] { QTest::mouseClick(harness.component<QLabel>("secmax"), Qt::LeftButton); }, nullptr},
    };
    for (const Case& c : cases) {
        // Two rounds cover both directions from whatever state the setting has, for example false,
        // true, false. They also leave it as it was, which matters for the last two cases, since
        // both labels flip the same setting.
        for (int round = 0; round < 2; ++round) {
            const bool before = *c.value;
            c.toggle();
            EXPECT_EQ(*c.value, !before);
            if (c.mark) {
                EXPECT_EQ(c.mark->isChecked(), *c.value);
            }
        }
    }
}

// No window is ready at the start: each test writes the settings file first and then calls open,
// because the window takes its mode from the file as it starts.
class ModesBetweenRuns : public ConfigFolderFixture {};

TEST_F(ModesBetweenRuns, ACompactStartGives432By600AtTheFirstSwitchBack)
{
    writeFile("orv3config.orv", "[orv3]\r\nmodo=1\r\ntema=vazio\r\n");
    open();
    EXPECT_EQ(window->size(), QSize(432, 85));
    EXPECT_TRUE(window->look().ModoCompacto());
    window->look().TrocaModo(0);
    // A window that started compact has had no normal size in this run, so it gets the minimum of
    // 432 by 600.
    EXPECT_EQ(window->size(), QSize(432, 600));
    close();
    EXPECT_TRUE(readFile("orv3config.orv").contains("modo=0\r\n"));
}

TEST_F(ModesBetweenRuns, AWindowStartsInTheModeOfItsOwnSettings)
{
    // The first window closes compact; the second is told to start normal.
    writeFile("orv3config.orv", "[orv3]\r\nmodo=1\r\ntema=vazio\r\n");
    open();
    ASSERT_TRUE(window->look().ModoCompacto());
    close();
    // Both windows live in one process. A compact mode remembered anywhere but in the settings
    // would leak from the first into the second and show here.
    writeFile("orv3config.orv", "[orv3]\r\nmodo=0\r\ntema=vazio\r\n");
    open();
    EXPECT_FALSE(window->look().ModoCompacto());
    EXPECT_TRUE(harness.list(WindowHarness::Page::Music).isVisibleTo(window));
    harness.clickButton("btModo");
    EXPECT_TRUE(window->look().ModoCompacto()) << "the mode button goes compact from a normal window";
    EXPECT_EQ(window->size(), QSize(432, 85));
}

TEST_F(ModesBetweenRuns, TransparencyAndAlwaysOnTopAreKept)
{
    writeFile("orv3config.orv", "[orv3]\r\n");
    open();
    // 120 is above the range that asks for confirmation, so no message answer is needed.
    dialogs->inputAnswers = {QStringLiteral("120")};
    harness.chooseMenuItem("Personalizar1");
    harness.clickButton("btSmpNoTopo");
    close();
    // Read only after close, when the window has written its settings.
    const QByteArray settings = readFile("orv3config.orv");
    EXPECT_TRUE(settings.contains("transparencia=120\r\n"));
    EXPECT_TRUE(settings.contains("tanotopo=1\r\n"));

    open();
    EXPECT_EQ(window->look().AlphaBlendValue(), 120);
    EXPECT_TRUE(window->look().AlphaBlend());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 120 / 255.0);
    EXPECT_TRUE(window->SempreNoTopo());
    EXPECT_TRUE(harness.component<QAbstractButton>("btSmpNoTopo")->font().bold());
    close();
}

}  // namespace

