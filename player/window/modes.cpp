// Window modes (normal, compact, hidden in the tray), always on top and the three switches of the
// main menu and the clock.
#include "player/window/Tfrorv3.h"

#include "platform/ListBox.h"
#include "player/radio/WebRadio.h"
#include "player/search/Search.h"
#include "player/window/WindowLook.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>

// Hands the window's parts to a WindowLook, which carries out the mode changes, and flips single
// settings for buttons and menu items. createLook must run before a mode handler does, as they use
// look_ without a check. Tray and recording state are passed as callbacks, so the look gets the
// current answer each time it asks.
void Tfrorv3::createLook()
{
    look_ = std::make_unique<WindowLook>(
        WindowLook::Window{
            .window = this,
            .errorPanel = memolog,
            .normalModeParts = {paneltopo, Label3, Label5, Label4, lista, listaRadios, painelRadio, panelPastas, status},
            .trayIcon = bandeja,
            .trayAvailable = [this] { return BandejaDisponivel(); },
            .recording = [this] { return webRadio_->recording().Gravando(); },
            .clearSearch = [this] { search_->LimpaBusca(); },
            .colourWidgets = [this](bool skin) { colourWidgets(skin); },
            .programFolder = [] { return PastaDoPrograma(); },
        },
        settings_);
}

bool Tfrorv3::BandejaDisponivel() const
{
    // A function set in TemBandejaDoSistema takes the place of Qt's own test; if none is set, Qt
    // is asked.
    return TemBandejaDoSistema ? TemBandejaDoSistema() : QSystemTrayIcon::isSystemTrayAvailable();
}

void Tfrorv3::btModoClick() { look_->TrocaModo(look_->ModoCompacto() ? 0 : 1); }

// Goes through the button, so while btModo is disabled the menu item does nothing either.
void Tfrorv3::Modocompacto1Click() { btModo->click(); }

void Tfrorv3::Minimizarnabandeja1Click() { look_->TrocaModo(2); }

void Tfrorv3::btSmpNoTopoClick()
{
    const bool noTopo = !SempreNoTopo();
    DefineSempreNoTopo(noTopo);
    DefineNegrito(btSmpNoTopo, noTopo);
}

void Tfrorv3::Alternarsemprenotopo1Click() { btSmpNoTopoClick(); }

void Tfrorv3::menuigurlClick()
{
    settings_.IgnorarURLs = !settings_.IgnorarURLs;
    // Qt has already flipped the mark by itself; setting it from the new value keeps both equal.
    menuigurl->setChecked(settings_.IgnorarURLs);
}

void Tfrorv3::menununcamudarmusicaClick()
{
    settings_.NuncaMudarDeMusica = !settings_.NuncaMudarDeMusica;
    menununcamudarmusica->setChecked(settings_.NuncaMudarDeMusica);
}

// The clock shows the other time at its next update.
void Tfrorv3::segmacClick() { settings_.SegundoAtual = !settings_.SegundoAtual; }
