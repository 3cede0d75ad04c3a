/*
 * Hands files, folders, programs and web addresses to the desktop through D-Bus, QDesktopServices
 * and QProcess. Callers reach the file-manager actions through one process-wide Shell, built on
 * first use and replaceable. Showing an item sends a D-Bus request and returns at once; an error
 * reply, delivered later by the event loop, opens the plain folder.
 */
#include "platform/Shell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace platform {

namespace {

// The longest the file manager may take to answer before the folder is opened instead.
constexpr int FileManagerTimeoutMs = 5000;

QUrl localUrl(const QString& path) { return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()); }

void openFolderUrl(const QString& folder) { QDesktopServices::openUrl(localUrl(folder)); }

class DesktopShell final : public Shell {
public:
    void openFolderShowingItem(const QString& path) override
    {
        const QString folder = QFileInfo(path).absolutePath();
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            openFolderUrl(folder);
            return;
        }
        // Asked without waiting: the answer, or its absence, decides on the fallback later.
        auto* watcher =
            new QDBusPendingCallWatcher(bus.asyncCall(showItemsRequest(path), FileManagerTimeoutMs));
        // The reply comes after this method has returned, so the lambda holds its own copy of the
        // folder. A timeout also ends the call as an error and takes the same fallback.
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* w) {
            if (w->isError())
                openFolderUrl(folder);
            // The watcher has no parent and is still emitting its signal here, so it is freed
            // later from the event loop.
            w->deleteLater();
        });
    }

    void openFolder(const QString& folder) override { openFolderUrl(folder); }
};

std::unique_ptr<Shell>& current()
{
    static std::unique_ptr<Shell> shell;
    return shell;
}

}  // namespace

Shell& Shell::instance()
{
    if (!current())
        current() = makeDesktopShell();
    return *current();
}

// The previous Shell is destroyed here, so references obtained earlier from instance() become
// invalid.
void Shell::install(std::unique_ptr<Shell> shell) { current() = std::move(shell); }

std::unique_ptr<Shell> makeDesktopShell() { return std::make_unique<DesktopShell>(); }

QDBusMessage showItemsRequest(const QString& path)
{
    QDBusMessage request =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                       QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    request << QStringList{localUrl(path).toString(QUrl::FullyEncoded)} << QString();
    return request;
}

bool launchProgram(const QString& program, const QStringList& arguments)
{
    // A detached child is reaped by the system, so nothing here waits for it.
    return QProcess::startDetached(program, arguments);
}

bool openWebPage(const QUrl& address) { return QDesktopServices::openUrl(address); }

}  // namespace platform
