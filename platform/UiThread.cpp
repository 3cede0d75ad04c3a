#include "platform/UiThread.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform {

namespace {
// Static initialisation runs on the program's first thread, before main().
const std::thread::id firstThread = std::this_thread::get_id();
}

bool onUiThread()
{
    if (const QCoreApplication* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == firstThread;
}

void requireUiThread(const char* where)
{
    if (onUiThread())
        return;
    std::fprintf(stderr, "%s was called off the user-interface thread\n", where);
    std::abort();
}

}  // namespace platform
