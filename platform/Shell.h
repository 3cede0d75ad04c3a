#pragma once
// What the program hands to the desktop: showing a file in the file manager, opening a folder or a
// web page, starting another program. Paths go to the desktop as URLs, D-Bus arguments or program
// arguments, never through a shell command line, and nothing here waits for what it started. The
// desktop implementation of the file-manager actions is used unless a test installs another.

#include <QString>
#include <QStringList>

#include <memory>

class QDBusMessage;
class QUrl;

namespace platform {

class Shell {
public:
    virtual ~Shell() = default;

    static Shell& instance();
    // Installs an implementation (tests); null puts the desktop one back.
    static void install(std::unique_ptr<Shell> shell);

    // Opens the folder that holds `path` in the file manager with the item selected. Without a
    // file manager that offers this, the folder is opened. Failures are not reported.
    virtual void openFolderShowingItem(const QString& path) = 0;
    // Opens a folder in the file manager. Failures are not reported.
    virtual void openFolder(const QString& folder) = 0;
};

std::unique_ptr<Shell> makeDesktopShell();

// The freedesktop file manager's request to show `path` selected in its folder.
QDBusMessage showItemsRequest(const QString& path);

// Starts `program` with `arguments`; false when it could not be started.
bool launchProgram(const QString& program, const QStringList& arguments);

// Opens `address` in the user's browser; false when the desktop has nothing to open it with.
bool openWebPage(const QUrl& address);

}  // namespace platform
