// The lists and the add routine: the one duplicate rule and every way an entry arrives.
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include "player/BrowseFunc.h"
#include "player/SearchMatch.h"
#include "player/Texts.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace {

// A dropped path is read into room for 254 characters; a longer one arrives cut short.
constexpr int MaxCaminhoSolto = 254;

}  // namespace

bool Tfrorv3::JaTemNaLista(platform::ListBox* list, const QString& text) const
{
    return EvitaRepetidos && list->Items().containsCaseless(text);
}

bool Tfrorv3::AddSoSeNaoTiver(platform::ListBox* list, const QString& text)
{
    if (list->Items().containsCaseless(text))
        return false;
    list->Items().add(text);
    return true;
}

FolderListings::Kind Tfrorv3::TipoDoCaminho(const QString& path)
{
    return listagens_ ? listagens_->kindOf(path) : FolderListings::ask(platform::encodeFileName(path));
}

bool Tfrorv3::AddMusica(const QString& path, int mode)
{
    emit addMusicaRequested(path, mode);
    if (path.isEmpty())
        return true;
    // The kind comes from the name's own bytes, and nothing is opened here: a FIFO named like
    // music goes to the list and fails when played, like any unplayable file.
    const FolderListings::Kind kind = TipoDoCaminho(path);
    if (kind == FolderListings::Kind::Nothing)
        return true;  // names nothing, or a stream address
    if (kind == FolderListings::Kind::Folder) {
        emit folderScanRequested(path);
        AddPastaComTodasMusicas(path, true);
        return true;
    }
    const bool ordinary = kind == FolderListings::Kind::File;
    if (ordinary && EhPlaylist(path)) {
        emit playlistRequested(path, mode);
        return AddPlaylist(path, mode);
    } else if (ordinary && ExtensaoDe(path).compare(QLatin1String("SSK"), Qt::CaseInsensitive) == 0) {
        emit skinRequested(path);
        CarregaSkin(path);
    } else if (JaTemNaLista(lista, path)) {
        lista->SetItemIndex(lista->Items().indexOfCaseless(path));
    } else {
        // What the name is, is known now: the search need not ask again.
        lista->Items().add(path, ordinary ? EhArquivo : NaoPerguntado);
    }
    return true;
}

void Tfrorv3::AddRadio(const QString& address)
{
    if (!JaTemNaLista(listaRadios, address))
        listaRadios->Items().add(address);
}

void Tfrorv3::AddFavoritos(const QString& entry)
{
    if (JaTemNaLista(listaFavoritos, entry)) {
        listaFavoritos->SetItemIndex(listaFavoritos->Items().indexOfCaseless(entry));
        return;
    }
    listaFavoritos->Items().add(entry);
    MostraMsg(QStringLiteral("Favoritos do Tavrino"),
              QStringLiteral("Adicionada aos favoritos:\r\n") + GetDisplayName(entry), 1);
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
        if (!AddMusica(file, 1))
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
    AddRadio(endereco);
    listaRadios->SetItemIndex(listaRadios->Items().indexOfCaseless(endereco));
}

void Tfrorv3::WMDropFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!AddMusica(path.left(MaxCaminhoSolto), 2))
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
        AddFavoritos(origem->Items().at(row));
}

void Tfrorv3::Adicionaraosfavoritos3Click()
{
    const int row = listaTocadas->ItemIndex();
    if (row >= 0 && row < listaTocadas->Count())
        AddFavoritos(listaTocadas->Items().at(row));
}

void Tfrorv3::Adicionaraqueesttocando1Click()
{
    const int pagina = AbaMostrada();
    platform::ListBox* origem = nullptr;
    int row = -1;
    if (pagina == abas->indexOf(abamusica))
        origem = lista, row = MusicaQTaTocando;
    else if (pagina == abas->indexOf(abaradio))
        origem = listaRadios, row = webRadio_->RadioQTaTocando();
    if (!origem || row < 0 || row >= origem->Count())
        return;
    const QString entry = origem->Items().at(row);
    if (!JaTemNaLista(listaFavoritos, entry))
        AddFavoritos(entry);
}

void Tfrorv3::Adicionartodososfavoritosnaplaylist1Click()
{
    // A copy: adding may run a playlist loader that changes the favourites.
    const QStringList favoritos = listaFavoritos->Items().items();
    for (const QString& favorito : favoritos)
        if (!AddMusica(favorito, 1))
            return;
}
