// The interface language: English texts written over the Portuguese ones of the window and of
// the text table. Nothing writes Portuguese back while the program runs.
#include "player/window/Tfrorv3.h"

#include "platform/Dialogs.h"
#include "platform/QtTranslation.h"
#include "player/texts/Texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// Shared by the whole program: the options dialog reads it each time it is opened, and
// AplicaIdiomaDoQt reads it to pick Qt's translation. Setting it changes no text on screen by
// itself; the language commands follow it with the calls that do.
bool Ingles = true;

// Each row names a component, which of its texts to replace and the English wording;
// CarregaLinguagemX passes the rows one by one to DefineTexto. The table is built anew on each
// call from the window's current member pointers, so the components must exist before it is asked
// for. A Hint row must name a widget, because its tooltip is set through an unchecked cast. A
// Caption row may name an action, a menu, a button, a label or a page of `abas`.
std::vector<Tfrorv3::TextoDeComponente> Tfrorv3::TextosEmIngles() const
{
    // Rows are tied to components, not to Portuguese wordings, so a text used in two places needs
    // two rows: the tab `abaFavoritos` and the menu entry `Favoritos1` both become "Favorites"
    // through rows of their own. A component without a row keeps the text it has.
    return {
        {abamusica, Propriedade::Caption, u"Music"_s},
        {abaradio, Propriedade::Caption, u"Radio"_s},
        {abaFavoritos, Propriedade::Caption, u"Favorites"_s},
        {abaPastas, Propriedade::Caption, u"Folders"_s},
        {abaTocadas, Propriedade::Caption, u"Played"_s},
        {btPlay, Propriedade::Hint, u"Play selected"_s},
        {btPause, Propriedade::Hint, u"Pause/Resume"_s},
        {btStop, Propriedade::Hint, u"Stop (Esc)"_s},
        {btPrev, Propriedade::Hint, u"Play previous"_s},
        {btNext, Propriedade::Hint, u"Play next"_s},
        {btAdd, Propriedade::Hint, u"Add files"_s},
        {btRepetirTudo, Propriedade::Hint, u"Repeat list"_s},
        {btRepetir, Propriedade::Hint, u"Repeat selected"_s},
        {btAleatorio, Propriedade::Hint, u"Random order"_s},
        {btEq, Propriedade::Hint, u"Equalizer"_s},
        {btModo, Propriedade::Hint, u"Mode (Compact/Normal)"_s},
        {btRadioPlay, Propriedade::Hint, u"Play selected radio"_s},
        {btPararRadio, Propriedade::Hint, u"Stop (Esc)"_s},
        {btRadioPrev, Propriedade::Hint, u"Play previous radio"_s},
        {btRadioNext, Propriedade::Hint, u"Play next radio"_s},
        {btRadioAdd, Propriedade::Hint, u"Add URL"_s},
        {btGravarRadio, Propriedade::Hint, u"Record radio"_s},
        {labelGravando, Propriedade::Caption, u"Recording"_s},
        {chkNuncaPararGrava, Propriedade::Caption, u"Never stop rec"_s},
        {labelservproxy, Propriedade::Caption, u"Use proxy server"_s},
        {cbDirectConnection, Propriedade::Caption, u"Direct connection"_s},
        {chkMonitorarPastas, Propriedade::Caption, u"Load all music in these folders when opening Tavrino"_s},
        {btCarregarPastaAgora, Propriedade::Caption, u"Load now"_s},
        {btAddPastaPorCaminho, Propriedade::Caption, u"Add path"_s},
        {btProcuraPastaMonitorada, Propriedade::Caption, u"Browse for folder..."_s},
        {difmaiuscnabuscas, Propriedade::Hint, u"Case Sensitive"_s},
        {btSmpNoTopo, Propriedade::Hint, u"Always on top"_s},
        {menuShuffle, Propriedade::Caption, u"Shuffle list"_s},
        {Carregarmsicasdaplaylist1, Propriedade::Caption, u"Add songs to the end of the list"_s},
        {VdeosExperimenteoTavrinoMP1, Propriedade::Caption, u"Do you want to play videos? Try Tavrino MP!"_s},
        {Selecionarskin1, Propriedade::Caption, u"Select skin..."_s},
        {Desativarskin1, Propriedade::Caption, u"Disable skin"_s},
        {Padro2, Propriedade::Caption, u"Default"_s},
        {Adicionarmsicas1, Propriedade::Caption, u"Add music..."_s},
        {Adicionarpastacomsubpastas1, Propriedade::Caption, u"Add folder including subfolders..."_s},
        {Msicaatual1, Propriedade::Caption, u"Selected file"_s},
        {Abrirplaylist1, Propriedade::Caption, u"Open playlist..."_s},
        {Playlistdemsicas1, Propriedade::Caption, u"Music Playlist"_s},
        {PlaylistdeRdios1, Propriedade::Caption, u"Radios Playlist"_s},
        {Favoritos1, Propriedade::Caption, u"Favorites"_s},
        {Maisopes1, Propriedade::Caption, u"More options..."_s},
        {Modo1, Propriedade::Caption, u"Mode"_s},
        {ransparncia1, Propriedade::Caption, u"Alpha Blend"_s},
        {Sobre1, Propriedade::Caption, u"About..."_s},
        {Fecharquadrodeerros1, Propriedade::Caption, u"Close error box"_s},
        {Sair2, Propriedade::Caption, u"Quit"_s},
        {Adicionaraosfavoritos1, Propriedade::Caption, u"Add selected to Favorites"_s},
        {Adicionaraqueesttocando1, Propriedade::Caption, u"Add current to Favorites"_s},
        {Abrirpastapai1, Propriedade::Caption, u"Locate it in folder"_s},
        {Removerdalista1, Propriedade::Caption, u"Remove from list"_s},
        {Adicionartodasasmsicasdapastadele1, Propriedade::Caption, u"Add all music from its folder"_s},
        {Adicionartodasasmsicasdapastadeleincluindosubpastas1, Propriedade::Caption, u"Add all music from its folder, including subfolders"_s},
        {Adicionarocaminhodelenalistadepastas1, Propriedade::Caption, u"Add its path to folders list"_s},
        {Copiarnomedamsica1, Propriedade::Caption, u"Copy music name"_s},
        {Copiarcaminhocompleto1, Propriedade::Caption, u"Copy file full path"_s},
        {Salvarplaylist1, Propriedade::Caption, u"Save playlist..."_s},
        {Limparlista1, Propriedade::Caption, u"Clear music list"_s},
        {Removeritensduplicados1, Propriedade::Caption, u"Remove duplicate items"_s},
        {ExportarplaylistemHTMLcomcaminhos1, Propriedade::Caption, u"Export playlist as HTML Page..."_s},
        {Removerarquivosinvlidos1, Propriedade::Caption, u"Remove invalid files"_s},
        {Irparaposio1, Propriedade::Caption, u"Go to music number..."_s},
        {Reordenarlista1, Propriedade::Caption, u"Sort music list (alphabetical)"_s},
        {menuigurl, Propriedade::Caption, u"Ignore URLs in music playlist"_s},
        {Pesquisarnaplaylistprincipal1, Propriedade::Caption, u"Search list"_s},
        {Salvarplaylist2, Propriedade::Caption, u"Save playlist..."_s},
        {AdicionarUR1, Propriedade::Caption, u"Add Radio URL"_s},
        {Reordenarlistaderdiosordemalfabtica1, Propriedade::Caption, u"Sort radio list (alphabetical)"_s},
        {Removeritensduplicadosdalistaderdios1, Propriedade::Caption, u"Remove duplicate items"_s},
        {Adicionaraosfavoritos2, Propriedade::Caption, u"Add to Favorites"_s},
        {Salvarlistadefavoritos1, Propriedade::Caption, u"Save Favorites list..."_s},
        {Carregarlistadefavoritos1, Propriedade::Caption, u"Load Favorites list..."_s},
        {Adicionartodososfavoritosnaplaylist1, Propriedade::Caption, u"Add all Favorites to music list"_s},
        {Configuraesdoprograma1, Propriedade::Caption, u"File association..."_s},
        {menununcamudarmusica, Propriedade::Caption, u"Never auto-change music"_s},
        {sairnoxmenu, Propriedade::Caption, u"Quit program when clicking X"_s},
        {Alternarsemprenotopo1, Propriedade::Caption, u"Alternate Always on Top / Normal Window"_s},
        {Modocompacto1, Propriedade::Caption, u"Alternate compact/normal mode"_s},
        {Minimizarnabandeja1, Propriedade::Caption, u"Minimize to systemtray"_s},
        {Padro1, Propriedade::Caption, u"Moderate"_s},
        {Muita1, Propriedade::Caption, u"High"_s},
        {Mdia1, Propriedade::Caption, u"Middle"_s},
        {Pouca1, Propriedade::Caption, u"Low"_s},
        {Personalizar1, Propriedade::Caption, u"Customize..."_s},
        {Semtrasparncia1, Propriedade::Caption, u"Opaque window"_s},
        {Mostrarjanela1, Propriedade::Caption, u"Show window"_s},
        {Desativartransparncia1, Propriedade::Caption, u"Disable alpha blend"_s},
        {PausarContinuar1, Propriedade::Caption, u"Pause/Resume"_s},
        {Parar1, Propriedade::Caption, u"Stop"_s},
        {Tocar1, Propriedade::Caption, u"Play"_s},
        {Msicaanterior1, Propriedade::Caption, u"Previous music"_s},
        {Prximamsica1, Propriedade::Caption, u"Next music"_s},
        {IrparaabaRdios1, Propriedade::Caption, u"Go to Radios tab"_s},
        {Sair1, Propriedade::Caption, u"Quit"_s},
        {Copiarresultadosdabusca1, Propriedade::Caption, u"Copy search results"_s},
        {Copiarmensagemdeerro1, Propriedade::Caption, u"Copy error messages"_s},
        {Fecharpaineldeerros1, Propriedade::Caption, u"Close error panel"_s},
    };
}

