// The readers of the four playlist kinds: the player's own two, read line by line into the
// lists their entries belong to, and PLS and M3U, whose entries go through the add routine.
#include "player/lists/Lists.h"

#include "common/playlist/PlaylistFormat.h"
#include "player/lists/PlaylistText.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/StringListModel.h"
#include "platform/TextFile.h"
#include "player/texts/Texts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The same file however it is named, so a playlist that names itself is recognised.
QString identity(const QString& path)
{
    char* real = ::realpath(platform::encodeFileName(path).constData(), nullptr);
    if (!real)
        return QFileInfo(path).absoluteFilePath();
    const QString canonical = platform::decodeFileName(real);
    std::free(real);
    return canonical;
}

// The folder of a file, without its final "/" (the root keeps it).
QString folderOf(const QString& path)
{
    QString absolute = path;
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute.prepend(QDir::currentPath() + QLatin1Char('/'));
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash == 0 ? QStringLiteral("/") : absolute.left(slash);
}

}  // namespace

// One PLS or M3U reading: it sets the playlist's folder for its entries and gives the outer
// reading's folder back when it ends. A file already being read is not read again.
class Lists::Leitura {
public:
    Leitura(Lists& lists, const QString& path)
        : lists_(lists), key_(identity(path)), previousFolder_(lists.pastaDaPlaylist_)
    {
        if (lists.playlistsAbertas_.contains(key_))
            return;
        open_ = true;
        if (lists.playlistsAbertas_.isEmpty())
            lists.listagens_ = std::make_unique<FolderListings>();
        lists.playlistsAbertas_.append(key_);
        lists.pastaDaPlaylist_ = folderOf(path);
    }
    ~Leitura()
    {
        if (!open_)
            return;
        lists_.playlistsAbertas_.removeOne(key_);
        lists_.pastaDaPlaylist_ = previousFolder_;
        if (lists_.playlistsAbertas_.isEmpty())
            lists_.listagens_.reset();
    }
    Leitura(const Leitura&) = delete;
    Leitura& operator=(const Leitura&) = delete;

    // False when the file is being read already (it names itself through this reading).
    bool aberta() const { return open_; }

    // One entry, a stream address or not by the reader's own test. Every empty entry names the
    // playlist's folder, which one reading scans once however many it holds.
    bool adiciona(const QString& entry, bool url)
    {
        if (url) {
            lists_.AddRadio(lists_.ProcessPath(entry));
            return true;
        }
        if (PlaylistText::trimmed(entry).isEmpty()) {
            if (folderAdded_)
                return true;
            folderAdded_ = true;
        }
        return lists_.AddMusica(lists_.ProcessPath(entry), 1);
    }

private:
    Lists& lists_;
    QString key_;
    QString previousFolder_;
    bool open_ = false;
    bool folderAdded_ = false;
};

QStringView Lists::ExtensaoDe(const QString& path)
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

