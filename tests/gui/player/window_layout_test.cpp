// The main window's areas, its anchored controls, the main menu's place, its shortcuts and the
// menus of the right button.
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "player/kivTracker.h"
#include "player/playback/Playback.h"
#include "player/look/WindowLook.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>

namespace {

using LayoutTest = MainWindowFixture;

TEST_F(LayoutTest, AreasAtStartAndTheResultListTakingItsRoomFromThePages)
{
    EXPECT_EQ(window->size(), QSize(440, 613));
    EXPECT_EQ(inWindow(window->paneltopo), QRect(0, 0, 440, 35));
    const QRect status = inWindow(window->status);
    EXPECT_EQ(status, QRect(0, 613 - 19, 440, 19));
    const QRect pages = inWindow(window->abas);
    EXPECT_EQ(pages.top(), 35);
    EXPECT_EQ(pages.bottom() + 1, status.top());  // hidden components take no room
    EXPECT_FALSE(window->separadorbusca->isVisible());
    EXPECT_FALSE(window->resultadoBusca->isVisible());
    EXPECT_FALSE(harness.errorListShown());
    EXPECT_EQ(window->abas->currentWidget(), window->abamusica);

    window->separadorbusca->show();
    window->resultadoBusca->show();
    ASSERT_TRUE(waitFor([&] { return inWindow(window->abas).height() == pages.height() - 128 - 5; }));
    const QRect splitter = inWindow(window->separadorbusca);
    const QRect results = inWindow(window->resultadoBusca);
    EXPECT_EQ(splitter.top(), inWindow(window->abas).bottom() + 1);
    EXPECT_EQ(splitter.height(), 5);
    EXPECT_EQ(results.top(), splitter.bottom() + 1);
    EXPECT_EQ(results.height(), 128);
    EXPECT_EQ(results.bottom() + 1, status.top());
}

TEST_F(LayoutTest, ControlsAnchoredRightFollowTheWindowsWidth)
{
    struct Before {
        QWidget* control;
        QRect geometry;
        bool stretches;
    };
    const std::vector<Before> controls = {
        {window->procura, window->procura->geometry(), true},
        {window->barraVolume, window->barraVolume->geometry(), false},
        {window->segcur, window->segcur->geometry(), false},
        {window->kivTracker1, window->kivTracker1->geometry(), true},
    };
    window->resize(540, 613);
    ASSERT_TRUE(waitFor([&] { return window->paneltopo->width() == 540; }));
    for (const Before& c : controls) {
        const QRect expected = c.stretches ? c.geometry.adjusted(0, 0, 100, 0) : c.geometry.translated(100, 0);
        EXPECT_TRUE(waitFor([&] { return c.control->geometry() == expected; })) << c.control->metaObject()->className();
    }
    EXPECT_EQ(window->btPlay->geometry(), QRect(8, 5, 23, 22));
}

TEST_F(LayoutTest, ComponentsAnswerToTheirNames)
{
    const std::pair<const QObject*, const char*> components[] = {
        {window->barraVolume, "barraVolume"},
        {window->btRepetir, "btRepetir"},
        {window->chkNuncaPararGrava, "chkNuncaPararGrava"},
        {window->search().timerBusca(), "timerBusca"},
        {window->Suggestabettertranslation1, "Suggestabettertranslation1"},
        {window->Msicaatual1, "Msicaatual1"},
        {window->bandeja, "bandeja"},
    };
    for (const auto& [component, name] : components)
        EXPECT_EQ(window->findChild<QObject*>(QLatin1String(name)), component) << name;
}

TEST_F(LayoutTest, TimersAreDisabledWithTheirIntervals)
{
    const std::pair<const QTimer*, int> timers[] = {
        {&window->playback().temporiza(), 250}, {&window->playback().TimerTrocaMusica(), 100},
        {window->webRadio().recording().TimerTaGravando(), 800},
        {window->webRadio().retentaTocarTimer(), 1500}, {window->TimerLimpaBandeja, 10000},
        {window->TimerVaiCarregarPastas, 1000},
    };
    // The search timer's interval comes from the settings; it starts disabled all the same.
    EXPECT_FALSE(window->search().timerBusca()->isActive());
    for (const auto& [timer, interval] : timers) {
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
        EXPECT_FALSE(timer->isActive());
    }
}

TEST_F(LayoutTest, MainMenuOpensJustUnderTheImageAlsoAfterTheWindowMoved)
{
    for (const QPoint& place : {QPoint(112, 96), QPoint(30, 10), QPoint(200, 40)}) {
        window->move(place);
        ASSERT_TRUE(waitFor([&] { return window->frameGeometry().topLeft() == place; }));
        const QPoint expected = window->frameGeometry().topLeft() + QPoint(5, 80);
        EXPECT_EQ(window->PosicaoDoMenuPrincipal(), expected);
        QTest::mouseClick(window->btMenuImg, Qt::LeftButton, {}, QPoint(16, 16));
        ASSERT_TRUE(waitFor([&] { return window->menuzinpop->isVisible(); }));
        EXPECT_EQ(window->menuzinpop->pos(), expected);
        window->menuzinpop->hide();
    }
}

struct ShortcutCase {
    QKeyCombination keys;
    QAction* Tfrorv3::*item;
    void (Tfrorv3::*handler)();
};

// Ctrl+Q comes last: it ends with the window hidden.
const ShortcutCase shortcutCases[] = {
    {Qt::CTRL | Qt::Key_O, &Tfrorv3::Adicionarmsicas1, &Tfrorv3::btAddMusicClick},
    {QKeyCombination(Qt::Key_F11), &Tfrorv3::Abrirplaylist1, &Tfrorv3::Abrirplaylist1Click},
    {QKeyCombination(Qt::Key_F12), &Tfrorv3::Salvarplaylist1, &Tfrorv3::Salvarplaylist1Click},
    {Qt::CTRL | Qt::Key_F11, &Tfrorv3::Carregarmsicasdaplaylist1, &Tfrorv3::Carregarmsicasdaplaylist1Click},
    {Qt::CTRL | Qt::Key_F12, &Tfrorv3::Salvarplaylist2, &Tfrorv3::Salvarplaylist2Click},
    {Qt::CTRL | Qt::Key_D, &Tfrorv3::Adicionaraosfavoritos2, &Tfrorv3::Adicionaraosfavoritos2Click},
    {Qt::CTRL | Qt::Key_L, &Tfrorv3::Irparaposio1, &Tfrorv3::Irparaposio1Click},
    {Qt::CTRL | Qt::Key_F, &Tfrorv3::Pesquisarnaplaylistprincipal1, &Tfrorv3::Pesquisarnaplaylistprincipal1Click},
    {Qt::CTRL | Qt::Key_C, &Tfrorv3::Copiarnomedamsica1, &Tfrorv3::Copiarnomedamsica1Click},
    {Qt::ALT | Qt::Key_Return, &Tfrorv3::Abrirpastapai1, &Tfrorv3::Abrirpastapai1Click},
    {Qt::SHIFT | Qt::Key_Delete, &Tfrorv3::Limparlista1, &Tfrorv3::Limparlista1Click},
    {Qt::CTRL | Qt::Key_P, &Tfrorv3::Configuraesdoprograma1, &Tfrorv3::Configuraesdoprograma1Click},
    {QKeyCombination(Qt::Key_F1), &Tfrorv3::Modocompacto1, &Tfrorv3::Modocompacto1Click},
    {QKeyCombination(Qt::Key_F5), &Tfrorv3::Minimizarnabandeja1, &Tfrorv3::Minimizarnabandeja1Click},
    {Qt::CTRL | Qt::Key_Q, &Tfrorv3::Sair2, &Tfrorv3::Sair1Click},
};

bool boundTo(QAction* Tfrorv3::*item, void (Tfrorv3::*handler)())
{
    for (const Tfrorv3::LigacaoDeMenu& binding : Tfrorv3::LigacoesDosMenus())
        if (binding.item == item)
            return binding.handler == handler;
    return false;
}

TEST_F(LayoutTest, ShortcutsReachTheirHandlersOnlyWhileTheWindowHasItsMenu)
{
    // The focus sits in the search box, whose text editing knows some of these keys itself.
    for (QWidget* focus : {static_cast<QWidget*>(window->lista), static_cast<QWidget*>(window->procura)}) {
        focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != nullptr; }));

        window->DefinePopupMenu(nullptr);
        for (const ShortcutCase& c : shortcutCases) {
            QSignalSpy triggered(window->*c.item, &QAction::triggered);
            QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 0) << QKeySequence(c.keys).toString().toStdString();
        }
        window->DefinePopupMenu(window->menuzinpop);
        for (const ShortcutCase& c : shortcutCases) {
            if (c.item == &Tfrorv3::Sair2 && focus == window->lista)
                continue;  // the window must stay for the second round
            QSignalSpy triggered(window->*c.item, &QAction::triggered);
            QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 1) << QKeySequence(c.keys).toString().toStdString();
            EXPECT_TRUE(boundTo(c.item, c.handler)) << QKeySequence(c.keys).toString().toStdString();
            EXPECT_FALSE(window->menuzinpop->isVisible());
            // Compact mode and the tray take the focused control away, and a changed window frame
            // the activation: all back for the next key.
            if (window->look().ModoCompacto())
                window->look().TrocaModo(0);
            if (!window->isVisible() || window->isMinimized())
                window->bandejaClick();
            QApplication::setActiveWindow(window);
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            focus->setFocus();
            ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == focus; }))
                << QKeySequence(c.keys).toString().toStdString();
        }
    }
}

