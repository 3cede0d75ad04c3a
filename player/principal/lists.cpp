// The commands that add entries to the lists, and the objects that keep them.
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include "player/BrowseFunc.h"
#include "player/Texts.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/lists/ScanHandOver.h"
#include "player/look/WindowLook.h"
#include "player/playback/Playback.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace {

// A dropped path is read into room for 254 characters; a longer one arrives cut short.
constexpr int MaxCaminhoSolto = 254;

}  // namespace

void Tfrorv3::CriaListas()
{
    // The scans and the lists call each other: each reaches the other only once both exist.
    FolderScans::Targets scanTargets;
    scanTargets.addFiles = [this](const QStringList& paths) { lists().AddArquivosDaVarredura(paths); };
    scanTargets.monitoredFolders = [this] { return listaPastas->Items().items(); };
    scanTargets.addMonitoredFolder = [this](const QString& folder) {
        return lists().AddSoSeNaoTiver(listaPastas, folder);
    };
    scanTargets.owner = this;
    folderScans_ = std::make_unique<FolderScans>(std::make_shared<ScanHandOver>(this), std::move(scanTargets));

    Lists::Window toWindow;
    toWindow.owner = this;
    toWindow.CarregaSkin = [this](const QString& file) { look_->CarregaSkin(file); };
    toWindow.ParaMusica = [this] { playback_->ParaMusica(true); };
    toWindow.MostraMsg = [this](const QString& title, const QString& text, int flags) {
        balloon_->MostraMsg(title, text, flags);
    };
    lists_ = std::make_unique<Lists>(Lists::Boxes{lista, listaRadios, listaFavoritos, listaPastas, listaTocadas},
                                     *folderScans_, std::move(toWindow));
}

void Tfrorv3::btAddMusicClick()
{
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogRequest::Kind::OpenMany;
    request.title = TxtAdicionarMusicas;
    request.filters = DialogFilterList(TxtFiltroMusicas);
    request.defaultExt = QStringLiteral("mp3");
    request.owner = this;
    const platform::FileDialogResult chosen = platform::Dialogs::instance().fileDialog(request);
    if (!chosen.accepted)
        return;
    for (const QString& file : chosen.files) {
        if (!lists().AddMusica(file, 1))
            return;
        QCoreApplication::processEvents();
    }
    MostraAba(abas->indexOf(abamusica));
}

void Tfrorv3::AdicionarUR1Click() { btUrlClick(); }

void Tfrorv3::btUrlClick()
{
    QString endereco = QStringLiteral("http://");
    if (!InputDialog(QStringLiteral("Abrir URL"), QStringLiteral("Digite ou cole URL que você deseja abrir."), endereco,
                     this))
        return;
    MostraAba(abas->indexOf(abaradio));
    lists().AddRadio(endereco);
    listaRadios->SetItemIndex(listaRadios->Items().indexOfCaseless(endereco));
}

void Tfrorv3::WMDropFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!lists().AddMusica(path.left(MaxCaminhoSolto), 2))
            return;
        QCoreApplication::processEvents();
    }
    MostraAba(abas->indexOf(abamusica));
}

void Tfrorv3::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Tfrorv3::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void Tfrorv3::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            // The path's bytes as the file manager sent them, not as Qt would decode them.
            const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
            paths.append(platform::decodeFileName(bytes));
        }
    event->acceptProposedAction();
    WMDropFiles(paths);
}

void Tfrorv3::Adicionaraosfavoritos2Click()
{
    const int pagina = AbaMostrada();
    platform::ListBox* origem = pagina == abas->indexOf(abamusica)  ? lista
                                : pagina == abas->indexOf(abaradio) ? listaRadios
                                                                    : nullptr;
    if (!origem)
        return;
    const int row = origem->ItemIndex();
    if (row >= 0 && row < origem->Count())
        lists().AddFavoritos(origem->Items().at(row));
}

void Tfrorv3::Adicionaraosfavoritos3Click()
{
    const int row = listaTocadas->ItemIndex();
    if (row >= 0 && row < listaTocadas->Count())
        lists().AddFavoritos(listaTocadas->Items().at(row));
}

void Tfrorv3::Adicionaraqueesttocando1Click()
{
    const int pagina = AbaMostrada();
    platform::ListBox* origem = nullptr;
    int row = -1;
    if (pagina == abas->indexOf(abamusica))
        origem = lista, row = playback_->MusicaQTaTocando();
    else if (pagina == abas->indexOf(abaradio))
        origem = listaRadios, row = webRadio_->RadioQTaTocando();
    if (!origem || row < 0 || row >= origem->Count())
        return;
    const QString entry = origem->Items().at(row);
    if (!lists().JaTemNaLista(listaFavoritos, entry))
        lists().AddFavoritos(entry);
}

void Tfrorv3::Adicionartodososfavoritosnaplaylist1Click()
{
    // A copy: adding may run a playlist loader that changes the favourites.
    const QStringList favoritos = listaFavoritos->Items().items();
    for (const QString& favorito : favoritos)
        if (!lists().AddMusica(favorito, 1))
            return;
}
