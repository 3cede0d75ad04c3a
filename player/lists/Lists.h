#pragma once
// The player's lists as data: the five lists' entries and selected rows (the views are handed
// them), the files they are kept in, the one duplicate rule, the add routine every entry arrives
// through (files, folders, playlists, streams, skins), the readers of the four playlist kinds,
// and saving the lists at the end of a run. What another feature takes over (a folder scan, a
// skin, stopping what plays, a message) is announced by a signal; this object calls no one.
//
// User-interface thread only. Two edits run a round at a time from the event loop, so the window
// answers meanwhile: removing missing files, and loading a long playlist of the player's own
// kind. Paths handed to the add routine while such a loading runs wait their turn behind it.

#include "player/lists/FolderListings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QItemSelectionModel;
class ListsMailbox;
namespace platform {
class StringListModel;
}

class Lists : public QObject {
    Q_OBJECT
public:
    enum class ListId { Music, Radios, Favourites, Folders, Played };
    Q_ENUM(ListId)

    // `workers`: what the background learning of a list's entries hands its answers through,
    // and the program's closing flag.
    explicit Lists(std::shared_ptr<ListsMailbox> workers);
    ~Lists() override;
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;

    // ---- the lists ----
    platform::StringListModel& model(ListId list) const;
    QItemSelectionModel& selection(ListId list) const;
    // The one selected row (-1 none), read and set as the views do.
    int selectedRow(ListId list) const;
    void selectRow(ListId list, int row);
    // The list a model belongs to, when it is one of these.
    std::optional<ListId> idOf(const platform::StringListModel& model) const;

    // ---- the duplicate rule ----
    // Once the settings are read, every add path refuses what a list already holds.
    bool EvitaRepetidos() const { return evitaRepetidos_; }
    void setEvitaRepetidos(bool on) { evitaRepetidos_ = on; }
    bool JaTemNaLista(ListId list, const QString& text) const;
    bool AddSoSeNaoTiver(ListId list, const QString& text);

    // ---- the add routine ----
    // False when a playlist of the player's own kind could not be read: the command that
    // handed the path over ends there.
    bool AddMusica(const QString& path, int mode);
    // Every path in order, as AddMusica; the first that fails ends the batch, also when the
    // batch had to wait behind a playlist's loading.
    bool AddMusicas(const QStringList& paths, int mode);
    void AddRadio(const QString& address);
    void AddFavoritos(const QString& entry);
    // A batch of regular files found by a scan, each unless the music list holds it, in one step.
    void AddArquivosDaVarredura(const QStringList& paths);
    // What a path names. While playlists are read, from folder listings kept for the reading.
    FolderListings::Kind TipoDoCaminho(const QString& path);

    // The played list: an entry played again keeps its first place.
    void addPlayed(const QString& entry);

    // ---- single edits the window's commands make ----
    // Moves the entry of row `from` to row `to`, or to the end when `to` is -1.
    void moveRow(platform::StringListModel& list, int from, int to);
    void removeRow(platform::StringListModel& list, int row);
    // The first row holding `entry` without regard to letter case; the entry is appended when
    // no row holds it. The duplicate rule plays no part: the entry is to be played from there.
    int rowOrAppended(platform::StringListModel& list, const QString& entry);
    // The list becomes `entries` as they stand: no routing, no duplicate test.
    void replaceEntries(ListId list, const QStringList& entries);

    // ---- what the search learns ahead ----
    // Learns in the background which entries of `list` from row `first` on name files, so the
    // search need not ask about them. False when no thread could be started: the search then
    // asks as it goes.
    bool learnFileKinds(ListId list, int first = 0);

    // ---- playlists ----
    static bool EhPlaylist(const QString& path);
    // The text after the last "." of the file name, or nothing.
    static QStringView ExtensaoDe(const QString& path);
    // False when a playlist of the player's own kind could not be read. A long one is loaded a
    // slice at a time from the event loop after this returns (see loadingLines).
    bool AddPlaylist(const QString& path, int mode);
    bool LoadPLS(const QString& path);
    bool LoadM3U(const QString& path);
    QString ProcessPath(const QString& entry) const;
    // An entry, trimmed, made whole: as it stands when it is absolute or found from the current
    // folder, else from the playlist's folder.
    QString completedPath(const QString& t) const;
    // The folder of the PLS or M3U file being read, without its final "/" (the root keeps it).
    const QString& PastaDaPlaylist() const { return pastaDaPlaylist_; }
    // A playlist of the player's own kind is still being loaded.
    bool loadingLines() const { return carga_.has_value(); }
    // How long a slice of a playlist's loading runs before the window has its events again
    // (15 ms; tests shorten it to see a loading under way on a short file).
    void setIntervaloDeEventos(int milliseconds) { intervaloDeEventosMs_ = milliseconds; }

    // ---- whole-list edits ----
    // Set while the music list is being shuffled: the pages then stay as they are. The flag
    // holds for as long as a scope lives.
    bool Embaralhando() const { return embaralhando_; }
    class EmbaralhandoScope {
    public:
        explicit EmbaralhandoScope(Lists& lists) : lists_(lists) { lists_.embaralhando_ = true; }
        ~EmbaralhandoScope() { lists_.embaralhando_ = false; }
        EmbaralhandoScope(const EmbaralhandoScope&) = delete;
        EmbaralhandoScope& operator=(const EmbaralhandoScope&) = delete;

