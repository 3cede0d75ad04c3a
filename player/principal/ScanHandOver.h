#pragma once
// What the folder scans share with the main window. A scan may outlive the window (closing
// does not wait for it), so the scans hold this and never the window itself.

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class Tfrorv3;

class ScanHandOver {
public:
    explicit ScanHandOver(Tfrorv3* window) : window_(window) {}

    // The closing flag: set by the user-interface thread, read by the scans.
    std::atomic<bool> closing{false};

    // Runs `work` on the window's thread, after everything handed over before it by the same
    // thread; does nothing once the window is gone. Any thread.
    void post(std::function<void(Tfrorv3&)> work);

    // The window is going: nothing handed over from now on reaches it. User-interface thread.
    void windowGone();

private:
    std::mutex mutex_;
    Tfrorv3* window_;  // Guarded by mutex_
};