// Reads the text that DefineTexto writes, going through the same kinds of component in the same
// order. A kind added to one of the two has to be added to the other, or a text could be written
// and not read back.
QString Tfrorv3::TextoDe(QObject* component, Propriedade property) const
{
    // The cast is not checked at run time: asking for the Hint of an action, which is not a
    // widget, would be undefined behaviour.
    if (property == Propriedade::Hint)
        return static_cast<QWidget*>(component)->toolTip();
    // qobject_cast answers null for an object of another class, so a component falls through these
    // tests until its kind is found.
    if (auto* action = qobject_cast<QAction*>(component))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(component))
        return menu->title();
    // Push buttons and check boxes share this base class, so one test serves both.
    if (auto* button = qobject_cast<QAbstractButton*>(component))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(component))
        return label->text();
    // A page does not hold its own caption: the tab widget does, under the page's index. For a
    // widget that is not one of its pages indexOf gives -1, and the test fails.
    if (auto* page = qobject_cast<QWidget*>(component); page && abas->indexOf(page) >= 0)
        return abas->tabText(abas->indexOf(page));
    // A component of no known kind reads as an empty text, which the caller cannot tell from a
    // caption that is really empty.
    return {};
}

// The property is looked at first, then the kind of component. The row for `btPlay` is a Hint and
// ends in setToolTip; the row for `abamusica` is a Caption, passes the action, menu, button and
// label tests without a match, and ends in setTabText at that page's index. A caption for any
// other kind of component is dropped silently.
void Tfrorv3::DefineTexto(QObject* component, Propriedade property, const QString& text)
{
    if (property == Propriedade::Hint)
        static_cast<QWidget*>(component)->setToolTip(text);
    else if (auto* action = qobject_cast<QAction*>(component))
        action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(component))
        menu->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(component))
        button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(component)) {
        // The text goes in before adjustSize, which measures the text the label holds at that
        // moment. A label that wraps its words keeps its size.
        label->setText(text);
        // Labels that size themselves to their text grow with the longer English text.
        if (!label->wordWrap())
            label->adjustSize();
    } else if (auto* page = qobject_cast<QWidget*>(component); page && abas->indexOf(page) >= 0)
        abas->setTabText(abas->indexOf(page), text);
}

