#pragma once
// What the workers of the lists (folder scans, the learning of a loaded list's entries) share
// with the user-interface thread. A worker may outlive the window (closing does not wait for it),
// so workers hold this and never the window, the lists or the scans themselves.

#include "platform/Guarded.h"

#include <atomic>
#include <functional>

class FolderScans;
class QObject;

class ListsMailbox {
public:
    // `window`: whatever bounds the life of the lists' components; work posted to it goes with it.
    explicit ListsMailbox(QObject* window) : receivers_(Receivers{window, nullptr}) {}

    // The closing flag: set by the user-interface thread, read by the workers.
    std::atomic<bool> closing{false};

    // Run `work` on the user-interface thread, after everything the same thread handed over
    // before it; they do nothing once their receiver is gone. Any thread.
    void post(std::function<void()> work);
    void postToScans(std::function<void(FolderScans&)> work);

    // User-interface thread: the scans take their batches from now on / no longer.
    void scansHere(FolderScans* scans);
    // The window is going: nothing handed over from now on reaches it or its scans.
    void windowGone();

private:
    struct Receivers {
        QObject* window;
        FolderScans* scans;
    };
    // Posting happens under the lock, so a receiver cannot start going between the test and the
    // post; a queued call still waiting when its receiver goes is dropped with it.
    platform::Guarded<Receivers> receivers_;
};
