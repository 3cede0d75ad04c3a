#pragma once
// The real main window for widget tests, opened as a new start of the program would open it, and
// driven by what a user or the desktop does rather than by the window's members.
//
// Standing in for the desktop: the one way. Everything a test changes about the program's
// surroundings (its arguments, its folder, the system tray, the audio library's version, the
// dialogs, the file manager) is set on the harness, before `open()`. The harness applies it at
// every open, after the process state was put back to that of a new process, and takes it all
// away when it ends, so no test leaves anything behind for the next. Observers (the window's
// signals) are reached through `window()`.

#include "ScriptedDialogs.h"

#include "player/window/Tfrorv3.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

class QMenu;
class TkivTracker;

namespace platform {
class ListBox;
class Shell;
}

class WindowHarness {
public:
    // The process state is that of a new process from here on, and questions go to `dialogs()`.
    WindowHarness();
    // Closes the window and leaves the process as a new one.
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // ---- the surroundings: they hold at once and for every open ----
    ScriptedDialogs& dialogs() { return dialogs_; }
    const ScriptedDialogs& dialogs() const { return dialogs_; }
    void setProgramArguments(const QStringList& arguments);
    // The folder of the program: "default.ssk", the "skins" folder, the association tool.
    void setProgramFolder(const QString& folder);
    // Whether the desktop has a notification area; unset asks the desktop.
    void setSystemTray(bool there);
    // The version the audio library reports at start-up; unset is the linked library's own.
    void setAudioLibraryVersion(uint32_t version);
    // The file manager actions; the harness owns it from now on.
    void setShell(std::unique_ptr<platform::Shell> shell);

    // ---- starts and ends ----
    // A new start: the process state as a new process has it, the surroundings applied, the
    // window created (start-up runs: settings and saved lists are read). Any window before is
    // closed first.
    Tfrorv3& open();
    // `open` with the window shown and active, as the desktop shows a started program.
    Tfrorv3& openShown();
    // The window is destroyed: shutdown runs and writes the lists and settings.
    void close();
    bool isOpen() const { return window_ != nullptr; }
    // The open window, null when none is. Tests keep a reference to this pointer.
    Tfrorv3* const& window() const { return window_; }

    // ---- what the user sees ----
    enum class Page { Music, Radios, Favourites, Folders, Played };
    platform::ListBox& list(Page page) const;
    QStringList rows(Page page) const;
    bool pageShown(Page page) const;
    void setRows(Page page, const QStringList& rows) const;
    // The music list's row of the loaded track, -1 when none.
    int playingRow() const;
    // Marks a row as the loaded track's without starting it (to set a scene quickly).
    void setPlayingRow(int row) const;
    // The seek bar of the music page (the window's one track bar; it has no component name).
    TkivTracker& seekBar() const;
    QString statusText() const;
    // The radio page's three lines: the title playing; the state, then the station's name; the bit
    // rate or the server's status line.
    struct RadioLines {
        QString title, name, rate;
    };
    RadioLines radioLines() const;
    QString caption() const;
    // The error panel below the lists: its text as shown, and whether it shows.
    QString errorListText() const;
    bool errorListShown() const;

    // ---- what the user does ----
    // Plays row `row` of the music list as a user does: a click, then a double click.
    void playRow(int row) const;
    // A click, then a double click, on a row of a page's list.
    void doubleClickRow(Page page, int row) const;
    // A key as the desktop delivers it: to the window's native window, from where it takes Qt's
    // own road to the focused control (shortcuts, focus proxies, the window's key preview).
    void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    // Latin-1 text, key by key, the same road.
    void typeText(const QString& text) const;
    // Clicks a row of a page's list, through the window as the desktop delivers a click: the
    // list takes the focus and the row is selected.
    void clickRow(Page page, int row, Qt::MouseButton button = Qt::LeftButton) const;
    // A double click on a row, through the window as the desktop delivers it.
    void doubleClickRowThroughTheWindow(Page page, int row) const;
    // Shows a page as a click on its tab does (through the window while the tabs show).
    void showPage(Page page) const;
    // Files dragged from the file manager and dropped on the window: the drag enters, is
    // accepted, then drops.
    void dropFiles(const QList<QUrl>& files) const;
    // Clicks the middle of a component, through the window, as the desktop delivers it.
    void clickComponent(const char* name) const;
    // Clicks a button by its component name.
    void clickButton(const char* name) const;
    // Drags row `from` of a page's list onto row `to` (-1: below the last row), or from below the
    // last row when `from` is -1: the press and release on the starting point, then the drop the
    // list reports for a drag of its own rows (the offscreen platform runs no drag session).
    void dragRow(Page page, int from, int to) const;
    // Moves the seek bar to `value` as the user does: a click on the bar where that value lies.
    void seekTo(int value) const;
    // Opens the main menu as a click on the menu image does; null when it did not show.
    QMenu* openMainMenu() const;
    // A click on the notification-area icon, as the desktop reports it.
    void clickTrayIcon() const;
    // Runs a menu item by its component name, as choosing it does.
    void chooseMenuItem(const char* name) const;
    // A component by its name, null when the window has none of that name and kind.
    template <typename T>
    T* component(const char* name) const;

    // Lets events run until `condition` holds or `limitMs` passes; returns the condition.
    template <typename Condition>
    static bool waitFor(Condition condition, int limitMs = 5000)
    {
        return QTest::qWaitFor([&] { return bool(condition()); }, limitMs) || bool(condition());
    }

private:
    void applySurroundings();
    void clickThroughTheWindow(QWidget* target, QPoint point, Qt::MouseButton button) const;

    ScriptedDialogs dialogs_;
    std::optional<QStringList> arguments_;
    QString programFolder_;
    std::optional<bool> tray_;
    std::optional<uint32_t> audioVersion_;
    std::unique_ptr<platform::Shell> shell_;
    std::unique_ptr<Tfrorv3> owned_;
    Tfrorv3* window_ = nullptr;
};

template <typename T>
T* WindowHarness::component(const char* name) const
{
    return window_ ? window_->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}