    private:
        Lists& lists_;
    };
    // Rows of the music list looked at in one round while missing files are removed.
    static constexpr int LinhasPorRodadaDeArquivos = 256;
    // Removes the music entries that name no file (missing, or a folder), a round of rows at a
    // time from the last row up; after the first round the rest run from the event loop. Asked
    // again meanwhile, it starts over from the last row.
    void RemoveArquivosInvalidos();
    bool removingMissingFiles() const { return proximaLinhaAVerificar_ >= 0; }
    // Empties a list.
    void Limpa(ListId list);
    // Keeps the first of entries equal but for letter case; the selection goes.
    void RemoveRepetidos(ListId list);
    // Sorts without regard to letter case; the selected row number stays, marking whatever
    // entry the sort put there.
    void Ordena(ListId list);
    // A random order; the first row is selected.
    void Embaralha(ListId list);

    // ---- the saved lists ----
    // The files the lists are kept in, inside the configuration folder `folder` (ending in "/").
    void DefinePastaDasListas(const QString& folder);
    // Their names, for the clean-up of saves cut short.
    static QStringList NomesDosArquivos();
    const QString& ArquivoPlaylist() const { return arquivoPlaylist_; }
    const QString& ArquivoRadios() const { return arquivoRadios_; }
    const QString& ArquivoFavoritos() const { return arquivoFavoritos_; }
    const QString& ArquivoPastas() const { return arquivoPastas_; }
    const QString& ArquivoProcura() const { return arquivoProcura_; }
    // Fills a list from a saved list; an unreadable file joins the files not read.
    void CarregaListaSalva(ListId list, const QString& path);
    // The last `maxEntries` entries of a saved list; nothing when the file does not exist or
    // cannot be read.
    std::optional<QStringList> LeListaSalva(const QString& path, qsizetype maxEntries);
    // Saved files (the lists' and the settings') that exist but could not be read in this run.
    const QStringList& ListasNaoLidas() const { return listasNaoLidas_; }
    void AnotaNaoLida(const QString& path) { listasNaoLidas_.append(path); }
    // Saves each kept list on its own, whatever became of the others; returns the files that
    // could not be written. A list whose file could not be read at start-up is not written, so
    // the user's file is not replaced.
    QStringList SalvaListas(const QStringList& sugestoesDeBusca);

Q_SIGNALS:
    // Every path handed to the add routine, as it is routed (observers such as tests).
    void addMusicaRequested(const QString& path, int mode);
    // Where the add routine sent a path that another feature takes over.
    void folderScanRequested(const QString& folder);
    void playlistRequested(const QString& path, int mode);
    void skinRequested(const QString& path);
    // A playlist is about to be read: the window comes forward, since it may ask a question.
    void playlistAboutToBeRead();
    // The user chose to replace a list with a playlist's entries: whatever plays stops first.
    void listAboutToBeReplaced(Lists::ListId list);
    // A short notice for the user (a favourite added).
    void messageRequested(const QString& title, const QString& text, int flags);
    // The last slice of a playlist's loading went in, or the loading stopped at closing.
    void linesLoaded();
    // The removal of missing files went through the whole music list.
    void missingFilesRemoved();

private:
    class Leitura;
    // A playlist of the player's own kind on its way into the lists.
    struct Carga {
        QStringList linhas;
        qsizetype proxima = 0;
        int primeiraLinhaDaMusica = 0;  // where its music began, for the learning of kinds
    };
    // A path that came while a loading ran, and the batch that ends with it if it fails.
    struct Pendente {
        QString caminho;
        int modo;
        bool playlist;  // handed to AddPlaylist rather than to the add routine
        quint64 lote;
    };

    bool roteia(const QString& path, int mode);
    bool espera(const QString& path, int mode, bool playlist);
    // Hands the waiting paths on, in order, until a loading holds them back again.
    bool continuaPendentes();
    void carregaFatia();
    void continuaCarga();
    void verificaRodada();
    bool saindo() const;

    std::shared_ptr<ListsMailbox> workers_;
    std::array<platform::StringListModel*, 5> models_{};
    std::array<QItemSelectionModel*, 5> selections_{};

    bool evitaRepetidos_ = false;
    bool embaralhando_ = false;

    // The readings of PLS and M3U files under way: the folder entries are relative to, the files
    // being read outermost first (a file that names itself, directly or through others, is not
    // read again), and the folder listings of those readings while there are any.
    QString pastaDaPlaylist_;
    QStringList playlistsAbertas_;
    std::unique_ptr<FolderListings> listagens_;

    std::optional<Carga> carga_;
    int intervaloDeEventosMs_ = 15;
    QList<Pendente> pendentes_;
    // While a waiting path is handed on, paths it brings that must wait go here, ahead of the
    // others; -1 otherwise (they go last).
    qsizetype inserePendenteEm_ = -1;
    quint64 lotes_ = 0;

    // The next row up the removal of missing files looks at; -1 when none runs.
    int proximaLinhaAVerificar_ = -1;

    QString arquivoPlaylist_;
    QString arquivoRadios_;
    QString arquivoFavoritos_;
    QString arquivoPastas_;
    QString arquivoProcura_;
    QStringList listasNaoLidas_;
};
