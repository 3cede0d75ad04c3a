#include "player/lists/Lists.h"

#include "player/ListFile.h"
#include "player/SearchMatch.h"
#include "player/lists/FolderScans.h"
#include "player/lists/LoadedListKinds.h"

#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/ListBox.h"

#include <QCoreApplication>

#include <new>
#include <system_error>

namespace {

// The files the player keeps in its configuration folder.
const QString NomePlaylist = QStringLiteral("playlist.orv3");
const QString NomeProcura = QStringLiteral("procura.txt");
const QString NomeRadios = QStringLiteral("webradio.orv3r");
const QString NomeFavoritos = QStringLiteral("favoritos.orv3");
const QString NomePastas = QStringLiteral("pastas.txt");

}  // namespace

Lists::Lists(Boxes boxes, FolderScans& scans, Window window)
    : boxes_(boxes), scans_(scans), window_(std::move(window))
{
}

Lists::~Lists() = default;

bool Lists::JaTemNaLista(platform::ListBox* list, const QString& text) const
{
    return evitaRepetidos_ && list->Items().containsCaseless(text);
}

bool Lists::AddSoSeNaoTiver(platform::ListBox* list, const QString& text)
{
    if (list->Items().containsCaseless(text))
        return false;
    list->Items().add(text);
    return true;
}

FolderListings::Kind Lists::TipoDoCaminho(const QString& path)
{
    return listagens_ ? listagens_->kindOf(path) : FolderListings::ask(platform::encodeFileName(path));
}

bool Lists::AddMusica(const QString& path, int mode)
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
        scans_.AddPastaComTodasMusicas(path, true);
        return true;
    }
    platform::ListBox* lista = boxes_.lista;
    const bool ordinary = kind == FolderListings::Kind::File;
    if (ordinary && EhPlaylist(path)) {
        emit playlistRequested(path, mode);
        return AddPlaylist(path, mode);
    } else if (ordinary && ExtensaoDe(path).compare(QLatin1String("SSK"), Qt::CaseInsensitive) == 0) {
        emit skinRequested(path);
        window_.CarregaSkin(path);
    } else if (JaTemNaLista(lista, path)) {
        lista->SetItemIndex(lista->Items().indexOfCaseless(path));
    } else {
        // What the name is, is known now: the search need not ask again.
        lista->Items().add(path, ordinary ? EhArquivo : NaoPerguntado);
    }
    return true;
}

void Lists::AddRadio(const QString& address)
{
    if (!JaTemNaLista(boxes_.listaRadios, address))
        boxes_.listaRadios->Items().add(address);
}

void Lists::AddFavoritos(const QString& entry)
{
    platform::ListBox* favoritos = boxes_.listaFavoritos;
    if (JaTemNaLista(favoritos, entry)) {
        favoritos->SetItemIndex(favoritos->Items().indexOfCaseless(entry));
        return;
    }
    favoritos->Items().add(entry);
    window_.MostraMsg(QStringLiteral("Favoritos do Tavrino"),
                      QStringLiteral("Adicionada aos favoritos:\r\n") + GetDisplayName(entry), 1);
}

void Lists::addPlayed(const QString& entry)
{
    if (!JaTemNaLista(boxes_.listaTocadas, entry))
        boxes_.listaTocadas->Items().add(entry);
}

void Lists::moveRow(platform::ListBox* list, int from, int to)
{
    // One move, so whatever follows a row (the playing mark) follows it.
    list->Items().move(from, to < 0 ? list->Count() - 1 : to);
}

void Lists::removeRow(platform::ListBox* list, int row) { list->Items().remove(row); }

int Lists::rowOrAppended(platform::ListBox* list, const QString& entry)
{
    const int row = list->Items().indexOfCaseless(entry);
    return row >= 0 ? row : list->Items().add(entry);
}

void Lists::replaceEntries(platform::ListBox* list, const QStringList& entries) { list->Items().setItems(entries); }

