// The main window's areas, its anchored controls, the main menu's place, its shortcuts and the
// menus of the right button.
#include "MainWindowFixture.h"

#include "platform/ListBox.h"
#include "platform/Shell.h"
#include "player/lists/FolderScans.h"
#include "player/playback/Playback.h"
#include "player/playback/kivTracker.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"
#include "player/window/WindowLook.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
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

#include <algorithm>
#include <functional>

namespace {

// These tests check the main window against fixed numbers and names: where its areas lie, which
// controls follow its width, what each component is called, and which menus and shortcuts work.
// The fixture finds widgets and menus by component name through the harness and converts their
// places to window coordinates. A test typically records a starting state, changes the window,
// then polls with waitFor, because layout, focus and visibility settle in the event loop and not
// at the call. The shortcut and context menu tests also switch the window's popup menu off and on
// with DefinePopupMenu, since both depend on it.
class LayoutTest : public MainWindowFixture {
protected:
    using enum WindowHarness::Page;

    QWidget* part(const char* name) const { return harness.component<QWidget>(name); }
    QMenu* menu(const char* name) const { return harness.component<QMenu>(name); }
    // This overload hides the fixture's own inWindow, so the base version has to be called by its
    // full name; unqualified, the call would find this one and not compile with a QWidget pointer.
    QRect inWindow(const char* name) const { return MainWindowFixture::inWindow(part(name)); }
};

TEST_F(LayoutTest, AreasAtStartAndTheResultListTakingItsRoomFromThePages)
{
    // All later numbers follow from this size: the status bar starts at 613 - 19 = 594, and the
    // pages fill rows 35 to 593, which makes them 559 high.
    EXPECT_EQ(window->size(), QSize(440, 613));
    EXPECT_EQ(inWindow("paneltopo"), QRect(0, 0, 440, 35));
    const QRect status = inWindow("status");
    EXPECT_EQ(status, QRect(0, 613 - 19, 440, 19));
    const QRect pages = inWindow("abas");
    EXPECT_EQ(pages.top(), 35);
    // QRect::bottom() is the last row inside the rectangle, so the neighbour below starts one
    // further down.
    EXPECT_EQ(pages.bottom() + 1, status.top());  // hidden components take no room
    EXPECT_FALSE(part("separadorbusca")->isVisible());
    EXPECT_FALSE(part("resultadoBusca")->isVisible());
    EXPECT_FALSE(harness.errorListShown());
    EXPECT_TRUE(harness.pageShown(Music));

    part("separadorbusca")->show();
    part("resultadoBusca")->show();
    // Showing the two components only schedules a new layout, so the height is polled. The pages
    // shrink from 559 to 559 - 128 - 5 = 426, which puts the splitter at 461 and the results at
    // 466, ending at 594 where the status bar begins.
    ASSERT_TRUE(waitFor([&] { return inWindow("abas").height() == pages.height() - 128 - 5; }));
    const QRect splitter = inWindow("separadorbusca");
    const QRect results = inWindow("resultadoBusca");
    EXPECT_EQ(splitter.top(), inWindow("abas").bottom() + 1);
    EXPECT_EQ(splitter.height(), 5);
    EXPECT_EQ(results.top(), splitter.bottom() + 1);
    EXPECT_EQ(results.height(), 128);
    EXPECT_EQ(results.bottom() + 1, status.top());
}

TEST_F(LayoutTest, ControlsAnchoredRightFollowTheWindowsWidth)
{
    // The geometry is a copy taken before the resize. The flag says whether the control is held at
    // both sides and grows, or only at the right and moves.
    struct Before {
        QWidget* control;
        QRect geometry;
        bool stretches;
    };
    const auto before = [](QWidget* control, bool stretches) { return Before{control, control->geometry(), stretches}; };
    // This list has to be filled before the resize, because the helper reads each geometry at the
    // moment it is called.
    const std::vector<Before> controls = {
        before(part("procura"), true),
        before(part("barraVolume"), false),
        before(part("segcur"), false),
        before(&harness.seekBar(), true),
    };
    // Only the width changes, by 540 - 440 = 100, so each expected rectangle differs from the old
    // one by 100 pixels in x or in width.
    window->resize(540, 613);
    ASSERT_TRUE(waitFor([&] { return part("paneltopo")->width() == 540; }));
    for (const Before& c : controls) {
        // With adjusted only the right edge moves, with translated both do: a control at x 300 and
        // 50 wide becomes 150 wide at 300, or stays 50 wide at 400.
        const QRect expected = c.stretches ? c.geometry.adjusted(0, 0, 100, 0) : c.geometry.translated(100, 0);
        EXPECT_TRUE(waitFor([&] { return c.control->geometry() == expected; })) << c.control->metaObject()->className();
    }
    // A control without a right anchor must keep both its place and its size.
    EXPECT_EQ(part("btPlay")->geometry(), QRect(8, 5, 23, 22));
}

TEST_F(LayoutTest, ComponentsAnswerToTheirNames)
{
    // An unusual volume is set first, so that the slider found by name is recognised as the one
    // the window really drives.
    window->DefinePosicaoVolume(37);
    const struct {
        const char* name;
        // Receives the object found under the name. A failed qobject_cast gives null, so each
        // check fails on a wrong type before it reads a property.
        std::function<bool(QObject*)> isIt;
    } components[] = {
        {"barraVolume", [](QObject* o) { auto* bar = qobject_cast<QSlider*>(o); return bar && bar->value() == 37; }},
        {"btRepetir", [](QObject* o) { auto* b = qobject_cast<QAbstractButton*>(o); return b && b->text() == "RS"; }},
        {"chkNuncaPararGrava",
         [](QObject* o) { auto* b = qobject_cast<QCheckBox*>(o); return b && b->text() == "&Nunca interromper"; }},
        {"timerBusca", [this](QObject* o) { return o == window->search().timerBusca(); }},
        {"Suggestabettertranslation1",
         [](QObject* o) { auto* a = qobject_cast<QAction*>(o); return a && a->text() == "Suggest a better translation"; }},
        {"Msicaatual1", [](QObject* o) { auto* m = qobject_cast<QMenu*>(o); return m && m->title() == "Arquivo selecionado"; }},
        {"bandeja", [](QObject* o) { return qobject_cast<QSystemTrayIcon*>(o) != nullptr; }},
    };
    for (const auto& c : components) {
        // The search covers all descendants and compares object names exactly. Asking for the
        // whole list and not for one child also catches a name given twice.
        const QList<QObject*> named = window->findChildren<QObject*>(QLatin1String(c.name));
        // This must stop the test, because front() on an empty list is undefined.
        ASSERT_EQ(named.size(), 1) << c.name;
        EXPECT_TRUE(c.isIt(named.front())) << c.name;
    }
}

TEST_F(LayoutTest, TimersAreDisabledWithTheirIntervals)
{
    // Some timers are reached through the window's accessors and others by component name, so a
    // lookup by name may yield null; the loop checks for that before it reads anything.
    const std::pair<const QTimer*, int> timers[] = {
        {&window->playback().temporiza(), 250}, {&window->playback().TimerTrocaMusica(), 100},
        {window->webRadio().recording().TimerTaGravando(), 800},
        {window->webRadio().retentaTocarTimer(), 1500}, {harness.component<QTimer>("TimerLimpaBandeja"), 10000},
        {harness.component<QTimer>("TimerVaiCarregarPastas"), 1000},
    };
    // The search timer's interval comes from the settings; it starts disabled all the same.
    EXPECT_FALSE(window->search().timerBusca()->isActive());
    for (const auto& [timer, interval] : timers) {
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), interval) << timer->objectName().toStdString();
        EXPECT_FALSE(timer->isActive());
    }
}

