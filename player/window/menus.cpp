// The window's pop-up menus: the main menu with its submenus, the tray menu and the menus of
// single components; which handler each item runs; where the main menu opens.
#include "player/window/Tfrorv3.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Builds the window's pop-up menus once, in CriaMenus, and keeps their actions in members of the
// window. The table from LigacoesDosMenus then joins items to handlers through pointers to those
// members, so the actions have to exist before the table is walked. DefinePopupMenu ties the main
// menu to the window, which makes its shortcuts act even while it is closed, and an event filter
// on the application keeps the focused control from taking those keys. Opening a menu may change
// its items first; closing the main one runs MostraItensComAtalho to bring back what the shortcuts
// need.
QAction* item(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    // Without a shortcut argument the sequence is empty, and Qt then leaves the action's shortcut
    // list empty. MostraItensComAtalho relies on that to tell which items may stay hidden.
    action->setShortcut(shortcut);
    return action;
}

QAction* checkItem(QMenu* menu, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    // Qt flips the mark of a checkable action by itself before it emits triggered. Handlers such
    // as menuigurlClick therefore write the mark again from the setting, so that the setting
    // decides.
    action->setCheckable(true);
    return action;
}

// The item a menu runs when it is opened by a double-click: shown bold.
QAction* defaultItem(QMenu* menu, const QString& caption)
{
    // Bold is only the look of the default item. What it runs comes from the table, and the
    // double-click itself is handled by the list. Starting from the action's own font keeps family
    // and size.
    QAction* action = menu->addAction(caption);
    QFont bold = action->font();
    bold.setBold(true);
    action->setFont(bold);
    return action;
}

// The window's menu shortcuts come before the focused control's own keys (copy in the search
// box, for one), as long as the window has its menu.
class AtalhosAntesDosControles : public QObject {
public:
    // The window is also the QObject parent, so it deletes the filter, and Qt takes a deleted
    // filter off the application. Nobody else has to remove or free it.
    explicit AtalhosAntesDosControles(Tfrorv3* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt sends ShortcutOverride before the key press, and a control claims the key by
        // accepting it. Returning true here withholds the event from the control, so the key can
        // go on to the shortcut; returning false leaves the usual course.
        if (event->type() != QEvent::ShortcutOverride || !window_->PopupMenu())
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter is installed on the application and so sees the events of all its objects.
        // The cast is null for those that are not widgets, and the window test leaves dialogs
        // their own keys: Ctrl+C in an input dialog still copies its text.
        if (!widget || widget->window() != window_)
            return false;
        // The cast is valid because the type was checked above: ShortcutOverride arrives as a
        // QKeyEvent. The combination holds the key with its modifiers, as the menu's sequences do.
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        return temAtalho(window_->PopupMenu(), pressed);
    }

private:
    static bool temAtalho(const QMenu* menu, const QKeySequence& pressed)
    {
        for (QAction* action : menu->actions()) {
            // Searches depth first, so one call on the main menu reaches every level: Ctrl+F is
            // found inside the music playlist submenu.
            if (action->menu() && temAtalho(action->menu(), pressed))
                return true;
            // A disabled item does not count, which leaves its key to the control. The whole list
            // is compared, not just the first shortcut, because one item may have several, as
            // Abrirpastapai1 does.
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
        }
        return false;
    }

    // Not owned; the window is this object's parent.
    Tfrorv3* window_;
};

}  // namespace

