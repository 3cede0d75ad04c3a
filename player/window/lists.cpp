// The commands that add entries to the lists, and the objects that keep them.
#include "player/radio/WebRadio.h"
#include "player/window/Tfrorv3.h"

#include "platform/BrowseFunc.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/lists/ListsMailbox.h"
#include "player/playback/Playback.h"
#include "player/texts/Texts.h"
#include "player/window/WindowLook.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace {

// A dropped path is read into room for 254 characters; a longer one arrives cut short.
constexpr int MaxCaminhoSolto = 254;

}  // namespace

// Must run before createPlayback, which takes the Music model and its selection from these lists.
// The slots that use look_, playback_ and balloon_ capture only the window and read those members
// when a signal arrives, so the objects may be built later, but they must exist before the
// matching signal is emitted.
void Tfrorv3::CriaListas()
{
    // The lists and the scans share their workers' hand-over; each owns its own state, the views
    // are handed the lists' models, and what one hands on to another goes through the window.
    auto workers = std::make_shared<ListsMailbox>(this);
    // The order matters: the scans are built on the Folders model that lists_ holds, so lists_ has
    // to exist first.
    lists_ = std::make_unique<Lists>(workers);
    folderScans_ = std::make_unique<FolderScans>(workers, lists_->model(Lists::ListId::Folders));
    const std::pair<platform::ListBox*, Lists::ListId> views[] = {
        {lista, Lists::ListId::Music},         {listaRadios, Lists::ListId::Radios},
        {listaFavoritos, Lists::ListId::Favourites}, {listaPastas, Lists::ListId::Folders},
        {listaTocadas, Lists::ListId::Played},
    };
    for (const auto& [view, id] : views)
        view->setListModel(&lists_->model(id), &lists_->selection(id));

    // Plain pointers for the connections only; the two members keep the ownership. Each object is
    // also the receiver or context of its connections, so Qt drops them when it is destroyed.
    Lists* lists = lists_.get();
    FolderScans* scans = folderScans_.get();
    connect(scans, &FolderScans::filesFound, lists, &Lists::AddArquivosDaVarredura);
    connect(lists, &Lists::folderScanRequested, scans,
            [scans](const QString& folder) { scans->AddPastaComTodasMusicas(folder, true); });
    connect(scans, &FolderScans::folderAlreadyMonitored, this, [this] {
        platform::Dialogs::instance().messageBox(this, TxtPastaJaExiste, TxtErro, platform::MB_OK | platform::MB_ICONERROR);
    });
    connect(lists, &Lists::skinRequested, this, [this](const QString& file) { look_->CarregaSkin(file); });
    // Emitted on the window's thread, this signal runs its slot inside the emit, so playback has
    // stopped before the emitter goes on to replace the list.
    connect(lists, &Lists::listAboutToBeReplaced, this, [this] { playback_->ParaMusica(true); });
    connect(lists, &Lists::messageRequested, this, [this](const QString& title, const QString& text, int flags) {
        balloon_->MostraMsg(title, text, flags);
    });
    // A playlist may ask whether to replace a list: the question comes over the window.
    connect(lists, &Lists::playlistAboutToBeRead, this, [this] {
        raise();
        activateWindow();
    });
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
    // The music page comes to the front only when AddMusicas returns true; otherwise the user
    // stays on the current page.
    if (lists().AddMusicas(chosen.files, 1))
        MostraAba(abas->indexOf(abamusica));
}

void Tfrorv3::AdicionarUR1Click() { btUrlClick(); }

void Tfrorv3::btUrlClick()
{
    // One variable serves both ways: it carries the starting text into the dialog and is read
    // afterwards as the address to add.
    QString endereco = QStringLiteral("http://");
    if (!InputDialog(QStringLiteral("Abrir URL"), QStringLiteral("Digite ou cole URL que você deseja abrir."), endereco,
                     this))
        return;
    MostraAba(abas->indexOf(abaradio));
    lists().AddRadio(endereco);
    // The row is searched for instead of taken to be the last one, and without regard to case, so
    // an entry that differs only in case is found as well. The search has to follow AddRadio.
    lists().selectRow(Lists::ListId::Radios, lists().model(Lists::ListId::Radios).indexOfCaseless(endereco));
}

void Tfrorv3::WMDropFiles(const QStringList& paths)
{
    // A path of 300 characters keeps its first 254; one of 254 or fewer goes on unchanged. Length
    // is counted in QString's 16-bit units.
    QStringList cut;
    for (const QString& path : paths)
        cut.append(path.left(MaxCaminhoSolto));
    if (lists().AddMusicas(cut, 2))
        MostraAba(abas->indexOf(abamusica));
}

void Tfrorv3::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted. Any URL is enough here; dropEvent later
    // keeps the local files alone.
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
            // In fully encoded form the path is plain ASCII, so toLatin1 loses nothing: "%C3%A9"
            // becomes the two bytes C3 A9, and decodeFileName turns the bytes into a name.
            paths.append(platform::decodeFileName(bytes));
        }
    event->acceptProposedAction();
    WMDropFiles(paths);
}

void Tfrorv3::Adicionaraosfavoritos2Click()
{
    // Two menu items share this handler, so the source depends on the page shown: music or radios.
    // On another page origem stays null and nothing is added.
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
    // The page shown decides which player is asked, so music playing behind the radio page is not
    // what gets added.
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
    // Unlike the two handlers for a selected row, this one first checks that the entry is not yet
    // a favourite.
    if (!lists().JaTemNaLista(Lists::ListId::Favourites, entry))
        lists().AddFavoritos(entry);
}

void Tfrorv3::Adicionartodososfavoritosnaplaylist1Click()
{
    // A copy: adding may run a playlist loader that changes the favourites.
    lists().AddMusicas(lists().model(Lists::ListId::Favourites).items(), 1);
}
