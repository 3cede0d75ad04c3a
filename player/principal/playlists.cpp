// Playlist files: reading the four kinds into the lists, saving lists, the HTML page.
#include "player/principal/Tfrorv3.h"

#include "player/BrowseFunc.h"
#include "player/ListFile.h"
#include "player/PlaylistText.h"
#include "player/principal/ArquivosDaListaCarregada.h"
#include "player/Texts.h"
#include "player/playback/Playback.h"

#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/ProfileFile.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

namespace {

// The line loading lets the window handle its events this often, so it stays responsive and a
// close request stops the loading, without paying for an event round on every line.
constexpr qint64 IntervaloDeEventosMs = 15;

void TrazParaFrente(QWidget* window)
{
    window->raise();
    window->activateWindow();
}

bool existe(const QString& path)
{
    return platform::fileExists(path);
}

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

// One PLS or M3U reading: it sets the playlist's folder for its entries and gives the outer
// reading's folder back when it ends. A file already being read is not read again.
class Leitura {
public:
    Leitura(Tfrorv3& window, const QString& path)
        : window_(window), key_(identity(path)), previousFolder_(window.PastaDaPlaylist)
    {
        if (window.PlaylistsAbertas.contains(key_))
            return;
        open_ = true;
        if (window.PlaylistsAbertas.isEmpty())
            window.listagens_ = std::make_unique<FolderListings>();
        window.PlaylistsAbertas.append(key_);
        window.PastaDaPlaylist = folderOf(path);
    }
    ~Leitura()
    {
        if (!open_)
            return;
        window_.PlaylistsAbertas.removeOne(key_);
        window_.PastaDaPlaylist = previousFolder_;
        if (window_.PlaylistsAbertas.isEmpty())
            window_.listagens_.reset();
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
            window_.AddRadio(window_.ProcessPath(entry));
            return true;
        }
        if (PlaylistText::trimmed(entry).isEmpty()) {
            if (folderAdded_)
                return true;
            folderAdded_ = true;
        }
        return window_.AddMusica(window_.ProcessPath(entry), 1);
    }

private:
    Tfrorv3& window_;
    QString key_;
    QString previousFolder_;
    bool open_ = false;
    bool folderAdded_ = false;
};

// The entry number of a PLS key: "File" and the number in decimal, as the key of that entry is
// spelled ("File01" is no entry's key); 0 for any other key.
int numeroDaEntrada(const QString& key)
{
    constexpr qsizetype prefixo = 4;
    if (key.size() <= prefixo || !key.startsWith(QLatin1String("File"), Qt::CaseInsensitive) ||
        key.at(prefixo) == QLatin1Char('0'))
        return 0;
    qint64 number = 0;
    for (const QChar c : QStringView(key).sliced(prefixo)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        number = number * 10 + (c.unicode() - '0');
        if (number > std::numeric_limits<int>::max())
            return 0;
    }
    return int(number);
}

