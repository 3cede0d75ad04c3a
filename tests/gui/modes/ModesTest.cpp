// Window modes, the tray, transparency, always on top and the three switches.
#include "MainWindowFixture.h"

#include "ConfigFolderFixture.h"

#include "platform/ListBox.h"
#include "player/Texts.h"
#include "player/look/WindowLook.h"
#include "player/radio/WebRadio.h"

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

class Modes : public MainWindowFixture {
protected:
    std::vector<QWidget*> normalParts() const
    {
        return {window->paneltopo, window->Label3,      window->Label4,      window->Label5, window->lista,
                window->listaRadios, window->painelRadio, window->panelPastas, window->status};
    }
    bool hasMaximizeButton() const { return window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint); }
};

TEST_F(Modes, CompactIsAStripWithoutMaximizeAndNormalComesBackAtTheSavedSize)
{
    const QSize normal = window->size();
    window->procura->setEditText(QStringLiteral("beatles"));
    window->resultadoBusca->Items().add(QStringLiteral("/m/a.mp3"));
    window->resultadoBusca->show();
    window->separadorbusca->show();
    window->Loga(QStringLiteral("erro"));
    EXPECT_TRUE(hasMaximizeButton());

    window->btModo->click();
    EXPECT_EQ(window->size(), QSize(432, 85));
    EXPECT_FALSE(hasMaximizeButton());
    EXPECT_TRUE(window->look().ModoCompacto());
    EXPECT_EQ(window->settings().ModoJanela, 1);
    for (QWidget* part : normalParts())
        EXPECT_TRUE(part->isHidden()) << part->objectName().toStdString();
    EXPECT_TRUE(window->memolog->isHidden());
    EXPECT_TRUE(window->resultadoBusca->isHidden());
    EXPECT_EQ(window->resultadoBusca->Count(), 0);
    EXPECT_TRUE(window->separadorbusca->isHidden());
    EXPECT_TRUE(window->procura->currentText().isEmpty());
    EXPECT_FALSE(window->abas->isHidden());
    EXPECT_TRUE(window->isVisible());

    window->Modocompacto1->trigger();  // the menu item clicks the same button
    EXPECT_EQ(window->size(), normal);
    EXPECT_TRUE(hasMaximizeButton());
    EXPECT_FALSE(window->look().ModoCompacto());
    EXPECT_EQ(window->settings().ModoJanela, 0);
    for (QWidget* part : normalParts())
        EXPECT_FALSE(part->isHidden()) << part->objectName().toStdString();
    // The error panel and the results come back with their own commands only.
    EXPECT_TRUE(window->memolog->isHidden());
    EXPECT_TRUE(window->resultadoBusca->isHidden());
}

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
    dialogs.fileAnswers.push_back(ScriptedDialogs::chose(folder.filePath(QStringLiteral("rec.mp3"))));
    window->btGravarRadio->click();
    ASSERT_TRUE(window->webRadio().recording().Gravando());
    const QSize normal = window->size();
    window->btModo->click();
    window->Modocompacto1->trigger();
    EXPECT_EQ(window->size(), normal);
    EXPECT_FALSE(window->look().ModoCompacto());
    window->look().TrocaModo(0);
    EXPECT_EQ(window->settings().ModoJanela, 0);

    window->Minimizarnabandeja1->trigger();
    EXPECT_FALSE(window->isVisible());
    bool canClose = true;
    window->bandejaClick();
    window->FormCloseQuery(canClose);  // the close button, with quitting on close off
    EXPECT_FALSE(canClose);
    EXPECT_FALSE(window->isVisible());
    window->btGravarRadio->click();
}

TEST_F(Modes, TheTrayKeepsTheModeAndThePlace)
{
    harness.setSystemTray(true);
    for (int mode : {0, 1}) {
        window->look().TrocaModo(mode);
        window->move(150, 120);
        const QPoint place = window->pos();
        const QSize size = window->size();
        window->Minimizarnabandeja1->trigger();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->settings().ModoJanela, mode);
        window->Mostrarjanela1->trigger();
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

    window->abas->setCurrentWidget(window->abamusica);
    window->look().TrocaModo(2);
    window->IrparaabaRdios1->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->abas->currentWidget(), window->abaradio);
}

