// The window's transparency commands.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "player/texts/Texts.h"

namespace {

// Below this the window is hard to find: the user confirms, and the tray menu offers a way back.
constexpr int QuaseInvisivel = 30;

}  // namespace

void Tfrorv3::Padro1Click() { look_->DefineAlphaBlend(200, true); }

void Tfrorv3::Muita1Click() { look_->DefineAlphaBlend(35, true); }

void Tfrorv3::Mdia1Click() { look_->DefineAlphaBlend(100, true); }

void Tfrorv3::Pouca1Click() { look_->DefineAlphaBlend(230, true); }

void Tfrorv3::Semtrasparncia1Click() { look_->DefineAlphaBlend(255, false); }

void Tfrorv3::Personalizar1Click()
{
    QString texto = QString::number(look_->AlphaBlendValue());
    if (!InputDialog(TxtTransparencia, TxtValorTransparencia, texto, this))
        return;
    bool inteiro = false;
    const int valor = texto.trimmed().toInt(&inteiro);
    if (!inteiro || valor < 0 || valor > 255)
        return;
    if (valor < QuaseInvisivel &&
        platform::Dialogs::instance().messageBox(
            this, TxtCertezaTransparencia, TxtAviso,
            platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) != platform::IDYES)
        return;
    look_->DefineAlphaBlend(valor, true);
}

void Tfrorv3::Desativartransparncia1Click()
{
    platform::Dialogs::instance().messageBox(this, QStringLiteral(":P"), windowTitle(), platform::MB_ICONINFORMATION);
    look_->DefineAlphaBlend(255, false);
}
