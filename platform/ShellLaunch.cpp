#include "platform/ShellLaunch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace platform {

bool launchProgram(const QString& program, const QStringList& arguments)
{
    // A detached child is reaped by the system, so nothing here waits for it.
    return QProcess::startDetached(program, arguments);
}

bool openWebPage(const QUrl& address) { return QDesktopServices::openUrl(address); }

}  // namespace platform