TEST_F(LayoutTest, MainMenuOpensJustUnderTheImageAlsoAfterTheWindowMoved)
{
    QMenu* mainMenu = menu("menuzinpop");
    // Several places are tried so that a position remembered from an earlier opening would show up
    // as a mismatch.
    for (const QPoint& place : {QPoint(112, 96), QPoint(30, 10), QPoint(200, 40)}) {
        window->move(place);
        // The window system may carry out the move later, and the expected place is computed from
        // the frame, so the test waits until the frame has arrived.
        ASSERT_TRUE(waitFor([&] { return window->frameGeometry().topLeft() == place; }));
        // The offset counts from the outer frame's corner: for a window at (112, 96) the menu
        // belongs at (117, 176).
        const QPoint expected = window->frameGeometry().topLeft() + QPoint(5, 80);
        EXPECT_EQ(window->PosicaoDoMenuPrincipal(), expected);
        QTest::mouseClick(part("btMenuImg"), Qt::LeftButton, {}, QPoint(16, 16));
        ASSERT_TRUE(waitFor([&] { return mainMenu->isVisible(); }));
        // A popup is a window of its own, so pos() is in screen coordinates and can be compared
        // directly with the computed place.
        EXPECT_EQ(mainMenu->pos(), expected);
        // A menu left open would satisfy the next round's visibility check before its click had
        // done anything.
        mainMenu->hide();
    }
}