bool Lists::EhPlaylist(const QString& path)
{
    const QStringView extension = ExtensaoDe(path);
    for (const char* kind : {"ORV3", "ORV3R", "PLS", "M3U", "M3U8"})
        if (extension.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Lists::AddPlaylist(const QString& path, int mode)
{
    if (carga_)
        return espera(path, mode, true);
    emit playlistAboutToBeRead();
    if (!EhPlaylist(path))
        return true;
    const QString extension = ExtensaoDe(path).toString().toUpper();
    if (mode == 2 && model(ListId::Music).count() > 0) {
        // The window came forward for the question, so it is the active one to own it.
        const int answer = platform::Dialogs::instance().messageBox(
            QApplication::activeWindow(), TxtLimparListaAtual, TxtConfirmacao,
            platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        if (answer != platform::IDYES && answer != platform::IDNO)
            return true;
        if (answer == platform::IDYES) {
            const ListId replaced = extension == QStringLiteral("ORV3R") ? ListId::Radios : ListId::Music;
            emit listAboutToBeReplaced(replaced);
            Limpa(replaced);
        }
    }
    if (extension == QStringLiteral("PLS")) {
        LoadPLS(path);
        return true;
    }
    if (extension == QStringLiteral("M3U") || extension == QStringLiteral("M3U8")) {
        LoadM3U(path);
        return true;
    }

    // The player's own kinds: every line goes to the list its text belongs to, as it stands.
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path, platform::TextFile::MaxStoredTextBytes);
    if (!bytes)
        return false;
    carga_ = Carga{PlaylistText::lines(*bytes, QByteArray()), 0, model(ListId::Music).count()};
    carregaFatia();
    return true;
}

void Lists::carregaFatia()
{
    // A slice of lines at a time, then the window has its events, so it stays responsive and a
    // close request stops the loading, without paying for an event round on every line.
    Carga& carga = *carga_;
    QStringList musicas;
    QStringList radios;
    QElapsedTimer fatia;
    fatia.start();
    while (carga.proxima < carga.linhas.size() && !saindo()) {
        const QString& line = carga.linhas.at(carga.proxima++);
        (IsURL(line) ? radios : musicas).append(line);
        if (fatia.elapsed() >= intervaloDeEventosMs_)
            break;
    }
    if (saindo()) {
        carga_.reset();
        pendentes_.clear();
        emit linesLoaded();
        return;
    }
    model(ListId::Music).addAll(musicas, evitaRepetidos_);
    model(ListId::Radios).addAll(radios, evitaRepetidos_);
    if (carga.proxima < carga.linhas.size()) {
        QTimer::singleShot(0, this, &Lists::continuaCarga);
        return;
    }
    // Unlike an added file, the entries' kinds are not known yet.
    const int primeira = carga.primeiraLinhaDaMusica;
    carga_.reset();
    learnFileKinds(ListId::Music, primeira);
    emit linesLoaded();
}

void Lists::continuaCarga()
{
    carregaFatia();
    // Paths that came meanwhile go in now; the first slice, run by AddPlaylist itself, leaves
    // them to whoever called it, which may have more of its own to hand on first.
    if (!carga_)
        continuaPendentes();
}

bool Lists::LoadPLS(const QString& path)
{
    Leitura leitura(*this, path);
    if (!leitura.aberta())
        return false;
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path, platform::TextFile::MaxStoredTextBytes);
    if (!bytes)
        return !platform::fileExists(path);  // a missing file reads as an empty one
    const QByteArray folder = platform::encodeFileName(pastaDaPlaylist_);
    const PlaylistFormat::Pls pls = PlaylistFormat::readPls(std::string_view(bytes->constData(), bytes->size()));
    const long long entradas = pls.numberOfEntries.value_or(0);
    // Entries 1 to that number, but only the keys the file holds are visited: the declared
    // number costs nothing. A number without its key is an empty entry.
    long long esperada = 1;
    for (const PlaylistFormat::PlsEntry& presente : pls.entries) {
        if (presente.number > entradas)
            break;
        if (presente.number > esperada && !leitura.adiciona(QString(), false))
            return false;
        const QString entrada = PlaylistText::decodeLine(presente.value, presente.value, folder);
        if (!leitura.adiciona(entrada, IsURL(entrada)))
            return false;
        esperada = presente.number + 1LL;
    }
    return esperada > entradas || leitura.adiciona(QString(), false);
}

bool Lists::LoadM3U(const QString& path)
{
    Leitura leitura(*this, path);
    if (!leitura.aberta())
        return false;
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path, platform::TextFile::MaxStoredTextBytes);
    if (!bytes)
        return false;
    const QByteArray folder = platform::encodeFileName(pastaDaPlaylist_);
    for (const std::string_view line : PlaylistFormat::m3uEntries(std::string_view(bytes->constData(), bytes->size()))) {
        const QString entry = PlaylistText::decodeLine(line, line, folder);
        if (!leitura.adiciona(entry, IsURL(PlaylistText::trimmed(entry))))  // which ignores letter case
            return false;
    }
    return true;
}

QString Lists::ProcessPath(const QString& entry) const
{
    const QString t = PlaylistText::trimmed(entry);
    QString completed = completedPath(t);
    // A playlist written on Windows separates folders with "\\"; a Linux file name may hold one,
    // so that reading is taken only where the entry names nothing as it is written.
    if (t.contains(QLatin1Char('\\')) && !IsURL(t) && !platform::fileExists(completed)) {
        QString slashed = completedPath(QString(t).replace(QLatin1Char('\\'), QLatin1Char('/')));
        if (platform::fileExists(slashed))
            return slashed;
    }
    return completed;
}

QString Lists::completedPath(const QString& t) const
{
    if (IsURL(t) || t.startsWith(QLatin1Char('/')))
        return t;
    const QString folder = t.left(t.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.isEmpty() && platform::fileKind(folder) == platform::FileKind::Directory) {
        // Found from the current folder: kept whole, since the next run may start elsewhere.
        QStringView relative(t);
        while (relative.startsWith(QLatin1String("./")))
            relative = relative.sliced(2);
        QString whole = QDir::currentPath();
        if (!whole.endsWith(QLatin1Char('/')))
            whole += QLatin1Char('/');
        return whole += relative;
    }
    return pastaDaPlaylist_.endsWith(QLatin1Char('/')) ? pastaDaPlaylist_ + t : pastaDaPlaylist_ + QLatin1Char('/') + t;
}
