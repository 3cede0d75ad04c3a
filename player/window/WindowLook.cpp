#include "player/window/WindowLook.h"

#include "platform/FileKind.h"
#include "platform/SkinEngine.h"
#include "player/texts/Texts.h"

#include <QLayout>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

const QString SemSkin = QStringLiteral("vazio");

// The compact strip: the row of tabs and the top of the active page.
constexpr int LarguraCompacta = 432;
constexpr int AlturaCompacta = 85;
// Normal mode never comes back smaller than this.
constexpr int LarguraNormalMinima = 432;
constexpr int AlturaNormalMinima = 600;

}  // namespace

WindowLook::WindowLook(Window window, Settings& settings) : w_(std::move(window)), settings_(settings) {}

void WindowLook::createSkinEngine()
{
    MotorSkin_ = new platform::SkinEngine(w_.window);
    MotorSkin_->setObjectName(QStringLiteral("MotorSkin"));
    MotorSkin_->setActive(false);
    MotorSkin_->ResSysMenuMin = TxtMenuMinimizar;
    MotorSkin_->ResSysMenuMax = TxtMenuMaximizar;
    MotorSkin_->ResSysMenuClose = TxtMenuFechar;
    // The error panel carries this tag and keeps its own look under every skin.
    MotorSkin_->setDisabledTag(9999);
    MotorSkin_->setDrawScrollBar(true);
    MotorSkin_->setSkinDialogs(true);
    MotorSkin_->setSkinAllForms(true);
    MotorSkin_->setNoChangeButtonsFontColor(false);
    MotorSkin_->setNoChangeLabelFontColor(false);
}

void WindowLook::CarregaSkin(const QString& file)
{
    QWidget* janela = w_.window;
    const auto trazParaFrente = [janela] {
        if (janela->isVisible()) {
            janela->raise();
            janela->activateWindow();
        }
    };

    if (file.isEmpty() || file.toUpper() == SemSkin.toUpper()) {
        MotorSkin_->setActive(false);
        MotorSkin_->setSkinFile(QString());
        ColoreComponentes(false);
        ArquivoSkin_ = SemSkin;
        if (ModoCompacto_)
            TrocaModo(1);
        trazParaFrente();
        return;
    }

    // Asked of the name's own bytes: a skin's file name need not be UTF-8.
    const platform::FileKind kind = platform::fileKind(file);
    if (kind == platform::FileKind::Missing || kind == platform::FileKind::Directory) {
        const QString padrao = w_.programFolder() + QStringLiteral("default.ssk");
        CarregaSkin(platform::fileKind(padrao) == platform::FileKind::Regular ? padrao : SemSkin);
        return;
    }

    // Nothing is drawn while the colours change, so the window is never seen half dressed.
    janela->setUpdatesEnabled(false);
    MotorSkin_->setActive(false);
    MotorSkin_->setSkinFile(file);
    MotorSkin_->setActive(true);
    if (!MotorSkin_->Active()) {
        // Not a skin: the window goes on unskinned, all of it, and the remembered skin stays.
        MotorSkin_->setSkinFile(QString());
        ColoreComponentes(false);
    } else {
        ColoreComponentes(true);
        if (ModoCompacto_)
            TrocaModo(1);
        ArquivoSkin_ = file;
    }
    janela->setUpdatesEnabled(true);
    janela->update();
    trazParaFrente();
}

void WindowLook::ColoreComponentes(bool skin)
{
    CorFundoTocando_ = skin ? MotorSkin_->GetColor(platform::SKIN_SELECTEDMENUCOLOR) : QColor(Qt::black);
    CorTextoTocando_ = skin ? MotorSkin_->GetColor(platform::SKIN_SELECTEDMENUFONTCOLOR) : QColor(Qt::yellow);
    w_.colourWidgets(skin);
}

void WindowLook::TrocaModo(int mode)
{
    QWidget* janela = w_.window;
    if (mode == 2) {
        // Not refused while recording; the mode the window had comes back with it.
        if (w_.trayAvailable()) {
            w_.trayIcon->show();
            PosicaoAntesDaBandeja_ = janela->pos();
            janela->hide();
        } else {
            // Without a notification area the window would have no way back: it goes to the
            // taskbar instead.
            janela->showMinimized();
        }
        return;
    }
    if (w_.recording())
        return;

    if (mode == 0) {
        DefineBotaoMaximizar(true);
        ModoCompacto_ = false;
        for (QWidget* part : w_.normalModeParts)
            part->show();
        // The window may not be made smaller than what it holds again.
        janela->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        janela->resize(qMax(LarguraNormal_, LarguraNormalMinima), qMax(AlturaNormal_, AlturaNormalMinima));
        settings_.ModoJanela = 0;
        return;
    }
    if (mode != 1)
        return;

    w_.errorPanel->hide();
    // Also when compact already (a skin change lays the strip out again): normal mode then
    // comes back at least at its minimum size.
    takeNormalSize();
    ModoCompacto_ = true;
    for (QWidget* part : w_.normalModeParts)
        part->hide();
    // The strip cuts off whatever of the active page does not fit, as a window frame would.
    janela->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    janela->setMinimumSize(0, 0);
    janela->resize(LarguraCompacta, AlturaCompacta);
    settings_.ModoJanela = 1;
    w_.clearSearch();
    DefineBotaoMaximizar(false);
}

void WindowLook::takeNormalSize()
{
    AlturaNormal_ = w_.window->height();
    LarguraNormal_ = w_.window->width();
}

void WindowLook::DefineBotaoMaximizar(bool on)
{
    QWidget* janela = w_.window;
    const Qt::WindowFlags before = janela->windowFlags();
    Qt::WindowFlags flags = before | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMaximizeButtonHint, on);
    if (flags == before)
        return;
    // A changed frame hides the window; it comes back where it was.
    const bool visivel = janela->isVisible();
    const bool ativa = janela->isActiveWindow();
    const QPoint onde = janela->pos();
    janela->setWindowFlags(flags);
    if (visivel) {
        janela->move(onde);
        janela->show();
    }
    if (ativa)
        janela->activateWindow();
}

void WindowLook::restoreFromTray()
{
    QWidget* janela = w_.window;
    if (janela->isMinimized())
        janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    if (PosicaoAntesDaBandeja_) {
        janela->move(*PosicaoAntesDaBandeja_);
        PosicaoAntesDaBandeja_.reset();
    }
    janela->show();
    janela->raise();
    janela->activateWindow();
}

void WindowLook::DefineTransparencia(int value)
{
    // Only the low 8 bits count, as the saved value is a byte.
    DefineAlphaBlend(value & 0xFF, (value & 0xFF) < 255);
}

void WindowLook::DefineAlphaBlend(int value, bool on)
{
    AlphaBlendValue_ = value;
    AlphaBlend_ = on;
    w_.window->setWindowOpacity(on ? value / 255.0 : 1.0);
}
