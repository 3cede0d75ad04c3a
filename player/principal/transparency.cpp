// The window's transparency commands.
#include "player/principal/Tfrorv3.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "player/Texts.h"

namespace {

// Below this the window is hard to find: the user confirms, and the tray menu offers a way back.
constexpr int QuaseInvisivel = 30;

}  // namespace

void Tfrorv3::DefineAlphaBlend(int value, bool on)
{
    AlphaBlendValue = value;
    AlphaBlend = on;
    setWindowOpacity(on ? value / 255.0 : 1.0);
}

void Tfrorv3::Padro1Click() { DefineAlphaBlend(200, true); }

void Tfrorv3::Muita1Click() { DefineAlphaBlend(35, true); }

void Tfrorv3::Mdia1Click() { DefineAlphaBlend(100, true); }

void Tfrorv3::Pouca1Click() { DefineAlphaBlend(230, true); }

void Tfrorv3::Semtrasparncia1Click() { DefineAlphaBlend(255, false); }

void Tfrorv3::Personalizar1Click()
{
    QString texto = QString::number(AlphaBlendValue);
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
    DefineAlphaBlend(valor, true);
}

void Tfrorv3::Desativartransparncia1Click()
{
    platform::Dialogs::instance().messageBox(this, QStringLiteral(":P"), windowTitle(), platform::MB_ICONINFORMATION);
    DefineAlphaBlend(255, false);
}