TEST_F(Modes, WithoutANotificationAreaTheWindowGoesToTheTaskbar)
{
    harness.setSystemTray(false);
    window->look().TrocaModo(2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    window->bandejaClick();
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(Modes, TransparencyPresets)
{
    struct Case {
        QAction* Tfrorv3::*item;
        int value;
        bool on;
    };
    const Case cases[] = {
        {&Tfrorv3::Padro1, 200, true},  {&Tfrorv3::Muita1, 35, true},           {&Tfrorv3::Mdia1, 100, true},
        {&Tfrorv3::Pouca1, 230, true}, {&Tfrorv3::Semtrasparncia1, 255, false},
    };
    for (const Case& c : cases) {
        (window->*c.item)->trigger();
        EXPECT_EQ(window->look().AlphaBlendValue(), c.value);
        EXPECT_EQ(window->look().AlphaBlend(), c.on);
        EXPECT_DOUBLE_EQ(window->windowOpacity(), c.on ? c.value / 255.0 : 1.0);
    }
}

TEST_F(Modes, CustomTransparencyAsksForLowValuesAndIgnoresWhatIsNoByte)
{
    struct Case {
        std::optional<QString> typed;  // nothing: Cancel
        std::optional<int> confirmation;
        int value;  // after the command, from 180 switched on
        bool asked;
    };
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
        window->look().DefineAlphaBlend(180, true);
        dialogs.asked.clear();
        dialogs.inputAnswers = {c.typed};
        if (c.confirmation)
            dialogs.messageAnswers = {*c.confirmation};
        window->Personalizar1->trigger();
        ASSERT_GE(dialogs.asked.size(), 1u);
        EXPECT_EQ(dialogs.asked[0].caption, TxtTransparencia);
        EXPECT_EQ(dialogs.asked[0].text, TxtValorTransparencia);
        EXPECT_EQ(dialogs.asked[0].value, QStringLiteral("180"));
        EXPECT_EQ(dialogs.count(ScriptedDialogs::Asked::Kind::MessageBox), c.asked ? 1u : 0u) << label;
        if (c.asked) {
            EXPECT_EQ(dialogs.asked[1].text, TxtCertezaTransparencia);
            EXPECT_EQ(dialogs.asked[1].caption, TxtAviso);
            EXPECT_EQ(dialogs.asked[1].flags, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
        }
        EXPECT_EQ(window->look().AlphaBlendValue(), c.value) << label;
        EXPECT_TRUE(window->look().AlphaBlend()) << label;
        dialogs.messageAnswers.clear();
    }
}

TEST_F(Modes, AnInvisibleWindowIsMadeOpaqueFromTheTrayMenu)
{
    window->look().DefineAlphaBlend(0, true);
    window->menupop->popup(QPoint(0, 0));
    EXPECT_TRUE(window->Desativartransparncia1->isVisible());
    EXPECT_TRUE(window->sepTransparencia->isVisible());
    window->menupop->hide();

    window->Desativartransparncia1->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].text, QStringLiteral(":P"));
    EXPECT_EQ(dialogs.asked[0].caption, harness.caption());
    EXPECT_EQ(dialogs.asked[0].flags, platform::MB_ICONINFORMATION);
    EXPECT_EQ(window->look().AlphaBlendValue(), 255);
    EXPECT_FALSE(window->look().AlphaBlend());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0);

    window->menupop->popup(QPoint(0, 0));
    EXPECT_FALSE(window->Desativartransparncia1->isVisible());
    window->menupop->hide();
}

TEST_F(Modes, AlwaysOnTopFromTheButtonOrTheMenu)
{
    auto* button = window->btSmpNoTopo;
    window->btSmpNoTopo->click();
    EXPECT_TRUE(window->SempreNoTopo());
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(window->isVisible());
    window->Alternarsemprenotopo1->trigger();
    EXPECT_FALSE(window->SempreNoTopo());
    EXPECT_FALSE(button->font().bold());
}

TEST_F(Modes, TheThreeSwitches)
{
    struct Case {
        bool* value;
        std::function<void()> toggle;
        QAction* mark;
    };
    const Case cases[] = {
        {&window->settings().IgnorarURLs, [this] { window->menuigurl->trigger(); }, window->menuigurl},
        {&window->settings().NuncaMudarDeMusica, [this] { window->menununcamudarmusica->trigger(); }, window->menununcamudarmusica},
        {&window->settings().SegundoAtual, [this] { QTest::mouseClick(window->segcur, Qt::LeftButton); }, nullptr},
        {&window->settings().SegundoAtual, [this] { QTest::mouseClick(window->secmax, Qt::LeftButton); }, nullptr},
    };
    for (const Case& c : cases) {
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

class ModesBetweenRuns : public ConfigFolderFixture {};

TEST_F(ModesBetweenRuns, ACompactStartGives432By600AtTheFirstSwitchBack)
{
    writeFile("orv3config.orv", "[orv3]\r\nmodo=1\r\ntema=vazio\r\n");
    open();
    EXPECT_EQ(window->size(), QSize(432, 85));
    EXPECT_TRUE(window->look().ModoCompacto());
    window->look().TrocaModo(0);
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
    writeFile("orv3config.orv", "[orv3]\r\nmodo=0\r\ntema=vazio\r\n");
    open();
    EXPECT_FALSE(window->look().ModoCompacto());
    EXPECT_TRUE(window->lista->isVisibleTo(window));
    window->btModo->click();
    EXPECT_TRUE(window->look().ModoCompacto()) << "the mode button goes compact from a normal window";
    EXPECT_EQ(window->size(), QSize(432, 85));
}

TEST_F(ModesBetweenRuns, TransparencyAndAlwaysOnTopAreKept)
{
    writeFile("orv3config.orv", "[orv3]\r\n");
    open();
    dialogs->inputAnswers = {QStringLiteral("120")};
    window->Personalizar1Click();
    window->btSmpNoTopoClick();
    close();
    const QByteArray settings = readFile("orv3config.orv");
    EXPECT_TRUE(settings.contains("transparencia=120\r\n"));
    EXPECT_TRUE(settings.contains("tanotopo=1\r\n"));

    open();
    EXPECT_EQ(window->look().AlphaBlendValue(), 120);
    EXPECT_TRUE(window->look().AlphaBlend());
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 120 / 255.0);
    EXPECT_TRUE(window->SempreNoTopo());
    EXPECT_TRUE(window->btSmpNoTopo->font().bold());
    close();
}

}  // namespace