// Works in one direction only: the Portuguese texts are overwritten and not kept here. Running it
// again writes the same English texts, so choosing English twice does no harm.
void Tfrorv3::CarregaLinguagemX()
{
    // The table is a temporary that the loop keeps alive until its last row, so the references to
    // its rows stay valid.
    for (const TextoDeComponente& text : TextosEmIngles())
        DefineTexto(text.componente, text.propriedade, text.ingles);
    // Comes before the status message, so that `TxtVersaoDev` is read only after the text table
    // has been switched.
    AplicaTextosEmIngles();
    // The idle text replaces whatever the status bar showed.
    status->showMessage(TxtVersaoDev);
}

// Takes no argument and goes by `Ingles`, so the flag must be set before the call.
void Tfrorv3::AplicaIdiomaDoQt()
{
    // Without the translation installed, Qt's texts stay English; the player's own still change.
    (void)platform::useQtTranslation(Ingles ? QString() : u"pt_BR"_s);
}

// Takes effect at once, without a restart: the window's texts, the text table and Qt's translation
// are all switched here.
void Tfrorv3::English1Click()
{
    // Set first, because the next call chooses the translation from it.
    Ingles = true;
    AplicaIdiomaDoQt();
    CarregaLinguagemX();
}

// CarregaLinguagemX has no Portuguese counterpart to call, which is why the user is asked to
// restart.
void Tfrorv3::Portugus1Click()
{
    // The player's texts stay as they are until the next start; Qt's own change for the next dialog.
    Ingles = false;
    // Done before the message box opens, so that a text Qt supplies for that box can already come
    // from the new translation.
    AplicaIdiomaDoQt();
    // The wording is written out here in Portuguese, the language just chosen, because the text
    // table may still hold the English texts.
    platform::Dialogs::instance().messageBox(this, u"Reinicie o programa para que a alteração tenha efeito."_s,
                                             u"Linguagem"_s, platform::MB_ICONINFORMATION);
}

void Tfrorv3::Suggestabettertranslation1Click()
{
    // Adjacent literals are joined before any `+` is applied, and the `_s` after the last piece
    // covers the whole joined text; only the support address is added at run time.
    platform::Dialogs::instance().messageBox(
        this,
        u"Tavrino needs your help to be more natural. Please inform us about translating errors or "
        u"inconsistences, write to "_s +
            EnderecoSuporte() +
            u" with information about what menu/button/item is wrong and how text can be better. Thank you :)"_s,
        u"Suggest a better translation"_s, platform::MB_ICONINFORMATION);
}