// Records what would go to the file manager.
class RecordingShell final : public platform::Shell {
public:
    // Holds the paths in the order they were asked for. Requests for a plain folder are dropped,
    // so a handler calling openFolder would leave this list empty and fail the check.
    QStringList shownItems;
    void openFolderShowingItem(const QString& path) override { shownItems << path; }
    void openFolder(const QString&) override {}
};

// Every shortcut is tried with the focus in the track list and in the search box. In each round
// the keys are first pressed without a popup menu, where no item may trigger, and then with it,
// where the item must trigger once and leave its own trace.
TEST_F(LayoutTest, ShortcutsReachTheirHandlersOnlyWhileTheWindowHasItsMenu)
{
    auto recording = std::make_unique<RecordingShell>();
    // The reference is taken before ownership moves to the harness. Moving the unique_ptr leaves
    // the object where it is, so the test can still read what was recorded.
    RecordingShell& shell = *recording;
    harness.setShell(std::move(recording));
    harness.setRows(Music, {"/m/a.mp3"});

    using Kind = ScriptedDialogs::Asked::Kind;
    const auto asked = [this](Kind kind, const QString& caption) {
        return std::any_of(dialogs.asked.begin(), dialogs.asked.end(),
                           [&](const ScriptedDialogs::Asked& a) { return a.kind == kind && a.caption == caption; });
    };
    // Both save commands use the same caption, so the default extension, orv3 or orv3r, tells
    // which of them ran.
    const auto savedWith = [this](const QString& extension) {
        return std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [&](const ScriptedDialogs::Asked& a) {
            return a.kind == Kind::FileDialog && a.caption == TxtSalvarPlaylist && a.file.defaultExt == extension;
        });
    };
    // Checks the request kind besides the caption, because Ctrl+F11 and Ctrl+O share a caption and
    // differ only in opening one file or many.
    const auto openedOne = [this](const QString& caption) {
        return std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [&](const ScriptedDialogs::Asked& a) {
            return a.kind == Kind::FileDialog && a.caption == caption &&
                   a.file.kind == platform::FileDialogRequest::Kind::Open;
        });
    };
    struct ShortcutCase {
        QKeyCombination keys;
        const char* item;
        std::function<bool()> ran;  // what the item's own handler, and no other, does here
    };
    // Ctrl+Q comes last: it ends with the window hidden.
    const ShortcutCase shortcutCases[] = {
        {Qt::CTRL | Qt::Key_O, "Adicionarmsicas1",
         [&] {
             return std::any_of(dialogs.asked.begin(), dialogs.asked.end(), [](const ScriptedDialogs::Asked& a) {
                 return a.caption == TxtAdicionarMusicas && a.file.kind == platform::FileDialogRequest::Kind::OpenMany;
             });
         }},
        {QKeyCombination(Qt::Key_F11), "Abrirplaylist1", [&] { return openedOne(TxtAbrirPlaylist); }},
        {QKeyCombination(Qt::Key_F12), "Salvarplaylist1", [&] { return savedWith("orv3"); }},
        {Qt::CTRL | Qt::Key_F11, "Carregarmsicasdaplaylist1", [&] { return openedOne(TxtAdicionarMusicas); }},
        {Qt::CTRL | Qt::Key_F12, "Salvarplaylist2", [&] { return savedWith("orv3r"); }},
        {Qt::CTRL | Qt::Key_D, "Adicionaraosfavoritos2", [&] { return harness.rows(Favourites) == QStringList{"/m/a.mp3"}; }},
        {Qt::CTRL | Qt::Key_L, "Irparaposio1", [&] { return asked(Kind::InputText, TxtIrParaPosicao); }},
        {Qt::CTRL | Qt::Key_F, "Pesquisarnaplaylistprincipal1",
         [&] { return QApplication::focusWidget() == part("procura"); }},
        {Qt::CTRL | Qt::Key_C, "Copiarnomedamsica1", [&] { return QApplication::clipboard()->text() == "a.mp3"; }},
        {Qt::ALT | Qt::Key_Return, "Abrirpastapai1", [&] { return shell.shownItems == QStringList{"/m/a.mp3"}; }},
        {Qt::SHIFT | Qt::Key_Delete, "Limparlista1", [&] { return asked(Kind::MessageBox, NomeDoPrograma); }},
        {Qt::CTRL | Qt::Key_P, "Configuraesdoprograma1", [&] { return dialogs.count(Kind::ModalDialog) == 1; }},
        {QKeyCombination(Qt::Key_F1), "Modocompacto1", [&] { return window->look().ModoCompacto(); }},
        {QKeyCombination(Qt::Key_F5), "Minimizarnabandeja1", [&] { return !window->isVisible() || window->isMinimized(); }},
        {Qt::CTRL | Qt::Key_Q, "Sair2", [&] { return window->folderScans().SaindoDoPrograma(); }},
    };
    // The scene each key starts from: one selected track, nothing asked, copied, added or shown.
    const auto nothingDone = [&] {
        // Row 0 is the single track /m/a.mp3, which the expected clipboard text, favourite and
        // shown folder item are all derived from.
        harness.list(Music).SetItemIndex(0);
        dialogs.asked.clear();
        // Without this, text copied in the first round would make the Ctrl+C check pass in the
        // second even if nothing was copied.
        QApplication::clipboard()->clear();
        harness.setRows(Favourites, {});
        shell.shownItems.clear();
    };

    // The focus sits in the search box, whose text editing knows some of these keys itself.
    QWidget* const list = &harness.list(Music);
    // The list goes first and the search box last, and the Ctrl+Q case below relies on that order.
    for (QWidget* focus : {list, part("procura")}) {
        focus->setFocus();
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() != nullptr; }));

        QMenu* mainMenu = menu("menuzinpop");
        // With no popup menu set, the same keys must not reach the items, though the focused
        // control may still use them for itself.
        window->DefinePopupMenu(nullptr);
        for (const ShortcutCase& c : shortcutCases) {
            // The spy lives for one key only, so its count never includes triggers from an earlier
            // case.
            QSignalSpy triggered(harness.component<QAction>(c.item), &QAction::triggered);
            QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 0) << QKeySequence(c.keys).toString().toStdString();
        }
        window->DefinePopupMenu(mainMenu);
        for (const ShortcutCase& c : shortcutCases) {
            const std::string keys = QKeySequence(c.keys).toString().toStdString();
            // Ctrl+Q is skipped only in the list round and is thus pressed once, as the last key
            // of the last round.
            if (c.keys == (Qt::CTRL | Qt::Key_Q) && focus == list)
                continue;  // the window must stay for the second round
            nothingDone();
            // Ctrl+F is seen by the focus it moves: from the box it starts in the list.
            if (c.keys == (Qt::CTRL | Qt::Key_F) && focus != list) {
                // With the focus already in the search box, the check for Ctrl+F would hold even
                // if the handler did nothing.
                list->setFocus();
                ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == list; })) << keys;
            }
            QSignalSpy triggered(harness.component<QAction>(c.item), &QAction::triggered);
            QTest::keyClick(QApplication::focusWidget(), c.keys.key(), c.keys.keyboardModifiers());
            // Zero would mean that the focused control kept the key or the shortcut was lost, more
            // than one that the item ran repeatedly.
            EXPECT_EQ(triggered.count(), 1) << keys;
            EXPECT_TRUE(c.ran()) << keys << ": not what " << c.item << " does";
            EXPECT_FALSE(mainMenu->isVisible());
            // Compact mode and the tray take the focused control away, and a changed window frame
            // the activation: all back for the next key.
            if (window->look().ModoCompacto())
                window->look().TrocaModo(0);
            // The tray icon is the way back from a hidden or minimised window; without it the
            // activation wait below would fail.
            if (!window->isVisible() || window->isMinimized())
                harness.clickTrayIcon();
            QApplication::setActiveWindow(window);
            // QApplication::focusWidget() is null while no window of the program is active, so
            // activation has to come before the focus is set and checked.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            focus->setFocus();
            ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == focus; })) << keys;
        }
    }
}

