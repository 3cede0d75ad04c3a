#include "WindowHarness.h"

#include "platform/ListBox.h"
#include "platform/Shell.h"
#include "player/app/ProcessState.h"
#include "player/window/StartupHooks.h"
#include "player/playback/Playback.h"
#include "player/playback/kivTracker.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The process takes services by ownership and a new start drops them; these hand every call on
// to the harness's own, which live as long as the harness.
class HandedOnDialogs final : public platform::Dialogs {
public:
    explicit HandedOnDialogs(platform::Dialogs& to) : to_(to) {}
    int messageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) override
    {
        return to_.messageBox(owner, text, caption, flags);
    }
    platform::FileDialogResult fileDialog(const platform::FileDialogRequest& request) override
    {
        return to_.fileDialog(request);
    }
    QString browseFolder(QWidget* owner, const QString& title) override { return to_.browseFolder(owner, title); }
    bool inputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value) override
    {
        return to_.inputText(owner, caption, prompt, value);
    }
    int modalDialog(QDialog& dialog) override { return to_.modalDialog(dialog); }
    void endAll() override { to_.endAll(); }

private:
    platform::Dialogs& to_;
};

class HandedOnShell final : public platform::Shell {
public:
    explicit HandedOnShell(platform::Shell& to) : to_(to) {}
    void openFolderShowingItem(const QString& path) override { to_.openFolderShowingItem(path); }
    void openFolder(const QString& folder) override { to_.openFolder(folder); }

private:
    platform::Shell& to_;
};

// The hooks are plain functions: they read what the harness chose from here.
bool trayThere = false;
uint32_t reportedAudioVersion = 0;

// A page's list and its sheet in the tabs, by component name.
struct PageComponents {
    const char* list;
    const char* sheet;
};

PageComponents ComponentsOf(WindowHarness::Page page)
{
    switch (page) {
    case WindowHarness::Page::Music:
        return {"lista", "abamusica"};
    case WindowHarness::Page::Radios:
        return {"listaRadios", "abaradio"};
    case WindowHarness::Page::Favourites:
        return {"listaFavoritos", "abaFavoritos"};
    case WindowHarness::Page::Folders:
        return {"listaPastas", "abaPastas"};
    case WindowHarness::Page::Played:
        return {"listaTocadas", "abaTocadas"};
    }
    return {"", ""};
}

}  // namespace

WindowHarness::WindowHarness()
{
    EXPECT_TRUE(resetProcessState()) << "a window of an earlier test is still open";
    applySurroundings();
}

WindowHarness::~WindowHarness()
{
    close();
    resetProcessState();
}

void WindowHarness::setProgramArguments(const QStringList& arguments)
{
    arguments_ = arguments;
    applySurroundings();
}

void WindowHarness::setProgramFolder(const QString& folder)
{
    programFolder_ = folder;
    applySurroundings();
}

void WindowHarness::setSystemTray(bool there)
{
    tray_ = there;
    applySurroundings();
}

void WindowHarness::setAudioLibraryVersion(uint32_t version)
{
    audioVersion_ = version;
    applySurroundings();
}

void WindowHarness::setShell(std::unique_ptr<platform::Shell> shell)
{
    shell_ = std::move(shell);
    applySurroundings();
}

void WindowHarness::applySurroundings()
{
    platform::Dialogs::install(std::make_unique<HandedOnDialogs>(dialogs_));
    if (shell_)
        platform::Shell::install(std::make_unique<HandedOnShell>(*shell_));
    Tfrorv3::ArgumentosDoPrograma = arguments_;
    Tfrorv3::PastaDoProgramaDeTeste = programFolder_;
    if (tray_) {
        trayThere = *tray_;
        Tfrorv3::TemBandejaDoSistema = [] { return trayThere; };
    }
    if (audioVersion_) {
        reportedAudioVersion = *audioVersion_;
        StartupHooks::setAudioVersion([] { return reportedAudioVersion; });
    }
}

Tfrorv3& WindowHarness::open()
{
    close();
    EXPECT_TRUE(resetProcessState());
    applySurroundings();
    owned_ = std::make_unique<Tfrorv3>();
    window_ = owned_.get();
    return *window_;
}

Tfrorv3& WindowHarness::openShown()
{
    Tfrorv3& shown = open();
    shown.show();
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    return shown;
}

void WindowHarness::close()
{
    window_ = nullptr;
    owned_.reset();
}

platform::ListBox& WindowHarness::list(Page page) const
{
    auto* box = component<platform::ListBox>(ComponentsOf(page).list);
    if (!box)
        throw std::logic_error("the window has no such list");
    return *box;
}

QStringList WindowHarness::rows(Page page) const { return list(page).Items().items(); }

void WindowHarness::setRows(Page page, const QStringList& rows) const { list(page).Items().setItems(rows); }

bool WindowHarness::pageShown(Page page) const
{
    auto* tabs = component<QTabWidget>("abas");
    return tabs && tabs->currentWidget() && tabs->currentWidget() == component<QWidget>(ComponentsOf(page).sheet);
}

int WindowHarness::playingRow() const { return window_ ? window_->playback().MusicaQTaTocando() : -1; }

void WindowHarness::setPlayingRow(int row) const
{
    if (window_)
        window_->playback().DefineMusicaQTaTocando(row);
}

TkivTracker& WindowHarness::seekBar() const
{
    auto* bar = window_ ? window_->findChild<TkivTracker*>() : nullptr;
    if (!bar)
        throw std::logic_error("the window has no seek bar");
    return *bar;
}