QString escapeHtml(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        case '"': escaped += QLatin1String("&quot;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QStringView Tfrorv3::ExtensaoDe(const QString& path)
{
    const QStringView name = QStringView(path).sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QStringView() : name.sliced(dot + 1);
}

bool Tfrorv3::EhPlaylist(const QString& path) const
{
    const QStringView extension = ExtensaoDe(path);
    for (const char* kind : {"ORV3", "ORV3R", "PLS", "M3U"})
        if (extension.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Tfrorv3::AddPlaylist(const QString& path, int mode)
{
    QCoreApplication::processEvents();
    TrazParaFrente(this);
    if (!EhPlaylist(path))
        return true;
    const QString extension = ExtensaoDe(path).toString().toUpper();
    if (mode == 2 && lista->Count() > 0) {
        TrazParaFrente(this);
        const int answer = platform::Dialogs::instance().messageBox(
            this, TxtLimparListaAtual, TxtConfirmacao,
            platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2);
        if (answer != platform::IDYES && answer != platform::IDNO)
            return true;
        if (answer == platform::IDYES) {
            playback_->ParaMusica(true);
            (extension == QStringLiteral("ORV3R") ? listaRadios : lista)->Items().clear();
        }
    }
    if (extension == QStringLiteral("PLS")) {
        LoadPLS(path);
        return true;
    }
    if (extension == QStringLiteral("M3U")) {
        LoadM3U(path);
        return true;
    }

    // The player's own kinds: every line goes to the list its text belongs to, as it stands.
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path);
    if (!bytes)
        return false;
    const QStringList lines = PlaylistText::lines(*bytes, QByteArray());
    QStringList musicas;
    QStringList radios;
    const int antes = lista->Count();
    auto entrega = [&] {
        lista->Items().addAll(musicas, EvitaRepetidos);
        listaRadios->Items().addAll(radios, EvitaRepetidos);
        musicas.clear();
        radios.clear();
    };
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (const QString& line : lines) {
        if (SaindoDoPrograma)
            break;
        (IsURL(line) ? radios : musicas).append(line);
        if (sinceEvents.elapsed() >= IntervaloDeEventosMs) {
            entrega();
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    if (SaindoDoPrograma)
        return true;
    entrega();
    // Unlike an added file, the entries' kinds are not known yet: learnt before the search needs them.
    try {
        AprendeArquivosDaLista(*this, &Tfrorv3::lista, scanHandOver_, antes);
    } catch (const std::system_error&) {
        // No thread: the search asks as it goes.
    }
    return true;
}

bool Tfrorv3::LoadPLS(const QString& path)
{
    Leitura leitura(*this, path);
    if (!leitura.aberta())
        return false;
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path);
    if (!bytes)
        return !existe(path);  // a missing file reads as an empty one
    const platform::ProfileFile ini(
        path, PlaylistText::profileLines(*bytes, platform::encodeFileName(PastaDaPlaylist)));
    const QString secao = QStringLiteral("playlist");
    const int entradas = ini.ReadInteger(secao, QStringLiteral("NumberOfEntries"), 0);
    // Entries 1 to that number, but only the keys the file holds are visited, in their numbers'
    // order: the declared number costs nothing. A number without its key is an empty entry.
    std::vector<std::pair<int, QString>> presentes;
    for (const auto& [key, value] : ini.ReadSectionValues(secao)) {
        const int numero = numeroDaEntrada(key);
        if (numero >= 1 && numero <= entradas)
            presentes.emplace_back(numero, value);
    }
    std::sort(presentes.begin(), presentes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    int esperada = 1;
    for (const auto& [numero, entrada] : presentes) {
        if (numero > esperada && !leitura.adiciona(QString(), false))
            return false;
        if (!leitura.adiciona(entrada, IsURL(entrada)))
            return false;
        esperada = numero + 1;
    }
    return esperada > entradas || leitura.adiciona(QString(), false);
}

bool Tfrorv3::LoadM3U(const QString& path)
{
    Leitura leitura(*this, path);
    if (!leitura.aberta())
        return false;
    const std::optional<QByteArray> bytes = platform::TextFile::readAll(path);
    if (!bytes)
        return false;
    const QStringList lines = PlaylistText::lines(*bytes, platform::encodeFileName(PastaDaPlaylist));
    for (const QString& line : lines) {
        const QString t = PlaylistText::trimmed(line);
        if (t.startsWith(QLatin1Char('#')))
            continue;
        if (!leitura.adiciona(line, IsURL(t)))  // which ignores letter case
            return false;
    }
    return true;
}

QString Tfrorv3::ProcessPath(const QString& entry) const
{
    const QString t = PlaylistText::trimmed(entry);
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
    return PastaDaPlaylist.endsWith(QLatin1Char('/')) ? PastaDaPlaylist + t : PastaDaPlaylist + QLatin1Char('/') + t;
}

void Tfrorv3::Abrirplaylist1Click()
{
    QString file;
    if (ShowOpenDialog(TxtAbrirPlaylist, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) &&
        existe(file))
        AddPlaylist(file, 2);
}

void Tfrorv3::Carregarmsicasdaplaylist1Click()
{
    QString file;
    if (ShowOpenDialog(TxtAdicionarMusicas, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) &&
        existe(file))
        AddMusica(file, 1);
}

void Tfrorv3::Carregarlistadefavoritos1Click()
{
    if (platform::Dialogs::instance().messageBox(this, TxtCarregarFavoritos, TxtConfirmacao, platform::MB_YESNO) !=
        platform::IDYES)
        return;
    QString file;
    if (!ShowOpenDialog(TxtAbrirFavoritos, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) ||
        !existe(file))
        return;
    if (const std::optional<QByteArray> bytes = platform::TextFile::readAll(file))
        listaFavoritos->Items().setItems(PlaylistText::lines(*bytes, QByteArray()));
}

void Tfrorv3::SalvaListaComo(platform::ListBox* list, const QString& filter, const QString& defaultExt)
{
    QString file;
    if (!ShowSaveDialog(TxtSalvarPlaylist, file, QString(), filter, defaultExt, this))
        return;
    if (!ListFile::write(file, list->Items().items()))
        platform::Dialogs::instance().messageBox(this, TxtAlgoErrado, TxtErro, platform::MB_ICONERROR);
}

void Tfrorv3::Salvarplaylist1Click() { SalvaListaComo(lista, TxtFiltroPlaylistMusica, QStringLiteral(".orv3")); }

void Tfrorv3::Salvarplaylist2Click() { SalvaListaComo(listaRadios, TxtFiltroPlaylistRadio, QStringLiteral(".orv3r")); }

void Tfrorv3::Salvarlistadefavoritos1Click()
{
    SalvaListaComo(listaFavoritos, TxtFiltroPlaylistMusica, QStringLiteral(".orv3"));
}

void Tfrorv3::Salvarcomoplaylist1Click()
{
    SalvaListaComo(listaTocadas, TxtFiltroPlaylistMusica, QStringLiteral(".orv3"));
}

void Tfrorv3::ExportarplaylistemHTMLcomcaminhos1Click()
{
    QString file;
    if (!ShowSaveDialog(TxtExportarHTML, file, QString(), TxtFiltroHTML, QStringLiteral(".htm"), this))
        return;
    platform::Dialogs& dialogs = platform::Dialogs::instance();
    const unsigned pergunta = platform::MB_YESNO | platform::MB_ICONQUESTION;
    const bool numerada = dialogs.messageBox(this, TxtNumerosFaixas, TxtPlaylist, pergunta) == platform::IDYES;
    const bool comCaminho = dialogs.messageBox(this, TxtMostrarCaminho, TxtPlaylist, pergunta) == platform::IDYES;

    QStringList page;
    // The page is written in UTF-8; without saying so, browsers guess and garble accented names.
    page << QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Playlist do OrV3</title></head><body>")
         << QStringLiteral("<h1>Tavrino Generated Playlist</h1>")
         << (numerada ? QStringLiteral("<ol>") : QStringLiteral("<ul>"));
    for (const QString& entry : lista->Items().items())
        page << QStringLiteral("<li>") + escapeHtml(platform::displayFileName(comCaminho ? entry : GetDisplayName(entry))) +
                    QStringLiteral("</li>");
    page << (numerada ? QStringLiteral("</ol>") : QStringLiteral("</ul>")) << QStringLiteral("</body></html>");
    if (!platform::TextFile::replace(file, ListFile::format(page)))
        dialogs.messageBox(this, TxtAlgoErrado, TxtErro, platform::MB_ICONERROR);
}