TEST_F(LayoutTest, AnItemHiddenWhileTheMenuWasOpenKeepsItsShortcut)
{
    // The harness hands back the opened menu; a null result ends the test, as hiding the item
    // would then not happen in an open menu.
    QMenu* mainMenu = harness.openMainMenu();
    ASSERT_NE(mainMenu, nullptr);
    QAction* item = harness.component<QAction>("Adicionaraosfavoritos2");
    // Qt does not fire the shortcut of an invisible action, so the trigger expected at the end
    // shows that this hiding does not outlast the open menu.
    item->setVisible(false);  // as on a page without favourites
    mainMenu->hide();
    // The desktop gives the window its activation back once the menu closed.
    window->activateWindow();
    // The shortcut needs an active window, so a key sent too early would be lost and look like a
    // missing shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QSignalSpy triggered(item, &QAction::triggered);
    harness.list(Music).setFocus();
    harness.pressKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(LayoutTest, RightButtonOpensTheComponentsOwnMenuOrTheMainMenu)
{
    // In a scroll area the mouse acts on the viewport and not on the outer widget, so the event
    // has to be sent there to take the same path as a real click.
    const auto viewportOf = [this](const char* name) {
        return harness.component<QAbstractScrollArea>(name)->viewport();
    };
    struct Case {
        QWidget* target;
        QMenu* menu;
    };
    QMenu* mainMenu = menu("menuzinpop");
    // The first three targets have no menu of their own and share the main menu; the others must
    // open their own.
    const Case cases[] = {
        {viewportOf("lista"), mainMenu},
        {viewportOf("listaRadios"), mainMenu},
        {part("panelMusicas"), mainMenu},
        {viewportOf("listaFavoritos"), menu("popFavoritos")},
        {viewportOf("listaPastas"), menu("menuPastas")},
        {viewportOf("listaTocadas"), menu("menuTocadas")},
        {viewportOf("resultadoBusca"), menu("menuResultadoBusca")},
        {viewportOf("memolog"), menu("poppainelerro")},
    };
    for (const Case& c : cases) {
        // The event carries the position twice, local to the target and on the screen, as a real
        // one would.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), c.target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(c.target, &event);
        EXPECT_TRUE(waitFor([&] { return c.menu->isVisible(); })) << c.target->metaObject()->className();
        // Closed before the next case, since the main menu is expected several times and an open
        // one would pass at once.
        c.menu->hide();
    }
    // While a recording holds the window's menu, the right button opens nothing.
    window->DefinePopupMenu(nullptr);
    QWidget* music = viewportOf("lista");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), music->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(music, &event);
    // That nothing opens cannot be polled for, so the event loop gets 50 ms in which a wrongly
    // opened menu would appear.
    QTest::qWait(50);
    EXPECT_FALSE(mainMenu->isVisible());
    // The image still opens it.
    EXPECT_EQ(harness.openMainMenu(), mainMenu);
    mainMenu->hide();
}