QString WindowHarness::statusText() const
{
    auto* bar = component<QStatusBar>("status");
    return bar ? bar->currentMessage() : QString();
}

WindowHarness::RadioLines WindowHarness::radioLines() const
{
    const auto text = [this](const char* name) {
        auto* label = component<QLabel>(name);
        return label ? label->text() : QString();
    };
    return {text("Label3"), text("Label4"), text("Label5")};
}

QString WindowHarness::errorListText() const
{
    auto* panel = component<QPlainTextEdit>("memolog");
    return panel ? panel->toPlainText() : QString();
}

bool WindowHarness::errorListShown() const
{
    auto* panel = component<QPlainTextEdit>("memolog");
    return panel && panel->isVisible();
}

QString WindowHarness::caption() const { return window_ ? window_->windowTitle() : QString(); }

void WindowHarness::playRow(int row) const { doubleClickRow(Page::Music, row); }

void WindowHarness::doubleClickRow(Page page, int row) const
{
    platform::ListBox& box = list(page);
    const QPoint point = box.visualRect(box.model()->index(row, 0)).center();
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, point);
}

void WindowHarness::pressKey(int key, Qt::KeyboardModifiers modifiers) const
{
    if (window_ && window_->windowHandle() && window_->isVisible())
        QTest::keyClick(window_->windowHandle(), Qt::Key(key), modifiers);
    else if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, Qt::Key(key), modifiers);
}

void WindowHarness::typeText(const QString& text) const
{
    for (QChar c : text) {
        if (window_ && window_->windowHandle() && window_->isVisible())
            QTest::keyClick(window_->windowHandle(), c.toLatin1());
        else if (QWidget* focused = QApplication::focusWidget())
            QTest::keyClick(focused, c.toLatin1());
    }
}

void WindowHarness::clickThroughTheWindow(QWidget* target, QPoint point, Qt::MouseButton button) const
{
    ASSERT_TRUE(window_ && window_->windowHandle() && window_->isVisible()) << "a click needs the window shown";
    // The window manager activates the window a click lands on.
    if (!window_->isActiveWindow()) {
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    QTest::mouseClick(window_->windowHandle(), button, {}, target->mapTo(window_, point));
}

void WindowHarness::clickRow(Page page, int row, Qt::MouseButton button) const
{
    platform::ListBox& box = list(page);
    clickThroughTheWindow(box.viewport(), box.visualRect(box.model()->index(row, 0)).center(), button);
}

void WindowHarness::doubleClickRowThroughTheWindow(Page page, int row) const
{
    platform::ListBox& box = list(page);
    const QPoint point = box.visualRect(box.model()->index(row, 0)).center();
    clickThroughTheWindow(box.viewport(), point, Qt::LeftButton);
    QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {}, box.viewport()->mapTo(window_, point));
}

void WindowHarness::showPage(Page page) const
{
    auto* tabs = component<QTabWidget>("abas");
    auto* sheet = component<QWidget>(ComponentsOf(page).sheet);
    ASSERT_TRUE(tabs && sheet);
    QTabBar* bar = tabs->tabBar();
    const QPoint point = bar->tabRect(tabs->indexOf(sheet)).center();
    if (window_->isVisible() && bar->isVisible())
        clickThroughTheWindow(bar, point, Qt::LeftButton);
    else
        QTest::mouseClick(bar, Qt::LeftButton, {}, point);
}

void WindowHarness::dropFiles(const QList<QUrl>& files) const
{
    ASSERT_TRUE(window_) << "a drop needs the window";
    QMimeData data;
    data.setUrls(files);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window_, &drop);
}

void WindowHarness::clickComponent(const char* name) const
{
    auto* target = component<QWidget>(name);
    ASSERT_NE(target, nullptr) << name;
    clickThroughTheWindow(target, target->rect().center(), Qt::LeftButton);
}

void WindowHarness::clickButton(const char* name) const
{
    auto* button = component<QAbstractButton>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowHarness::dragRow(Page page, int from, int to) const
{
    platform::ListBox& box = list(page);
    const auto pointOf = [&box](int row) {
        return row >= 0 ? box.visualRect(box.model()->index(row, 0)).center()
                        : QPoint(5, box.viewport()->height() - 2);
    };
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, pointOf(from));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, pointOf(from));
    emit box.ownDragDropped(pointOf(to));
}

void WindowHarness::seekTo(int value) const
{
    TkivTracker& bar = seekBar();
    ASSERT_LT(bar.Minimum(), bar.Maximum()) << "the bar has no range to seek in";
    const double fraction = double(value - bar.Minimum()) / double(bar.Maximum() - bar.Minimum());
    const int x = bar.TrackStart() + qRound(fraction * (bar.TrackEnd() - bar.TrackStart()));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(x, bar.height() / 2));
}

QMenu* WindowHarness::openMainMenu() const
{
    auto* image = component<QWidget>("btMenuImg");
    auto* menu = component<QMenu>("menuzinpop");
    if (!image || !menu)
        return nullptr;
    QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
    return waitFor([menu] { return menu->isVisible(); }) ? menu : nullptr;
}

void WindowHarness::clickTrayIcon() const
{
    auto* icon = component<QSystemTrayIcon>("bandeja");
    ASSERT_NE(icon, nullptr);
    emit icon->activated(QSystemTrayIcon::Trigger);
}

void WindowHarness::chooseMenuItem(const char* name) const
{
    auto* item = component<QAction>(name);
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
}
