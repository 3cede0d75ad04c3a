/*
 * Turns signals that arrive at arbitrary moments into Qt signals emitted from the event loop. The
 * constructor publishes the pipe's write end and attaches the notifier before it installs the
 * handlers, so the first signal already finds its way through.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// The write end of the live instance's pipe; read by the handler only.
volatile sig_atomic_t WriteEnd = -1;

extern "C" void onTerminationSignal(int number)
{
    // write may change errno, and the interrupted code may be just about to test it.
    const int saved = errno;
    const char byte = char(number);
    if (WriteEnd >= 0)
        [[maybe_unused]] const ssize_t ignored = ::write(WriteEnd, &byte, 1);  // a full pipe already holds a request
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking at both ends: the handler never waits on a full pipe, and the loop in
    // readPending ends once the pipe is empty.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    WriteEnd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    // sigaction stands before the &&, so a failure for one signal does not keep the later ones
    // from being installed.
    for (int number : Handled)
        installed_ = ::sigaction(number, &action, nullptr) == 0 && installed_;
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go first, so that none writes to a descriptor number already closed and perhaps
    // reused.
    for (int number : Handled)
        std::signal(number, SIG_DFL);
    WriteEnd = -1;
    for (int fd : pipe_)
        if (fd >= 0)
            ::close(fd);
}

void TerminationSignals::readPending()
{
    char numbers[64];
    ssize_t n = 0;
    while ((n = ::read(pipe_[0], numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit closeRequested(int(numbers[i]));
}

}  // namespace platform