void Tfrorv3::CriaMenus()
{
    // The window is the parent of the top menus, and each submenu and action belongs to the menu
    // it was added to, so all of them go with the window and none is deleted by hand.
    menuzinpop = new QMenu(this);
    Msicaatual1 = menuzinpop->addMenu(u"Arquivo selecionado"_s);
    Adicionaraosfavoritos1 = item(Msicaatual1, u"Adicionar aos favoritos"_s);
    Abrirpastapai1 = item(Msicaatual1, u"Localizar na pasta"_s);
    // The main Return key and the Enter key of the number pad are different keys to Qt, so both
    // are listed. setShortcuts replaces the whole list, which is why they are set together.
    Abrirpastapai1->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    Removerdalista1 = item(Msicaatual1, u"Remover da lista"_s);
    N12 = Msicaatual1->addSeparator();
    Adicionartodasasmsicasdapastadele1 = item(Msicaatual1, u"Adicionar todas as músicas da pasta dele"_s);
    Adicionartodasasmsicasdapastadeleincluindosubpastas1 =
        item(Msicaatual1, u"Adicionar todas as músicas da pasta dele, incluindo subpastas"_s);
    Adicionarocaminhodelenalistadepastas1 = item(Msicaatual1, u"Adicionar o caminho dele na lista de pastas"_s);
    N10 = Msicaatual1->addSeparator();
    Copiarnomedamsica1 = item(Msicaatual1, u"Copiar nome da música"_s, QKeySequence(Qt::CTRL | Qt::Key_C));
    Copiarcaminhocompleto1 = item(Msicaatual1, u"Copiar caminho completo"_s);

    // All shortcuts of this menu and its submenus act in the window at the same time, so a
    // sequence may be used only once among them. The playlist keys are told apart by Ctrl: F11
    // opens and Ctrl+F11 appends, F12 saves the music list and Ctrl+F12 the radios.
    Adicionarmsicas1 = item(menuzinpop, u"Adicionar músicas..."_s, QKeySequence(Qt::CTRL | Qt::Key_O));
    Adicionarpastacomsubpastas1 = item(menuzinpop, u"Adicionar pasta com subpastas..."_s);
    Abrirplaylist1 = item(menuzinpop, u"Abrir playlist..."_s, QKeySequence(Qt::Key_F11));
    sepmusatual = menuzinpop->addSeparator();

    Playlistdemsicas1 = menuzinpop->addMenu(u"Playlist de Músicas"_s);
    Salvarplaylist1 = item(Playlistdemsicas1, u"Salvar playlist..."_s, QKeySequence(Qt::Key_F12));
    Carregarmsicasdaplaylist1 = item(Playlistdemsicas1, u"Adicionar ao final da lista as músicas da playlist..."_s,
                                     QKeySequence(Qt::CTRL | Qt::Key_F11));
    Removeritensduplicados1 = item(Playlistdemsicas1, u"Remover itens duplicados da lista de músicas"_s);
    ExportarplaylistemHTMLcomcaminhos1 = item(Playlistdemsicas1, u"Exportar playlist em HTML..."_s);
    Removerarquivosinvlidos1 = item(Playlistdemsicas1, u"Remover arquivos inexistentes"_s);
    Irparaposio1 = item(Playlistdemsicas1, u"Ir para música número..."_s, QKeySequence(Qt::CTRL | Qt::Key_L));
    Reordenarlista1 = item(Playlistdemsicas1, u"Reordenar lista de músicas (ordem alfabética)"_s);
    menuShuffle = item(Playlistdemsicas1, u"Embaralhar lista"_s);
    menuigurl = checkItem(Playlistdemsicas1, u"Ignorar URLs de rádios na lista de músicas"_s);
    Pesquisarnaplaylistprincipal1 =
        item(Playlistdemsicas1, u"Pesquisar na playlist principal"_s, QKeySequence(Qt::CTRL | Qt::Key_F));

    PlaylistdeRdios1 = menuzinpop->addMenu(u"Playlist de Rádios"_s);
    Salvarplaylist2 = item(PlaylistdeRdios1, u"Salvar playlist..."_s, QKeySequence(Qt::CTRL | Qt::Key_F12));
    AdicionarUR1 = item(PlaylistdeRdios1, u"Adicionar URL de rádio"_s);
    Reordenarlistaderdiosordemalfabtica1 = item(PlaylistdeRdios1, u"Reordenar lista de rádios (ordem alfabética)"_s);
    Removeritensduplicadosdalistaderdios1 = item(PlaylistdeRdios1, u"Remover itens duplicados da lista de rádios"_s);

    Favoritos1 = menuzinpop->addMenu(u"Favoritos"_s);
    // Runs the same handler as Adicionaraosfavoritos1, but only this one has Ctrl+D. Were both to
    // carry it, Qt would find the shortcut ambiguous and trigger neither.
    Adicionaraosfavoritos2 =
        item(Favoritos1, u"Adicionar selecionada aos favoritos"_s, QKeySequence(Qt::CTRL | Qt::Key_D));
    Adicionaraqueesttocando1 = item(Favoritos1, u"Adicionar a que está tocando"_s);
    Salvarlistadefavoritos1 = item(Favoritos1, u"Salvar lista de favoritos..."_s);
    Carregarlistadefavoritos1 = item(Favoritos1, u"Carregar lista de favoritos..."_s);
    Adicionartodososfavoritosnaplaylist1 = item(Favoritos1, u"Adicionar todos os favoritos na playlist"_s);

    // Qt's text fields also know Shift+Delete, as cut, on some platforms. While this item is
    // enabled the event filter gives the key to the menu, even when a text field of the window has
    // the focus.
    Limparlista1 = item(menuzinpop, u"Limpar lista"_s, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    N11 = menuzinpop->addSeparator();

    Maisopes1 = menuzinpop->addMenu(u"Mais opções..."_s);
    Configuraesdoprograma1 = item(Maisopes1, u"Associação de arquivos"_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    N9 = Maisopes1->addSeparator();
    menununcamudarmusica = checkItem(Maisopes1, u"Nunca mudar de música automaticamente"_s);
    Limparlistadesugestesdebusca1 = item(Maisopes1, u"Limpar lista de sugestões de busca"_s);
    sairnoxmenu = checkItem(Maisopes1, u"Sair do programa ao clicar no X"_s);
    Alternarsemprenotopo1 = item(Maisopes1, u"Alternar Sempre no topo / Janela normal"_s);

    Language1 = menuzinpop->addMenu(u"Language"_s);
    // No action group joins the two languages, so Qt does not clear one mark when the other is
    // set.
    English1 = checkItem(Language1, u"English"_s);
    Portugus1 = checkItem(Language1, u"Português do Brasil"_s);

    SkinMenu = menuzinpop->addMenu(u"Skin"_s);
    Selecionarskin1 = item(SkinMenu, u"Selecionar skin..."_s);
    Desativarskin1 = item(SkinMenu, u"Desativar skin"_s);
    Padro2 = item(SkinMenu, u"Voltar ao Padrão"_s);

    Modo1 = menuzinpop->addMenu(u"Modo"_s);
    Modocompacto1 = item(Modo1, u"Alternar compacto/normal"_s, QKeySequence(Qt::Key_F1));
    Minimizarnabandeja1 = item(Modo1, u"Minimizar na bandeja"_s, QKeySequence(Qt::Key_F5));

    ransparncia1 = menuzinpop->addMenu(u"Transparência"_s);
    Padro1 = item(ransparncia1, u"Moderada"_s);
    N8 = ransparncia1->addSeparator();
    Muita1 = item(ransparncia1, u"Muita"_s);
    Mdia1 = item(ransparncia1, u"Média"_s);
    Pouca1 = item(ransparncia1, u"Pouca"_s);
    Personalizar1 = item(ransparncia1, u"Personalizar..."_s);
    N6 = ransparncia1->addSeparator();
    Semtrasparncia1 = item(ransparncia1, u"Sem transparência"_s);

    N2 = menuzinpop->addSeparator();
    Sobre1 = item(menuzinpop, u"Sobre..."_s);
    VdeosExperimenteoTavrinoMP1 = item(menuzinpop, u"Vídeos? Experimente o Tavrino MP!"_s);
    // Shown by the settings only when the interface was English at start-up.
    Suggestabettertranslation1 = item(menuzinpop, u"Suggest a better translation"_s);
    Suggestabettertranslation1->setVisible(false);
    Fecharquadrodeerros1 = item(menuzinpop, u"Fechar quadro de erros"_s);
    // Shares its handler with Sair1 of the tray menu; the shortcut is on this one only.
    Sair2 = item(menuzinpop, u"Sair"_s, QKeySequence(Qt::CTRL | Qt::Key_Q));

    // No item of this menu or of those below has a shortcut, so hiding one silences nothing. That
    // is why only the main menu is restored when it closes.
    menupop = new QMenu(this);
    Mostrarjanela1 = defaultItem(menupop, u"Mostrar janela"_s);
    N5 = menupop->addSeparator();
    Desativartransparncia1 = item(menupop, u"Desativar transparência"_s);
    sepTransparencia = menupop->addSeparator();
    PausarContinuar1 = item(menupop, u"Pausar/Continuar"_s);
    Parar1 = item(menupop, u"Parar"_s);
    Tocar1 = item(menupop, u"Tocar"_s);
    Msicaanterior1 = item(menupop, u"Música anterior"_s);
    Prximamsica1 = item(menupop, u"Próxima música"_s);
    N3 = menupop->addSeparator();
    IrparaabaRdios1 = item(menupop, u"Ir para aba Rádios"_s);
    N4 = menupop->addSeparator();
    Sair1 = item(menupop, u"Sair"_s);

    popFavoritos = new QMenu(this);
    // Bound to listaFavoritosDblClick, so the bold item and a double-click in the favourites do
    // the same thing.
    ocar1 = defaultItem(popFavoritos, u"Tocar"_s);
    Salvarlistadefavoritos2 = item(popFavoritos, u"Salvar lista de favoritos"_s);

    menuTocadas = new QMenu(this);
    Tocarselecionada1 = item(menuTocadas, u"Tocar selecionada"_s);
    Adicionaraosfavoritos3 = item(menuTocadas, u"Adicionar selecionada aos favoritos"_s);
    Salvarcomoplaylist1 = item(menuTocadas, u"Salvar como playlist"_s);

    menuPastas = new QMenu(this);
    Carregarmsicasdessapasta1 = defaultItem(menuPastas, u"Carregar músicas dessa pasta"_s);
    AbrirnoWindowsExplorer1 = item(menuPastas, u"Abrir no gerenciador de arquivos"_s);
    N7 = menuPastas->addSeparator();
    Adicionarpastaporcaminho1 = item(menuPastas, u"Adicionar pasta por caminho"_s);
    Adicionarpasta1 = item(menuPastas, u"Adicionar pasta..."_s);

    menuResultadoBusca = new QMenu(this);
    Copiarresultadosdabusca1 = item(menuResultadoBusca, u"Copiar resultados da busca"_s);
    j = item(menuResultadoBusca, u"Limpar resultados da busca"_s);

    poppainelerro = new QMenu(this);
    Copiarmensagemdeerro1 = item(poppainelerro, u"Copiar mensagem de erro"_s);
    Fecharpaineldeerros1 = item(poppainelerro, u"Fechar painel de erros"_s);

    // Each item named in the table must have been created by now: given a null sender, Qt only
    // prints a warning and makes no connection. The lambda also drops the checked flag that
    // triggered carries, since the handlers take no argument.
    for (const LigacaoDeMenu& binding : LigacoesDosMenus()) {
        const auto handler = binding.handler;
        connect(this->*binding.item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
    // aboutToShow comes before the menu is drawn, so what menuzinpopPopup changes is already in
    // place when the user sees it.
    connect(menuzinpop, &QMenu::aboutToShow, this, [this] { menuzinpopPopup(); });
    // Items are hidden only for the menu's sake; a hidden item's shortcut would stop acting, so
    // every item with a shortcut, and every submenu holding one, is shown again once the menu
    // closes.
    connect(menuzinpop, &QMenu::aboutToHide, this, [this] { MostraItensComAtalho(menuzinpop); });
    // These two menus are also adjusted just before they appear.
    connect(menupop, &QMenu::aboutToShow, this, [this] { menupopPopup(); });
    connect(menuTocadas, &QMenu::aboutToShow, this, [this] { menuTocadasPopup(); });

    // Goes on the application and not on the window, because key events are sent to the focused
    // control and a filter on the window alone would not see them.
    qApp->installEventFilter(new AtalhosAntesDosControles(this));
    DefinePopupMenu(menuzinpop);
}

const std::vector<Tfrorv3::LigacaoDeMenu>& Tfrorv3::LigacoesDosMenus()
{
    using T = Tfrorv3;
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The entries are pointers to members, not to actions, so the table is tied to no window and
    // may be built before the menus are. A new item in CriaMenus needs a row here, or choosing it
    // does nothing; submenus and separators have none. Several items may share a handler, as Sair1
    // and Sair2 do.
    static const std::vector<LigacaoDeMenu> bindings = {
        // Main menu.
        {&T::Adicionarmsicas1, &T::btAddMusicClick},
        {&T::Adicionarpastacomsubpastas1, &T::Adicionarpastacomsubpastas1Click},
        {&T::Abrirplaylist1, &T::Abrirplaylist1Click},
        {&T::Limparlista1, &T::Limparlista1Click},
        {&T::Sobre1, &T::btHelpClick},
        {&T::VdeosExperimenteoTavrinoMP1, &T::VdeosExperimenteoTavrinoMP1Click},
        {&T::Suggestabettertranslation1, &T::Suggestabettertranslation1Click},
        {&T::Fecharquadrodeerros1, &T::Fecharquadrodeerros1Click},
        {&T::Sair2, &T::Sair1Click},
        // The selected file.
        {&T::Adicionaraosfavoritos1, &T::Adicionaraosfavoritos2Click},
        {&T::Abrirpastapai1, &T::Abrirpastapai1Click},
        {&T::Removerdalista1, &T::Removerdalista1Click},
        {&T::Adicionartodasasmsicasdapastadele1, &T::Adicionartodasasmsicasdapastadele1Click},
        {&T::Adicionartodasasmsicasdapastadeleincluindosubpastas1,
         &T::Adicionartodasasmsicasdapastadeleincluindosubpastas1Click},
        {&T::Adicionarocaminhodelenalistadepastas1, &T::Adicionarocaminhodelenalistadepastas1Click},
        {&T::Copiarnomedamsica1, &T::Copiarnomedamsica1Click},
        {&T::Copiarcaminhocompleto1, &T::Copiarcaminhocompleto1Click},
        // Music playlist.
        {&T::Salvarplaylist1, &T::Salvarplaylist1Click},
        {&T::Carregarmsicasdaplaylist1, &T::Carregarmsicasdaplaylist1Click},
        {&T::Removeritensduplicados1, &T::Removeritensduplicados1Click},
        {&T::ExportarplaylistemHTMLcomcaminhos1, &T::ExportarplaylistemHTMLcomcaminhos1Click},
        {&T::Removerarquivosinvlidos1, &T::Removerarquivosinvlidos1Click},
        {&T::Irparaposio1, &T::Irparaposio1Click},
        {&T::Reordenarlista1, &T::Reordenarlista1Click},
        {&T::menuShuffle, &T::menuShuffleClick},
        {&T::menuigurl, &T::menuigurlClick},
        {&T::Pesquisarnaplaylistprincipal1, &T::Pesquisarnaplaylistprincipal1Click},
        // Radio playlist.
        {&T::Salvarplaylist2, &T::Salvarplaylist2Click},
        {&T::AdicionarUR1, &T::AdicionarUR1Click},
        {&T::Reordenarlistaderdiosordemalfabtica1, &T::Reordenarlistaderdiosordemalfabtica1Click},
        {&T::Removeritensduplicadosdalistaderdios1, &T::Removeritensduplicadosdalistaderdios1Click},
        // Favourites.
        {&T::Adicionaraosfavoritos2, &T::Adicionaraosfavoritos2Click},
        {&T::Adicionaraqueesttocando1, &T::Adicionaraqueesttocando1Click},
        {&T::Salvarlistadefavoritos1, &T::Salvarlistadefavoritos1Click},
        {&T::Carregarlistadefavoritos1, &T::Carregarlistadefavoritos1Click},
        {&T::Adicionartodososfavoritosnaplaylist1, &T::Adicionartodososfavoritosnaplaylist1Click},
        // More options.
        {&T::Configuraesdoprograma1, &T::Configuraesdoprograma1Click},
        {&T::menununcamudarmusica, &T::menununcamudarmusicaClick},
        {&T::Limparlistadesugestesdebusca1, &T::Limparlistadesugestesdebusca1Click},
        {&T::sairnoxmenu, &T::sairnoxmenuClick},
        {&T::Alternarsemprenotopo1, &T::Alternarsemprenotopo1Click},
        // Language, skin, mode, transparency.
        {&T::English1, &T::English1Click},
        {&T::Portugus1, &T::Portugus1Click},
        {&T::Selecionarskin1, &T::Selecionarskin1Click},
        {&T::Desativarskin1, &T::Desativarskin1Click},
        {&T::Padro2, &T::Padro2Click},
        {&T::Modocompacto1, &T::Modocompacto1Click},
        {&T::Minimizarnabandeja1, &T::Minimizarnabandeja1Click},
        {&T::Padro1, &T::Padro1Click},
        {&T::Muita1, &T::Muita1Click},
        {&T::Mdia1, &T::Mdia1Click},
        {&T::Pouca1, &T::Pouca1Click},
        {&T::Personalizar1, &T::Personalizar1Click},
        {&T::Semtrasparncia1, &T::Semtrasparncia1Click},
        // Tray menu: the transport items run the music page's buttons.
        {&T::Mostrarjanela1, &T::Mostrarjanela1Click},
        {&T::Desativartransparncia1, &T::Desativartransparncia1Click},
        {&T::PausarContinuar1, &T::btPauseClick},
        {&T::Parar1, &T::btStopClick},
        {&T::Tocar1, &T::btPlayClick},
        {&T::Msicaanterior1, &T::btPrevClick},
        {&T::Prximamsica1, &T::btNextClick},
        {&T::IrparaabaRdios1, &T::IrparaabaRdios1Click},
        {&T::Sair1, &T::Sair1Click},
        // Menus of single components.
        {&T::ocar1, &T::listaFavoritosDblClick},
        {&T::Salvarlistadefavoritos2, &T::Salvarlistadefavoritos1Click},
        {&T::Tocarselecionada1, &T::listaTocadasDblClick},
        {&T::Adicionaraosfavoritos3, &T::Adicionaraosfavoritos3Click},
        {&T::Salvarcomoplaylist1, &T::Salvarcomoplaylist1Click},
        {&T::Carregarmsicasdessapasta1, &T::Carregarmsicasdessapasta1Click},
        {&T::AbrirnoWindowsExplorer1, &T::AbrirnoWindowsExplorer1Click},
        {&T::Adicionarpastaporcaminho1, &T::btAddPastaPorCaminhoClick},
        {&T::Adicionarpasta1, &T::btProcuraPastaMonitoradaClick},
        {&T::Copiarresultadosdabusca1, &T::Copiarresultadosdabusca1Click},
        {&T::j, &T::jClick},
        {&T::Copiarmensagemdeerro1, &T::Copiarmensagemdeerro1Click},
        {&T::Fecharpaineldeerros1, &T::Fecharpaineldeerros1Click},
    };
    return bindings;
}

// Returns whether the menu holds a shortcut at any depth, which tells the caller one level up to
// show the entry of that submenu. For example, Playlistdemsicas1 holds F12 and gives true, so its
// entry is shown again; ransparncia1 has no shortcut and gives false, so its entry is left as it
// is.
bool Tfrorv3::MostraItensComAtalho(QMenu* menu)
{
    bool temAtalho = false;
    for (QAction* action : menu->actions()) {
        // A hidden submenu silences the shortcuts of every item in it.
        const bool precisa = action->menu() ? MostraItensComAtalho(action->menu()) : !action->shortcuts().isEmpty();
        // Items are only ever shown here, never hidden. One without a shortcut keeps its state, so
        // Suggestabettertranslation1 stays hidden if it was.
        if (precisa)
            action->setVisible(true);
        // The submenu was already walked when precisa was worked out, so the short circuit of this
        // "or" skips no part of the menu, even after a first shortcut was found.
        temAtalho = temAtalho || precisa;
    }
    return temAtalho;
}

// Null is allowed and leaves the window without a menu and without its shortcuts. The old menu is
// untied before the member changes, since afterwards its action could no longer be reached from
// here.
void Tfrorv3::DefinePopupMenu(QMenu* menu)
{
    // A menu's shortcuts act in this window exactly while the menu is tied to it: its own action
    // belongs to the window then, and every item below it follows.
    if (popupMenu_)
        removeAction(popupMenu_->menuAction());
    popupMenu_ = menu;
    if (popupMenu_)
        addAction(popupMenu_->menuAction());
}

QPoint Tfrorv3::PosicaoDoMenuPrincipal() const
{
    // The frame rectangle is in screen coordinates, as popup expects, and includes the window's
    // border and title bar.
    const QRect window = frameGeometry();
    const int h = btMenuImg->height();
    // The menu opens two and a half button heights below the button's own top offset. The half is
    // an integer division: with the frame's top at 100, the button at y 10 and a height of 25, the
    // result is 100 + 10 + 50 + 12 = 172.
    return {window.left() + btMenuImg->x(), window.top() + btMenuImg->y() + h * 2 + h / 2};
}

// popup returns at once and does not wait for a choice; the chosen item's handler runs later,
// through its connection.
void Tfrorv3::btMenuClick() { menuzinpop->popup(PosicaoDoMenuPrincipal()); }
