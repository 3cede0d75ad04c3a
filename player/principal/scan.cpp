// Folder scans and the monitored folders.
#include "player/principal/Tfrorv3.h"

#include "player/SearchMatch.h"
#include "player/Texts.h"
#include "player/principal/TTheadAddPastasComTodasMusicas.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/ListBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

bool isFolder(const QString& path) { return platform::fileKind(path) == platform::FileKind::Directory; }

// The folder part of an entry: its text up to and including the last "/".
QString folderPart(const QString& entry) { return entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1); }

// A folder as the scans compare them: absolute, without "." or ".." parts or a final "/".
QString chaveDaPasta(const QString& folder)
{
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::currentPath() + QLatin1Char('/') + folder);
}

// Whether a scan of `chave` already finds everything a scan of `pedida` would: the same folder,
// or a folder inside it that its walk enters (it leaves out names starting with ".").
bool cobre(const QString& chave, bool subpastas, const QString& pedida, bool pedidaComSubpastas)
{
    if (pedida == chave)
        return subpastas || !pedidaComSubpastas;
    const QString prefixo = chave.endsWith(QLatin1Char('/')) ? chave : chave + QLatin1Char('/');
    if (!subpastas || !pedida.startsWith(prefixo))
        return false;
    const QStringList partes = pedida.sliced(prefixo.size()).split(QLatin1Char('/'));
    return std::none_of(partes.begin(), partes.end(),
                        [](const QString& parte) { return parte.startsWith(QLatin1Char('.')); });
}

}  // namespace

void Tfrorv3::AddPastaComTodasMusicas(const QString& folder, bool withSubfolders)
{
    const QString chave = chaveDaPasta(folder);
    for (const VarreduraEmCurso& emCurso : std::as_const(varredurasEmCurso_))
        if (cobre(emCurso.chave, emCurso.subpastas, chave, withSubfolders))
            return;
    try {
        TTheadAddPastasComTodasMusicas::Start(folder, withSubfolders, scanHandOver_);
        ++varredurasAtivas_;
        varredurasEmCurso_.append({folder, chave, withSubfolders});
    } catch (...) {
        return;  // no thread could be started: the command ends without a message
    }
    QCoreApplication::processEvents();
}

void Tfrorv3::RecebeLoteDaVarredura(const QStringList& paths)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (SaindoDoPrograma || Destruindo())
        return;
    // A scan hands over regular files only, so the search need not ask about them.
    lista->Items().addAll(paths, EvitaRepetidos, EhArquivo);
}

void Tfrorv3::VarreduraTerminou(const QString& folder, bool withSubfolders)
{
    --varredurasAtivas_;
    const auto terminada = std::find_if(varredurasEmCurso_.begin(), varredurasEmCurso_.end(),
                                        [&](const VarreduraEmCurso& emCurso) {
                                            return emCurso.pasta == folder && emCurso.subpastas == withSubfolders;
                                        });
    if (terminada != varredurasEmCurso_.end())
        varredurasEmCurso_.erase(terminada);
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
