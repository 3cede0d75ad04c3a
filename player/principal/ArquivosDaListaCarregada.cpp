#include "player/principal/ArquivosDaListaCarregada.h"

#include "platform/ListBox.h"
#include "player/FolderListings.h"
#include "player/SearchMatch.h"
#include "player/principal/ScanHandOver.h"
#include "player/principal/Tfrorv3.h"

#include <thread>

void AprendeArquivosDaLista(Tfrorv3& window, platform::ListBox* Tfrorv3::*box, std::shared_ptr<ScanHandOver> handOver)
{
    const platform::StringListModel& list = (window.*box)->Items();
    if (list.count() == 0)
        return;
    auto rows = std::make_unique<platform::TextRows>(list.rows());
    const quint64 changes = list.changes();
    std::thread([rows = std::move(rows), changes, box, handOver = std::move(handOver)]() mutable {
        try {
            FolderListings listings;
            std::vector<bool> files = QuaisSaoArquivos(
                *rows, [&listings](const QString& entry) { return listings.kindOf(entry); }, handOver->closing);
            rows.reset();  // the copy is not needed while the answer waits its turn
            handOver->post([files = std::move(files), changes, box](Tfrorv3& window) {
                AnotaArquivos((window.*box)->Items(), changes, files);
            });
        } catch (...) {
            // Out of memory: the search asks about each entry as it did before.
        }
    }).detach();
}
