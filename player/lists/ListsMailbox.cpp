/*
 * Queues work as events on the window or the scans, looked up under one lock; with no receiver
 * set, the work is dropped.
 */
#include "player/lists/ListsMailbox.h"

#include "player/lists/FolderScans.h"

#include <QObject>

void ListsMailbox::post(std::function<void()> work)
{
    // Queued even from the receiver's own thread, so work never runs under this lock and may
    // itself post.
    const auto receivers = receivers_.lock();
    if (receivers->window)
        QMetaObject::invokeMethod(receivers->window, std::move(work), Qt::QueuedConnection);
}

void ListsMailbox::postToScans(std::function<void(FolderScans&)> work)
{
    const auto receivers = receivers_.lock();
    if (FolderScans* scans = receivers->scans)
        QMetaObject::invokeMethod(scans, [scans, work = std::move(work)] { work(*scans); }, Qt::QueuedConnection);
}

void ListsMailbox::scansHere(FolderScans* scans) { receivers_.lock()->scans = scans; }

// Must come before the window is destroyed, since post tests its bare pointer only for null.
void ListsMailbox::windowGone() { *receivers_.lock() = Receivers{nullptr, nullptr}; }