TEST_F(LayoutTest, AnItemHiddenWhileTheMenuWasOpenKeepsItsShortcut)
{
    window->btMenuClick();
    ASSERT_TRUE(waitFor([&] { return window->menuzinpop->isVisible(); }));
    window->Adicionaraosfavoritos2->setVisible(false);  // as on a page without favourites
    window->menuzinpop->hide();
    QSignalSpy triggered(window->Adicionaraosfavoritos2, &QAction::triggered);
    QTest::keyClick(window->lista, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(LayoutTest, RightButtonOpensTheComponentsOwnMenuOrTheMainMenu)
{
    struct Case {
        QWidget* target;
        QMenu* menu;
    };
    const Case cases[] = {
        {window->lista->viewport(), window->menuzinpop},
        {window->listaRadios->viewport(), window->menuzinpop},
        {window->panelMusicas, window->menuzinpop},
        {window->listaFavoritos->viewport(), window->popFavoritos},
        {window->listaPastas->viewport(), window->menuPastas},
        {window->listaTocadas->viewport(), window->menuTocadas},
        {window->resultadoBusca->viewport(), window->menuResultadoBusca},
        {window->memolog->viewport(), window->poppainelerro},
    };
    for (const Case& c : cases) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), c.target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(c.target, &event);
        EXPECT_TRUE(waitFor([&] { return c.menu->isVisible(); })) << c.target->metaObject()->className();
        c.menu->hide();
    }
    // While a recording holds the window's menu, the right button opens nothing.
    window->DefinePopupMenu(nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), window->lista->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window->lista->viewport(), &event);
    QTest::qWait(50);
    EXPECT_FALSE(window->menuzinpop->isVisible());
    // The image still opens it.
    window->btMenuClick();
    EXPECT_TRUE(waitFor([&] { return window->menuzinpop->isVisible(); }));
    window->menuzinpop->hide();
}

TEST_F(LayoutTest, EveryMenuItemRunsAHandler)
{
    const QList<QMenu*> menus = {window->menuzinpop, window->menupop, window->popFavoritos, window->menuTocadas,
                                 window->menuPastas, window->menuResultadoBusca, window->poppainelerro};
    std::vector<QAction*> unbound;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                walk(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            bool found = false;
            for (const Tfrorv3::LigacaoDeMenu& binding : Tfrorv3::LigacoesDosMenus())
                found |= window->*binding.item == action;
            if (!found)
                unbound.push_back(action);
        }
    };
    for (QMenu* menu : menus)
        walk(menu);
    for (QAction* action : unbound)
        ADD_FAILURE() << action->text().toStdString();
}

}  // namespace
