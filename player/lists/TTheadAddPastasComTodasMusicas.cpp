#include "player/lists/TTheadAddPastasComTodasMusicas.h"

#include "common/OrvUtil3.h"
#include "player/lists/FolderScans.h"
#include "player/lists/ScanHandOver.h"

#include <thread>

TTheadAddPastasComTodasMusicas::TTheadAddPastasComTodasMusicas(const QString& folder, bool withSubfolders,
                                                               std::shared_ptr<ScanHandOver> handOver)
    : Pasta(folder), IncluiSubpastas(withSubfolders), handOver_(std::move(handOver))
{
}

void TTheadAddPastasComTodasMusicas::Start(const QString& Pasta, bool IncluiSubpastas,
                                           std::shared_ptr<ScanHandOver> handOver)
{
    std::unique_ptr<TTheadAddPastasComTodasMusicas> scan(
        new TTheadAddPastasComTodasMusicas(Pasta, IncluiSubpastas, std::move(handOver)));
    std::thread([scan = std::move(scan)] { scan->Execute(); }).detach();
}

void TTheadAddPastasComTodasMusicas::Execute()
{
    try {
        FindFiles(Pasta, IncluiSubpastas, handOver_->closing, [this](QStringList&& batch) {
            handOver_->postToScans(
                [batch = std::move(batch)](FolderScans& scans) { scans.RecebeLoteDaVarredura(batch); });
        });
    } catch (...) {
        // Out of memory: the scan ends with what it handed over.
    }
    handOver_->postToScans([folder = Pasta, withSubfolders = IncluiSubpastas](FolderScans& scans) {
        scans.VarreduraTerminou(folder, withSubfolders);
    });
}
