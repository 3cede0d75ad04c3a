/*
 * Wraps Qt's event dispatch in a try block, so an exception thrown by a handler ends in a line on
 * stderr and the event loop carries on.
 */
#include "platform/SafeApplication.h"

#include <QEvent>

#include <cstdio>
#include <exception>

namespace platform {

namespace {

void reportDropped(const QObject* receiver, const QEvent* event, const char* what)
{
    const QByteArray className = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("(none)");
    const QByteArray name = receiver ? receiver->objectName().toUtf8() : QByteArray();
    // className and name are local copies, which keep the pointers valid for this call.
    std::fprintf(stderr, "tavrino: a failure in the handler of event %d for %s \"%s\" was dropped: %s\n",
                 event ? int(event->type()) : -1, className.constData(), name.constData(), what);
    std::fflush(stderr);
}

}  // namespace

SafeApplication::SafeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Events sent from within a handler pass through here too, so the innermost dispatch catches
// first.
bool SafeApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        reportDropped(receiver, event, failure.what());
    } catch (...) {
        reportDropped(receiver, event, "an unknown exception");
    }
    return false;
}

}  // namespace platform
