#pragma once
// The folder scans. Each scan walks its folder on a thread of its own and hands the paths it
// finds over in ordered batches; this object starts them, knows which are still running (so a
// folder one of them covers is not walked twice) and takes their batches on the user-interface
// thread, announcing what they found by signals. It also keeps the program's closing flag, which
// every worker of the lists reads. It reads and adds to the monitored folders through their
// list's model and calls nothing else of the player. User-interface thread.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class ListsMailbox;
namespace platform {
class StringListModel;
}

class FolderScans : public QObject {
    Q_OBJECT
public:
    FolderScans(std::shared_ptr<ListsMailbox> mailbox, platform::StringListModel& monitoredFolders);
    ~FolderScans() override;
    FolderScans(const FolderScans&) = delete;
    FolderScans& operator=(const FolderScans&) = delete;

    // Starts one scan on a thread of its own and returns at once; nothing when a scan still
    // running covers the folder already.
    void AddPastaComTodasMusicas(const QString& folder, bool withSubfolders);
    void CarregaMusicasDasPastasFavoritas();
    // Adds a folder to the monitored ones, or announces it is there already.
    void AddPastaMonitorada(const QString& folder);

    // Scans started and not yet finished.
    int VarredurasAtivas() const { return varredurasAtivas_; }

    bool SaindoDoPrograma() const;
    void setSaindoDoPrograma(bool closing);
    // The window is going: batches still on their way are dropped.
    void windowGone();

    // What the workers hold instead of the window.
    const std::shared_ptr<ListsMailbox>& mailbox() const { return mailbox_; }

    // What the scans post: a batch of paths found, and the end of a scan.
    void RecebeLoteDaVarredura(const QStringList& paths);
    void VarreduraTerminou(const QString& folder, bool withSubfolders);

Q_SIGNALS:
    // A batch of regular files a scan found, in the order it found them.
    void filesFound(const QStringList& paths);
    void folderScanFinished(const QString& folder);
    // A folder asked to be monitored is among the monitored folders already.
    void folderAlreadyMonitored(const QString& folder);

private:
    // A running scan, with its folder made absolute and clean for the "already covered" test.
    struct VarreduraEmCurso {
        QString pasta;  // as given to the scan
        QString chave;
        bool subpastas;
    };

    std::shared_ptr<ListsMailbox> mailbox_;
    platform::StringListModel& monitoredFolders_;
    int varredurasAtivas_ = 0;
    QList<VarreduraEmCurso> varredurasEmCurso_;
    bool windowGone_ = false;
};
