// Folder scans and the monitored folders.
#include "player/principal/Tfrorv3.h"

#include "player/Texts.h"
#include "player/principal/TTheadAddPastasComTodasMusicas.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace {

bool isFolder(const QString& path) { return platform::fileKind(path) == platform::FileKind::Directory; }

// The folder part of an entry: its text up to and including the last "/".
QString folderPart(const QString& entry) { return entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

void Tfrorv3::AddPastaComTodasMusicas(const QString& folder, bool withSubfolders)
{
    try {
        TTheadAddPastasComTodasMusicas::Start(folder, withSubfolders, scanHandOver_);
        ++varredurasAtivas_;
    } catch (...) {
        return;  // no thread could be started: the command ends without a message
    }
    QCoreApplication::processEvents();
}

void Tfrorv3::RecebeLoteDaVarredura(const QStringList& paths)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (SaindoDoPrograma || Destruindo)
        return;
    lista->Items().addAll(paths, EvitaRepetidos);
}

void Tfrorv3::VarreduraTerminou(const QString& folder)
{
    --varredurasAtivas_;
    emit folderScanFinished(folder);
}

void Tfrorv3::CarregaMusicasDasPastasFavoritas()
{
    const QStringList pastas = listaPastas->Items().items();
    for (const QString& pasta : pastas)
        AddPastaComTodasMusicas(pasta, true);
}

QString Tfrorv3::EscolhePasta(const QString& prompt, int, QWidget* owner)
{
    QString folder = platform::Dialogs::instance().browseFolder(owner, prompt);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

void Tfrorv3::TimerVaiCarregarPastasTimer()
{
    TimerVaiCarregarPastas->stop();
    if (MonitorarPastas)
        CarregaMusicasDasPastasFavoritas();
}

void Tfrorv3::chkMonitorarPastasClick() { MonitorarPastas = chkMonitorarPastas->isChecked(); }

void Tfrorv3::btCarregarPastaAgoraClick() { CarregaMusicasDasPastasFavoritas(); }

void Tfrorv3::listaPastasDblClick()
{
    const int row = listaPastas->ItemIndex();
    if (row >= 0 && row < listaPastas->Count())
        AddPastaComTodasMusicas(listaPastas->Items().at(row), true);
}

void Tfrorv3::Carregarmsicasdessapasta1Click() { listaPastasDblClick(); }

void Tfrorv3::Adicionarpastacomsubpastas1Click()
{
    const QString folder = EscolhePasta(TxtLocalizePasta, 0, this);
    if (isFolder(folder))
        AddPastaComTodasMusicas(folder, true);
}

void Tfrorv3::Adicionartodasasmsicasdapastadele1Click()
{
    const int row = lista->ItemIndex();
    if (row >= 0 && row < lista->Count())
        AddPastaComTodasMusicas(folderPart(lista->Items().at(row)), false);
}

void Tfrorv3::Adicionartodasasmsicasdapastadeleincluindosubpastas1Click()
{
    const int row = lista->ItemIndex();
    if (row >= 0 && row < lista->Count())
        AddPastaComTodasMusicas(folderPart(lista->Items().at(row)), true);
}

void Tfrorv3::Adicionarocaminhodelenalistadepastas1Click()
{
    const int row = lista->ItemIndex();
    if (row < 0 || row >= lista->Count())
        return;
    QString folder = folderPart(lista->Items().at(row));
    // The final "/" goes, unless it is the root's or follows another "/".
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')) && folder.at(folder.size() - 2) != QLatin1Char('/'))
        folder.chop(1);
    AddSoSeNaoTiver(listaPastas, folder);
}

void Tfrorv3::AddPastaMonitorada(const QString& folder)
{
    if (!AddSoSeNaoTiver(listaPastas, folder))
        platform::Dialogs::instance().messageBox(this, TxtPastaJaExiste, TxtErro,
                                                 platform::MB_OK | platform::MB_ICONERROR);
}

void Tfrorv3::btAddPastaPorCaminhoClick()
{
    QString folder;
    if (InputDialog(TxtAdicionarPasta, TxtDigiteCaminho, folder, this) && isFolder(folder))
        AddPastaMonitorada(folder);
}

void Tfrorv3::btProcuraPastaMonitoradaClick()
{
    const QString folder = EscolhePasta(TxtLocalizePasta, 0, this);
    if (isFolder(folder))
        AddPastaMonitorada(folder);
}
