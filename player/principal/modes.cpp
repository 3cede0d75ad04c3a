// Window modes (normal, compact, hidden in the tray), always on top and the three switches of the
// main menu and the clock.
#include "player/principal/Tfrorv3.h"
#include "player/radio/WebRadio.h"

#include "platform/ListBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QSystemTrayIcon>

namespace {

// The compact strip: the row of tabs and the top of the active page.
constexpr int LarguraCompacta = 432;
constexpr int AlturaCompacta = 85;
// Normal mode never comes back smaller than this.
constexpr int LarguraNormalMinima = 432;
constexpr int AlturaNormalMinima = 600;

}  // namespace

void Tfrorv3::TrocaModo(int mode)
{
    if (mode == 2) {
        // Not refused while recording; the mode the window had comes back with it.
        if (BandejaDisponivel()) {
            bandeja->show();
            PosicaoAntesDaBandeja = pos();
            hide();
        } else {
            // Without a notification area the window would have no way back: it goes to the
            // taskbar instead.
            showMinimized();
        }
        return;
    }
    if (webRadio_->recording().Gravando())
        return;

    const std::initializer_list<QWidget*> partesDoModoNormal = {
        paneltopo, Label3, Label5, Label4, lista, listaRadios, painelRadio, panelPastas, status};
    if (mode == 0) {
        DefineBotaoMaximizar(true);
        ModoCompacto = false;
        for (QWidget* part : partesDoModoNormal)
            part->show();
        // The window may not be made smaller than what it holds again.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        resize(qMax(LarguraNormal, LarguraNormalMinima), qMax(AlturaNormal, AlturaNormalMinima));
        ModoJanela = 0;
        return;
    }
    if (mode != 1)
        return;

    memolog->hide();
    // Also when compact already (a skin change lays the strip out again): normal mode then
    // comes back at least at its minimum size.
    AlturaNormal = height();
    LarguraNormal = width();
    ModoCompacto = true;
    for (QWidget* part : partesDoModoNormal)
        part->hide();
    // The strip cuts off whatever of the active page does not fit, as a window frame would.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);
    resize(LarguraCompacta, AlturaCompacta);
    ModoJanela = 1;
    procura->setEditText(QString());
    resultadoBusca->hide();
    resultadoBusca->Items().clear();
    separadorbusca->hide();
    DefineBotaoMaximizar(false);
}

void Tfrorv3::DefineBotaoMaximizar(bool on)
{
    const Qt::WindowFlags before = windowFlags();
    Qt::WindowFlags flags = before | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMaximizeButtonHint, on);
    if (flags == before)
        return;
    // A changed frame hides the window; it comes back where it was.
    const bool visivel = isVisible();
    const bool ativa = isActiveWindow();
    const QPoint onde = pos();
    setWindowFlags(flags);
    if (visivel) {
        move(onde);
        show();
    }
    if (ativa)
        activateWindow();
}

bool Tfrorv3::BandejaDisponivel() const
{
    return TemBandejaDoSistema ? TemBandejaDoSistema() : QSystemTrayIcon::isSystemTrayAvailable();
}

void Tfrorv3::btModoClick() { TrocaModo(ModoCompacto ? 0 : 1); }

void Tfrorv3::Modocompacto1Click() { btModo->click(); }

void Tfrorv3::Minimizarnabandeja1Click() { TrocaModo(2); }

void Tfrorv3::btSmpNoTopoClick()
{
    const bool noTopo = !SempreNoTopo();
    DefineSempreNoTopo(noTopo);
    DefineNegrito(btSmpNoTopo, noTopo);
}

void Tfrorv3::Alternarsemprenotopo1Click() { btSmpNoTopoClick(); }

void Tfrorv3::menuigurlClick()
{
    IgnorarURLs = !IgnorarURLs;
    menuigurl->setChecked(IgnorarURLs);
}

void Tfrorv3::menununcamudarmusicaClick()
{
    NuncaMudarDeMusica = !NuncaMudarDeMusica;
    menununcamudarmusica->setChecked(NuncaMudarDeMusica);
}

// The clock shows the other time at its next update.
void Tfrorv3::segmacClick() { SegundoAtual = !SegundoAtual; }
