// The commands of the playlist files: opening them, saving lists, the HTML page.
#include "player/window/Tfrorv3.h"

#include "platform/BrowseFunc.h"
#include "player/lists/ListFile.h"
#include "player/lists/Lists.h"
#include "player/lists/PlaylistText.h"
#include "player/lists/PlsFile.h"
#include "player/texts/Texts.h"

#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "platform/TextFile.h"

namespace {

// Moves entries between playlist files and the window's list boxes, with a file dialog in front of
// each command. The opening commands hand the chosen file to the Lists object and do nothing when
// the dialog is cancelled or the file does not exist. The four save commands share SalvaListaComo
// and differ only in the list, the filter and the default extension they give it. The HTML export
// takes its own path: it builds the page line by line from the music list and escapes each name on
// the way.
bool existe(const QString& path)
{
    return platform::fileExists(path);
}

// The text is rewritten in a single pass, so the ampersand of an entity just added is not escaped
// a second time, as it could be with one replacement after another. The single quote passes
// unchanged, which is enough for element text, where the export puts the result.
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

void Tfrorv3::Abrirplaylist1Click()
{
    QString file;
    if (ShowOpenDialog(TxtAbrirPlaylist, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) &&
        existe(file))
        lists().AddPlaylist(file, 2);
}

void Tfrorv3::Carregarmsicasdaplaylist1Click()
{
    QString file;
    if (ShowOpenDialog(TxtAdicionarMusicas, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) &&
        existe(file))
        lists().AddMusica(file, 1);
}

void Tfrorv3::Carregarlistadefavoritos1Click()
{
    // Asked before the file dialog, because this load replaces the favourites instead of adding to
    // them. Any answer but yes leaves them alone.
    if (platform::Dialogs::instance().messageBox(this, TxtCarregarFavoritos, TxtConfirmacao, platform::MB_YESNO) !=
        platform::IDYES)
        return;
    QString file;
    if (!ShowOpenDialog(TxtAbrirFavoritos, file, QString(), TxtFiltroPlaylists, QStringLiteral(".orv3"), this) ||
        !existe(file))
        return;
    // When the read gives no bytes, the current favourites stay in place.
    if (const std::optional<QByteArray> bytes = platform::TextFile::readAll(file, platform::TextFile::MaxStoredTextBytes))
        lists().replaceEntries(Lists::ListId::Favourites, PlaylistText::lines(*bytes, QByteArray()));
}

// The chosen name decides the format: what isPlsName accepts goes to PlsFile and the rest to
// ListFile, whichever filter the caller offered.
void Tfrorv3::SalvaListaComo(platform::ListBox* list, const QString& filter, const QString& defaultExt)
{
    QString file;
    if (!ShowSaveDialog(TxtSalvarPlaylist, file, QString(), filter, defaultExt, this))
        return;
    // Taken after the dialog closes, so the file gets the rows as they stand then.
    const QStringList entries = list->Items().items();
    if (!(PlsFile::isPlsName(file) ? PlsFile::write(file, entries) : ListFile::write(file, entries)))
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
    // Escaping comes last, so that GetDisplayName and displayFileName work on the real characters
    // of the entry and not on entities.
    for (const QString& entry : lista->Items().items())
        page << QStringLiteral("<li>") + escapeHtml(platform::displayFileName(comCaminho ? entry : GetDisplayName(entry))) +
                    QStringLiteral("</li>");
    page << (numerada ? QStringLiteral("</ol>") : QStringLiteral("</ul>")) << QStringLiteral("</body></html>");
    if (!platform::TextFile::replace(file, ListFile::format(page)))
        dialogs.messageBox(this, TxtAlgoErrado, TxtErro, platform::MB_ICONERROR);
}
