#pragma once
// One folder scan on a thread of its own. It adds nothing itself: it hands the paths it finds
// to the scans in ordered batches, and says when it is done. It frees itself at its end;
// nothing waits for it and nothing stops it but the closing flag.

#include <QString>

#include <memory>

class ListsMailbox;

class TTheadAddPastasComTodasMusicas {
public:
    // Starts a scan of `Pasta` (and of every subfolder when asked); returns at once. Throws
    // std::system_error when no thread can be started.
    static void Start(const QString& Pasta, bool IncluiSubpastas, std::shared_ptr<ListsMailbox> mailbox);

    const QString Pasta;
    const bool IncluiSubpastas;

private:
    TTheadAddPastasComTodasMusicas(const QString& folder, bool withSubfolders, std::shared_ptr<ListsMailbox> mailbox);
    void Execute();

    std::shared_ptr<ListsMailbox> mailbox_;
};
