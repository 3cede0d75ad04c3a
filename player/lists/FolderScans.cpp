/*
 * Starts folder walks on worker threads, records which are running and turns what they post back
 * into signals. A request first meets the records, and is dropped if a running walk covers it;
 * batches then arrive through RecebeLoteDaVarredura, and VarreduraTerminou removes the record. The
 * mailbox learns of this object in the constructor and is given null in the destructor, so it
 * keeps no pointer to a dead one.
 */
#include "player/lists/FolderScans.h"

#include "player/lists/ListsMailbox.h"
#include "player/lists/TTheadAddPastasComTodasMusicas.h"

#include "platform/StringListModel.h"
#include "platform/UiThread.h"

#include <QDir>

#include <algorithm>

namespace {

// A folder as the scans compare them: absolute, without "." or ".." parts or a final "/".
QString chaveDaPasta(const QString& folder)
{
    // cleanPath works on the text alone: "rock/../jazz/" under "/home" becomes "/home/jazz", but
    // links are not resolved, so a folder reached by two names has two keys.
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + QLatin1Char('/') + folder);
}

// Whether a scan of `chave` already finds everything a scan of `pedida` would: the same folder,
// or a folder inside it that its walk enters (it leaves out names starting with ".").
bool cobre(const QString& chave, bool subpastas, const QString& pedida, bool pedidaComSubpastas)
{
    // For the same folder, a walk without subfolders does not cover a request that wants them.
    if (pedida == chave)
        return subpastas || !pedidaComSubpastas;
    // The closing "/" keeps "/m/rock" from covering "/m/rockabilly". The root already ends in one.
    const QString prefixo = chave.endsWith(QLatin1Char('/')) ? chave : chave + QLatin1Char('/');
    if (!subpastas || !pedida.startsWith(prefixo))
        return false;
    const QStringList partes = pedida.sliced(prefixo.size()).split(QLatin1Char('/'));
    // With `chave` "/m", a request for "/m/.old/live" has the parts ".old" and "live", so it is
    // not covered and gets its own scan.
    return std::none_of(partes.begin(), partes.end(),
                        [](const QString& parte) { return parte.startsWith(QLatin1Char('.')); });
}

}  // namespace

FolderScans::FolderScans(std::shared_ptr<ListsMailbox> mailbox, platform::StringListModel& monitoredFolders)
    : mailbox_(std::move(mailbox)), monitoredFolders_(monitoredFolders)
{
    mailbox_->scansHere(this);
}

FolderScans::~FolderScans() { mailbox_->scansHere(nullptr); }

void FolderScans::AddPastaComTodasMusicas(const QString& folder, bool withSubfolders)
{
    const QString chave = chaveDaPasta(folder);
    for (const VarreduraEmCurso& emCurso : std::as_const(varredurasEmCurso_))
        if (cobre(emCurso.chave, emCurso.subpastas, chave, withSubfolders))
            return;
    try {
        // Start comes first, so when it throws, neither the count nor the records have changed.
        // The end of a scan is handled on this same thread, so it can't come before its record is
        // made.
        TTheadAddPastasComTodasMusicas::Start(folder, withSubfolders, mailbox_);
        ++varredurasAtivas_;
        varredurasEmCurso_.append({folder, chave, withSubfolders});
    } catch (...) {
        return;  // no thread could be started: the command ends without a message
    }
}

void FolderScans::RecebeLoteDaVarredura(const QStringList& paths)
{
    platform::requireUiThread("FolderScans::RecebeLoteDaVarredura");
    if (SaindoDoPrograma() || windowGone_)
        return;
    emit filesFound(paths);
}

// Runs even while the program is closing, unlike the batches, so the count still goes down for
// each scan that ends.
void FolderScans::VarreduraTerminou(const QString& folder, bool withSubfolders)
{
    platform::requireUiThread("FolderScans::VarreduraTerminou");
    --varredurasAtivas_;
    const auto terminada = std::find_if(varredurasEmCurso_.begin(), varredurasEmCurso_.end(),
                                        [&](const VarreduraEmCurso& emCurso) {
                                            // Matched by the folder as it was given to the scan,
                                            // not by the cleaned key.
                                            return emCurso.pasta == folder && emCurso.subpastas == withSubfolders;
                                        });
    if (terminada != varredurasEmCurso_.end())
        varredurasEmCurso_.erase(terminada);
    emit folderScanFinished(folder);
}

void FolderScans::CarregaMusicasDasPastasFavoritas()
{
    // The order matters to the cover test: "/m" before "/m/rock" needs one scan while the first
    // still runs, the reverse order starts two.
    const QStringList pastas = monitoredFolders_.items();
    for (const QString& pasta : pastas)
        AddPastaComTodasMusicas(pasta, true);
}

void FolderScans::AddPastaMonitorada(const QString& folder)
{
    if (monitoredFolders_.containsCaseless(folder))
        emit folderAlreadyMonitored(folder);
    else
        monitoredFolders_.add(folder);
}

bool FolderScans::SaindoDoPrograma() const { return mailbox_->closing; }

void FolderScans::setSaindoDoPrograma(bool closing) { mailbox_->closing = closing; }

void FolderScans::windowGone()
{
    // Stops batches that reach this object from now on, while the mailbox is told separately.
    windowGone_ = true;
    mailbox_->windowGone();
}
