#include "player/principal/ScanHandOver.h"

#include "player/principal/Tfrorv3.h"

void ScanHandOver::post(std::function<void(Tfrorv3&)> work)
{
    // Posting under the lock: the window cannot start going between the test and the post, and
    // a queued call still waiting when it goes is dropped with it.
    const std::lock_guard lock(mutex_);
    if (!window_)
        return;
    Tfrorv3* window = window_;
    QMetaObject::invokeMethod(window, [window, work = std::move(work)] { work(*window); }, Qt::QueuedConnection);
}

void ScanHandOver::windowGone()
{
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
}
