#include "player/lists/Lists.h"

#include "player/lists/ListFile.h"
#include "player/lists/ListsMailbox.h"
#include "player/lists/LoadedListKinds.h"
#include "player/lists/FileNotes.h"

#include "common/OrvUtil3.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/RowSelection.h"
#include "platform/StringListModel.h"

#include <QItemSelectionModel>
#include <QTimer>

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

Lists::Lists(std::shared_ptr<ListsMailbox> workers) : workers_(std::move(workers))
{
    for (size_t i = 0; i < models_.size(); ++i) {
        models_[i] = new platform::StringListModel(this);
        selections_[i] = new QItemSelectionModel(models_[i], this);
    }
}

Lists::~Lists() = default;

platform::StringListModel& Lists::model(ListId list) const { return *models_[size_t(list)]; }

QItemSelectionModel& Lists::selection(ListId list) const { return *selections_[size_t(list)]; }

int Lists::selectedRow(ListId list) const { return platform::selectedRow(selection(list)); }

void Lists::selectRow(ListId list, int row) { platform::selectRow(selection(list), row); }

std::optional<Lists::ListId> Lists::idOf(const platform::StringListModel& list) const
{
    for (size_t i = 0; i < models_.size(); ++i)
        if (models_[i] == &list)
            return ListId(i);
    return std::nullopt;
}

bool Lists::saindo() const { return workers_->closing; }

bool Lists::JaTemNaLista(ListId list, const QString& text) const
{
    return evitaRepetidos_ && model(list).containsCaseless(text);
}

bool Lists::AddSoSeNaoTiver(ListId list, const QString& text)
{
    platform::StringListModel& entries = model(list);
    if (entries.containsCaseless(text))
        return false;
    entries.add(text);
    return true;
}

FolderListings::Kind Lists::TipoDoCaminho(const QString& path)
{
    return listagens_ ? listagens_->kindOf(path) : FolderListings::ask(platform::encodeFileName(path));
}

bool Lists::AddMusica(const QString& path, int mode)
{
    if (carga_)
        return espera(path, mode, false);
    return roteia(path, mode);
}

bool Lists::AddMusicas(const QStringList& paths, int mode)
{
    const quint64 lote = ++lotes_;
    for (const QString& path : paths)
        pendentes_.append({path, mode, false, lote});
    return carga_ ? true : continuaPendentes();
}

bool Lists::espera(const QString& path, int mode, bool playlist)
{
    const Pendente pendente{path, mode, playlist, ++lotes_};
    if (inserePendenteEm_ >= 0)
        pendentes_.insert(inserePendenteEm_++, pendente);
    else
        pendentes_.append(pendente);
    return true;
}

bool Lists::continuaPendentes()
{
    bool todos = true;
    while (!carga_ && !pendentes_.isEmpty() && !saindo()) {
        const Pendente pendente = pendentes_.takeFirst();
        inserePendenteEm_ = 0;
        const bool ok = pendente.playlist ? AddPlaylist(pendente.caminho, pendente.modo)
                                          : roteia(pendente.caminho, pendente.modo);
        inserePendenteEm_ = -1;
        if (!ok) {
            todos = false;
            pendentes_.removeIf([&](const Pendente& outro) { return outro.lote == pendente.lote; });
        }
    }
    if (saindo())
        pendentes_.clear();
    return todos;
}

bool Lists::roteia(const QString& path, int mode)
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
        return true;
    }
    platform::StringListModel& lista = model(ListId::Music);
    const bool ordinary = kind == FolderListings::Kind::File;
    if (ordinary && EhPlaylist(path)) {
        emit playlistRequested(path, mode);
        return AddPlaylist(path, mode);
    } else if (ordinary && ExtensaoDe(path).compare(QLatin1String("SSK"), Qt::CaseInsensitive) == 0) {
        emit skinRequested(path);
    } else if (JaTemNaLista(ListId::Music, path)) {
        selectRow(ListId::Music, lista.indexOfCaseless(path));
    } else {
        // What the name is, is known now: the search need not ask again.
        lista.add(path, ordinary ? EhArquivo : NaoPerguntado);
    }
    return true;
}

void Lists::AddRadio(const QString& address)
{
    if (!JaTemNaLista(ListId::Radios, address))
        model(ListId::Radios).add(address);
}

