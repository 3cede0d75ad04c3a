#pragma once
// The player's lists as data: the files they are kept in, the one duplicate rule, the add
// routine every entry arrives through (files, folders, playlists, streams, skins), the readers
// of the four playlist kinds, and saving the lists at the end of a run. The list components
// belong to the window; this object is what changes them.

#include "player/FolderListings.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FolderScans;
class QWidget;
namespace platform {
class ListBox;
}

class Lists : public QObject {
    Q_OBJECT
public:
    // The list components the entries go to.
    struct Boxes {
        platform::ListBox* lista;  // music
        platform::ListBox* listaRadios;
        platform::ListBox* listaFavoritos;
        platform::ListBox* listaPastas;  // monitored folders
        platform::ListBox* listaTocadas;  // played
    };
    // What the add routine asks of the window and the other features.
    struct Window {
        QWidget* owner = nullptr;  // of the questions; raised before a playlist is read
        std::function<void(const QString& file)> CarregaSkin;
        std::function<void()> ParaMusica;  // a list about to be replaced stops what plays
        std::function<void(const QString& title, const QString& text, int flags)> MostraMsg;
    };

    Lists(Boxes boxes, FolderScans& scans, Window window);
    ~Lists() override;
    Lists(const Lists&) = delete;
    Lists& operator=(const Lists&) = delete;

    // ---- the duplicate rule ----
    // Once the settings are read, every add path refuses what a list already holds.
    bool EvitaRepetidos() const { return evitaRepetidos_; }
    void setEvitaRepetidos(bool on) { evitaRepetidos_ = on; }
    bool JaTemNaLista(platform::ListBox* list, const QString& text) const;
    bool AddSoSeNaoTiver(platform::ListBox* list, const QString& text);

    // ---- the add routine ----
    // False when a playlist of the player's own kind could not be read: the command that
    // handed the path over ends there.
    bool AddMusica(const QString& path, int mode);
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
    void moveRow(platform::ListBox* list, int from, int to);
    void removeRow(platform::ListBox* list, int row);
    // The first row holding `entry` without regard to letter case; the entry is appended when
    // no row holds it. The duplicate rule plays no part: the entry is to be played from there.
    int rowOrAppended(platform::ListBox* list, const QString& entry);
    // The list becomes `entries` as they stand: no routing, no duplicate test.
    void replaceEntries(platform::ListBox* list, const QStringList& entries);

    // ---- what the search learns ahead ----
    // Learns in the background which entries of `list` from row `first` on name files, so the
    // search need not ask about them. False when no thread could be started: the search then
    // asks as it goes.
    bool learnFileKinds(platform::ListBox* list, int first = 0);

    // ---- playlists ----
    static bool EhPlaylist(const QString& path);
    // The text after the last "." of the file name, or nothing.
    static QStringView ExtensaoDe(const QString& path);
    // False when a playlist of the player's own kind could not be read.
    bool AddPlaylist(const QString& path, int mode);
    bool LoadPLS(const QString& path);
    bool LoadM3U(const QString& path);
    QString ProcessPath(const QString& entry) const;
    // An entry, trimmed, made whole: as it stands when it is absolute or found from the current
    // folder, else from the playlist's folder.
    QString completedPath(const QString& t) const;
    // The folder of the PLS or M3U file being read, without its final "/" (the root keeps it).
    const QString& PastaDaPlaylist() const { return pastaDaPlaylist_; }

    // ---- whole-list edits of the music list ----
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
    // Rows looked at between two rounds of events while missing files are removed.
    static constexpr int LinhasPorRodadaDeArquivos = 256;
    // Removes the entries that name no file (missing, or a folder), a round of rows at a time.
    void RemoveArquivosInvalidos();
    // Empties a list.
    void Limpa(platform::ListBox* list);
    // Keeps the first of entries equal but for letter case; the selection goes.
    void RemoveRepetidos(platform::ListBox* list);
    // Sorts without regard to letter case; the selected row number stays, marking whatever
    // entry the sort put there.
    void Ordena(platform::ListBox* list);
    // A random order; the first row is selected.
    void Embaralha(platform::ListBox* list);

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
    // Fills `box` from a saved list; an unreadable file joins the files not read.
    void CarregaListaSalva(platform::ListBox* box, const QString& path);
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
    // Every path handed to the add routine, before it is routed (observers such as tests).
    void addMusicaRequested(const QString& path, int mode);
    // Where the add routine sent a path that another feature takes over.
    void folderScanRequested(const QString& folder);
    void playlistRequested(const QString& path, int mode);
    void skinRequested(const QString& path);

private:
    class Leitura;

    Boxes boxes_;
    FolderScans& scans_;
    Window window_;

    bool evitaRepetidos_ = false;
    bool embaralhando_ = false;

    // The readings of PLS and M3U files under way: the folder entries are relative to, the files
    // being read outermost first (a file that names itself, directly or through others, is not
    // read again), and the folder listings of those readings while there are any.
    QString pastaDaPlaylist_;
    QStringList playlistsAbertas_;
    std::unique_ptr<FolderListings> listagens_;

    QString arquivoPlaylist_;
    QString arquivoRadios_;
    QString arquivoFavoritos_;
    QString arquivoPastas_;
    QString arquivoProcura_;
    QStringList listasNaoLidas_;
};
