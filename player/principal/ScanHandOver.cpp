#include "player/principal/ScanHandOver.h"

#include "player/lists/FolderScans.h"
#include "player/principal/Tfrorv3.h"

namespace {

template <class Receiver>
void queue(Receiver* receiver, std::function<void(Receiver&)> work)
{
    if (!receiver)
        return;
    QMetaObject::invokeMethod(receiver, [receiver, work = std::move(work)] { work(*receiver); }, Qt::QueuedConnection);
}

}  // namespace

void ScanHandOver::post(std::function<void(Tfrorv3&)> work)
{
    const auto receivers = receivers_.lock();
    queue(receivers->window, std::move(work));
}

void ScanHandOver::postToScans(std::function<void(FolderScans&)> work)
{
    const auto receivers = receivers_.lock();
    queue(receivers->scans, std::move(work));
}

void ScanHandOver::scansHere(FolderScans* scans) { receivers_.lock()->scans = scans; }

void ScanHandOver::windowGone() { *receivers_.lock() = Receivers{nullptr, nullptr}; }
