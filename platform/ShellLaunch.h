#pragma once
// Starting other programs and opening web pages, as the desktop does: no shell ever reads the
// arguments, and the player never waits for what it started.

#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// Starts `program` with `arguments`; false when it could not be started.
bool launchProgram(const QString& program, const QStringList& arguments);

// Opens `address` in the user's browser; false when the desktop has nothing to open it with.
bool openWebPage(const QUrl& address);

}  // namespace platform
