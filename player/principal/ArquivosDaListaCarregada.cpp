#include "player/principal/ArquivosDaListaCarregada.h"

#include "platform/ListBox.h"
#include "player/SearchMatch.h"
#include "player/principal/ScanHandOver.h"
#include "player/principal/Tfrorv3.h"

#include <algorithm>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>

namespace {

// Rows a slice: a few megabytes of text, and few enough hand-overs for a million.
constexpr int LinhasPorVez = 65536;

struct Aprendizado {
    platform::ListBox* Tfrorv3::*box;
    quint64 changes;  // of the list when the learning began
    std::shared_ptr<ScanHandOver> handOver;
};

// Hands the slice from row `first` to a thread of its own, whose answer goes on with the next.
void AprendeDesde(Tfrorv3& window, std::shared_ptr<const Aprendizado> aprendizado, int first)
{
    const platform::StringListModel& list = (window.*aprendizado->box)->Items();
    if (aprendizado->handOver->closing || list.changes() != aprendizado->changes || first >= list.count())
        return;
    std::vector<int> linhas(size_t(std::min(LinhasPorVez, list.count() - first)));
    std::iota(linhas.begin(), linhas.end(), first);
    auto slice = std::make_unique<platform::TextRows>();
    qsizetype bytes = 0;
    for (int row : linhas)
        bytes += list.rows().bytesOf(row);
    slice->reserve(int(linhas.size()), bytes);
    slice->appendRowsOf(list.rows(), linhas);
    std::thread([slice = std::move(slice), aprendizado = std::move(aprendizado), first]() mutable {
        try {
            std::vector<bool> files = QuaisSaoArquivos(*slice, aprendizado->handOver->closing);
            slice.reset();  // the copy is not needed while the answer waits its turn
            const std::shared_ptr<ScanHandOver> handOver = aprendizado->handOver;
            handOver->post([files = std::move(files), aprendizado = std::move(aprendizado), first](Tfrorv3& window) {
                if (!AnotaArquivos((window.*aprendizado->box)->Items(), aprendizado->changes, files, first))
                    return;
                try {
                    AprendeDesde(window, aprendizado, first + int(files.size()));
                } catch (const std::system_error&) {
                    // No thread for the next slice: the search asks about the rest as it goes.
                }
            });
        } catch (const std::bad_alloc&) {
            // The search asks about each entry as it did before.
        }
    }).detach();
}

}  // namespace

void AprendeArquivosDaLista(Tfrorv3& window, platform::ListBox* Tfrorv3::*box, std::shared_ptr<ScanHandOver> handOver,
                            int first)
{
    const quint64 changes = (window.*box)->Items().changes();
    AprendeDesde(window, std::make_shared<const Aprendizado>(Aprendizado{box, changes, std::move(handOver)}), first);
}