void Lists::AddFavoritos(const QString& entry)
{
    if (JaTemNaLista(ListId::Favourites, entry)) {
        selectRow(ListId::Favourites, model(ListId::Favourites).indexOfCaseless(entry));
        return;
    }
    model(ListId::Favourites).add(entry);
    emit messageRequested(QStringLiteral("Favoritos do Tavrino"),
                          QStringLiteral("Adicionada aos favoritos:\r\n") + GetDisplayName(entry), 1);
}

void Lists::addPlayed(const QString& entry)
{
    if (!JaTemNaLista(ListId::Played, entry))
        model(ListId::Played).add(entry);
}

void Lists::moveRow(platform::StringListModel& list, int from, int to)
{
    // One move, so whatever follows a row (the playing mark) follows it.
    list.move(from, to < 0 ? list.count() - 1 : to);
}

void Lists::removeRow(platform::StringListModel& list, int row) { list.remove(row); }

int Lists::rowOrAppended(platform::StringListModel& list, const QString& entry)
{
    const int row = list.indexOfCaseless(entry);
    return row >= 0 ? row : list.add(entry);
}

void Lists::replaceEntries(ListId list, const QStringList& entries) { model(list).setItems(entries); }

bool Lists::learnFileKinds(ListId list, int first)
{
    try {
        learnLoadedListKinds(model(list), workers_, first);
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
    model(ListId::Music).addAll(paths, evitaRepetidos_, EhArquivo);
}

void Lists::RemoveArquivosInvalidos()
{
    // Asked again while it runs, it starts over from the last row, so rows added meanwhile are
    // looked at too; the round under way goes on from there.
    const bool rodando = removingMissingFiles();
    proximaLinhaAVerificar_ = model(ListId::Music).count() - 1;
    if (!rodando)
        verificaRodada();
}

void Lists::verificaRodada()
{
    // From the last row up, a round of rows at a time with events in between, so the window
    // answers while a long list is checked. Rows that vanished meanwhile are skipped.
    platform::StringListModel& lista = model(ListId::Music);
    const int last = qMin(proximaLinhaAVerificar_, lista.count() - 1);
    if (last < 0 || saindo()) {
        proximaLinhaAVerificar_ = -1;
        emit missingFilesRemoved();
        return;
    }
    const int selecionada = selectedRow(ListId::Music);
    bool saiuASelecionada = false;
    lista.removeRowsWhere(last - LinhasPorRodadaDeArquivos + 1, last, [&](int row) {
        const platform::FileKind kind = platform::fileKind(lista.at(row));
        const bool sai = kind == platform::FileKind::Missing || kind == platform::FileKind::Directory;
        saiuASelecionada |= sai && row == selecionada;
        return sai;
    });
    // The view would move the selection to a neighbour; a removed selection is none.
    if (saiuASelecionada)
        selectRow(ListId::Music, -1);
    proximaLinhaAVerificar_ = last - LinhasPorRodadaDeArquivos;
    if (proximaLinhaAVerificar_ < 0) {
        proximaLinhaAVerificar_ = -1;
        emit missingFilesRemoved();
        return;
    }
    QTimer::singleShot(0, this, &Lists::verificaRodada);
}

void Lists::Limpa(ListId list) { model(list).clear(); }

void Lists::RemoveRepetidos(ListId list)
{
    model(list).removeDuplicatesCaseless();
    selectRow(list, -1);
}

void Lists::Ordena(ListId list)
{
    const int selected = selectedRow(list);
    model(list).sortCaseless();
    selectRow(list, selected);
}

void Lists::Embaralha(ListId list)
{
    ShuffleListBox(model(list));
    selectRow(list, 0);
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

void Lists::CarregaListaSalva(ListId list, const QString& path)
{
    if (!platform::fileExists(path))
        return;
    std::optional<platform::TextRows> entries = ListFile::readRows(path);
    if (!entries) {
        listasNaoLidas_.append(path);
        return;
    }
    model(list).setRows(std::move(*entries));
    selectRow(list, 0);
}

QStringList Lists::SalvaListas(const QStringList& sugestoesDeBusca)
{
    struct ListaSalva {
        const QString& arquivo;
        QStringList itens;
    };
    const ListaSalva listas[] = {
        {arquivoPlaylist_, model(ListId::Music).items()},
        {arquivoRadios_, model(ListId::Radios).items()},
        {arquivoFavoritos_, model(ListId::Favourites).items()},
        {arquivoPastas_, model(ListId::Folders).items()},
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