bool Lists::learnFileKinds(platform::ListBox* list, int first)
{
    try {
        learnLoadedListKinds(list->Items(), scans_.handOver(), first);
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void Lists::AddArquivosDaVarredura(const QStringList& paths)
{
    // A scan hands over regular files only, so the search need not ask about them.
    boxes_.lista->Items().addAll(paths, evitaRepetidos_, EhArquivo);
}

void Lists::RemoveArquivosInvalidos()
{
    // From the last row up, a round of rows at a time with events in between, so the window
    // answers while a long list is checked. Rows that vanished meanwhile are skipped.
    platform::ListBox* lista = boxes_.lista;
    for (int last = lista->Count() - 1; last >= 0; last -= LinhasPorRodadaDeArquivos) {
        last = qMin(last, lista->Count() - 1);
        const int selecionada = lista->ItemIndex();
        bool saiuASelecionada = false;
        lista->Items().removeRowsWhere(last - LinhasPorRodadaDeArquivos + 1, last, [&](int row) {
            const platform::FileKind kind = platform::fileKind(lista->Items().at(row));
            const bool sai = kind == platform::FileKind::Missing || kind == platform::FileKind::Directory;
            saiuASelecionada |= sai && row == selecionada;
            return sai;
        });
        // The view would move the selection to a neighbour; a removed selection is none.
        if (saiuASelecionada)
            lista->SetItemIndex(-1);
        QCoreApplication::processEvents();
    }
}

void Lists::Limpa(platform::ListBox* list) { list->Items().clear(); }

void Lists::RemoveRepetidos(platform::ListBox* list) { RemoveDuplicates(*list); }

void Lists::Ordena(platform::ListBox* list)
{
    const int selected = list->ItemIndex();
    list->Items().sortCaseless();
    list->SetItemIndex(selected);
}

void Lists::Embaralha(platform::ListBox* list)
{
    ShuffleListBox(*list);
    list->SetItemIndex(0);
}

void Lists::DefinePastaDasListas(const QString& folder)
{
    listasNaoLidas_.clear();
    arquivoPlaylist_ = folder + NomePlaylist;
    arquivoProcura_ = folder + NomeProcura;
    arquivoRadios_ = folder + NomeRadios;
    arquivoFavoritos_ = folder + NomeFavoritos;
    arquivoPastas_ = folder + NomePastas;
}

QStringList Lists::NomesDosArquivos() { return {NomePlaylist, NomeProcura, NomeRadios, NomeFavoritos, NomePastas}; }

std::optional<QStringList> Lists::LeListaSalva(const QString& path, qsizetype maxEntries)
{
    if (!platform::fileExists(path))
        return std::nullopt;
    std::optional<QStringList> entries = ListFile::readLast(path, maxEntries);
    // An unreadable file is remembered, so the user hears of it and shutdown leaves it alone.
    if (!entries)
        listasNaoLidas_.append(path);
    return entries;
}

void Lists::CarregaListaSalva(platform::ListBox* box, const QString& path)
{
    if (!platform::fileExists(path))
        return;
    std::optional<platform::TextRows> entries = ListFile::readRows(path);
    if (!entries) {
        listasNaoLidas_.append(path);
        return;
    }
    box->Items().setRows(std::move(*entries));
    box->SetItemIndex(0);
}

QStringList Lists::SalvaListas(const QStringList& sugestoesDeBusca)
{
    struct ListaSalva {
        const QString& arquivo;
        QStringList itens;
    };
    const ListaSalva listas[] = {
        {arquivoPlaylist_, boxes_.lista->Items().items()},
        {arquivoRadios_, boxes_.listaRadios->Items().items()},
        {arquivoFavoritos_, boxes_.listaFavoritos->Items().items()},
        {arquivoPastas_, boxes_.listaPastas->Items().items()},
        {arquivoProcura_, sugestoesDeBusca},
    };
    QStringList naoGravados;
    for (const ListaSalva& salva : listas) {
        if (salva.arquivo.isEmpty() || listasNaoLidas_.contains(salva.arquivo))
            continue;  // never loaded in this run, so the file on disk is still the user's
        if (!ListFile::write(salva.arquivo, salva.itens))
            naoGravados.append(salva.arquivo);
    }
    return naoGravados;
}