// How many connections a signal of an object has (QObject counts them only for the object itself).
int connectionsOf(const QObject* object, const char* signal)
{
    // QObject::receivers is protected. Naming it through a derived class grants access, while the
    // resulting member pointer still belongs to QObject and so works on any object. The signal
    // must be passed in the form made by SIGNAL().
    struct Counter : QObject {
        static int count(const QObject* o, const char* s) { return (o->*&Counter::receivers)(s); }
    };
    return Counter::count(object, signal);
}

TEST_F(LayoutTest, EveryMenuItemRunsAHandler)
{
    // A menu connects to each item's trigger itself; a handler is a connection more.
    QMenu probe;
    // Measures the baseline on a throwaway item instead of assuming a number: if the menu itself
    // makes one connection, an item with one has no handler and an item with two has.
    const int menusOwn = connectionsOf(probe.addAction(QStringLiteral("probe")), SIGNAL(triggered(bool)));
    // Items are collected and reported at the end, so one run names every item without a handler.
    std::vector<QAction*> unbound;
    // A std::function captured by reference lets the lambda call itself for submenus, which an
    // auto lambda could not do by name.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            // An action that holds a submenu only opens it, so its items are checked in its place.
            if (action->menu()) {
                walk(action->menu());
                continue;
            }
            if (action->isSeparator())
                continue;
            if (connectionsOf(action, SIGNAL(triggered(bool))) <= menusOwn)
                unbound.push_back(action);
        }
    };
    for (const char* name : {"menuzinpop", "menupop", "popFavoritos", "menuTocadas", "menuPastas", "menuResultadoBusca",
                             "poppainelerro"}) {
        QMenu* top = menu(name);
        // Stops the test on a name that finds no menu, because walk dereferences its argument.
        ASSERT_NE(top, nullptr) << name;
        walk(top);
    }
    for (QAction* action : unbound)
        ADD_FAILURE() << action->text().toStdString();
}

}  // namespace
