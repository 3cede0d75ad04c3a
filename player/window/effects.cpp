// The equalizer window's button.
#include "player/window/Tfrorv3.h"

#include "player/window/WindowLook.h"

#include "platform/SkinEngine.h"
#include "player/playback/UnitEQ.h"

#include <QAbstractButton>

void Tfrorv3::btEqClick()
{
    // With the window at x 400 and an equalizer frame 300 wide, left is 400 - 300 - 5 = 95. At 0
    // or below, the equalizer keeps its x and takes only the window's y.
    const int left = x() - frmEqualizador->frameGeometry().width() - 5;
    frmEqualizador->move(left > 0 ? left : frmEqualizador->x(), y());
    if (platform::SkinEngine* motor = look_->MotorSkin())
        motor->setSkinAllForms(true);
    if (frmEqualizador->isVisible()) {
        frmEqualizador->hide();
        DefineNegrito(btEq, false);
    } else {
        frmEqualizador->show();
        DefineNegrito(btEq, true);
    }
}
