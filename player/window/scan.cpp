// The commands of the folder scans and the monitored folders.
#include "player/window/Tfrorv3.h"

#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/texts/Texts.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"

#include <QCheckBox>
#include <QTimer>

namespace {

// Turns buttons, menu items and a start-up timer into calls of the folder scans. A folder comes
// from the browse dialog, from typed text, from the folder list or from the path of the selected
// song. Browsed and typed folders must pass isFolder before they are used; a song's folder is cut
// from its entry by folderPart.
bool isFolder(const QString& path) { return platform::fileKind(path) == platform::FileKind::Directory; }

// The folder part of an entry: its text up to and including the last "/".
QString folderPart(const QString& entry) { return entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1); }

// The folder-browse dialog: the chosen folder ending in "/", or an empty text.
QString EscolhePasta(const QString& prompt, QWidget* owner)
{
    QString folder = platform::Dialogs::instance().browseFolder(owner, prompt);
    // An empty text has to stay empty: with a "/" added it would name the root folder, and a
    // cancelled dialog would start a scan of the whole disk.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

}  // namespace

void Tfrorv3::TimerVaiCarregarPastasTimer()
{
    // The setting is tested again after the wait, as the user can have switched monitoring off
    // since the timer was started.
    TimerVaiCarregarPastas->stop();
    if (settings_.MonitorarPastas)
        folderScans().CarregaMusicasDasPastasFavoritas();
}

void Tfrorv3::chkMonitorarPastasClick() { settings_.MonitorarPastas = chkMonitorarPastas->isChecked(); }

// Loads the folders whether or not monitoring is switched on.
void Tfrorv3::btCarregarPastaAgoraClick() { folderScans().CarregaMusicasDasPastasFavoritas(); }

void Tfrorv3::listaPastasDblClick()
{
    const int row = listaPastas->ItemIndex();
    if (row >= 0 && row < listaPastas->Count())
        folderScans().AddPastaComTodasMusicas(listaPastas->Items().at(row), true);
}

void Tfrorv3::Carregarmsicasdessapasta1Click() { listaPastasDblClick(); }

void Tfrorv3::Adicionarpastacomsubpastas1Click()
{
    const QString folder = EscolhePasta(TxtLocalizePasta, this);
    if (isFolder(folder))
        folderScans().AddPastaComTodasMusicas(folder, true);
}

void Tfrorv3::Adicionartodasasmsicasdapastadele1Click()
{
    const int row = lista->ItemIndex();
    // The folder keeps its final "/": "/music/a/b.mp3" gives "/music/a/". An entry without any "/"
    // gives an empty text.
    if (row >= 0 && row < lista->Count())
        folderScans().AddPastaComTodasMusicas(folderPart(lista->Items().at(row)), false);
}

void Tfrorv3::Adicionartodasasmsicasdapastadeleincluindosubpastas1Click()
{
    const int row = lista->ItemIndex();
    if (row >= 0 && row < lista->Count())
        folderScans().AddPastaComTodasMusicas(folderPart(lista->Items().at(row)), true);
}

void Tfrorv3::Adicionarocaminhodelenalistadepastas1Click()
{
    const int row = lista->ItemIndex();
    if (row < 0 || row >= lista->Count())
        return;
    // For "/music/rock/song.mp3" this is "/music/rock/", stored below as "/music/rock"; for
    // "/song.mp3" it is "/", which stays as it is.
    QString folder = folderPart(lista->Items().at(row));
    // The final "/" goes, unless it is the root's or follows another "/".
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) && folder.at(folder.size() - 2) != QLatin1Char('/'))
        folder.chop(1);
    lists().AddSoSeNaoTiver(Lists::ListId::Folders, folder);
}

void Tfrorv3::btAddPastaPorCaminhoClick()
{
    QString folder;
    // The typed text is tested only after the dialog was accepted.
    if (InputDialog(TxtAdicionarPasta, TxtDigiteCaminho, folder, this) && isFolder(folder))
        folderScans().AddPastaMonitorada(folder);
}

void Tfrorv3::btProcuraPastaMonitoradaClick()
{
    const QString folder = EscolhePasta(TxtLocalizePasta, this);
    if (isFolder(folder))
        folderScans().AddPastaMonitorada(folder);
}
