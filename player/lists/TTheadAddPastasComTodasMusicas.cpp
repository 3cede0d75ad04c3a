#include "player/lists/TTheadAddPastasComTodasMusicas.h"

#include "common/OrvUtil3.h"
#include "player/lists/FolderScans.h"
#include "player/lists/ListsMailbox.h"

#include <thread>

TTheadAddPastasComTodasMusicas::TTheadAddPastasComTodasMusicas(const QString& folder, bool withSubfolders,
                                                               std::shared_ptr<ListsMailbox> mailbox)
    : Pasta(folder), IncluiSubpastas(withSubfolders), mailbox_(std::move(mailbox))
{
}

void TTheadAddPastasComTodasMusicas::Start(const QString& Pasta, bool IncluiSubpastas,
                                           std::shared_ptr<ListsMailbox> mailbox)
{
    std::unique_ptr<TTheadAddPastasComTodasMusicas> scan(
        new TTheadAddPastasComTodasMusicas(Pasta, IncluiSubpastas, std::move(mailbox)));
    std::thread([scan = std::move(scan)] { scan->Execute(); }).detach();
}

void TTheadAddPastasComTodasMusicas::Execute()
{
    try {
        FindFiles(Pasta, IncluiSubpastas, mailbox_->closing, [this](QStringList&& batch) {
            mailbox_->postToScans(
                [batch = std::move(batch)](FolderScans& scans) { scans.RecebeLoteDaVarredura(batch); });
        });
    } catch (...) {
        // Out of memory: the scan ends with what it handed over.
    }
    mailbox_->postToScans([folder = Pasta, withSubfolders = IncluiSubpastas](FolderScans& scans) {
        scans.VarreduraTerminou(folder, withSubfolders);
    });
}
