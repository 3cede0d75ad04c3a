// The effect chain of each new stream and the equalizer window's button.
#include "player/principal/Tfrorv3.h"

#include "player/look/WindowLook.h"

#include "platform/SkinEngine.h"
#include "player/EffectChain.h"
#include "player/UnitEQ.h"

#include <QAbstractButton>
#include <QThread>

void Tfrorv3::AnexaEfeitos(uint32_t stream)
{
    AnexaEfeitosSemAplicar(stream);
    // The positions live in the equalizer window, which only the interface thread reads; a
    // worker waits here until they are applied, unless the window is going away.
    if (QThread::currentThread() == thread()) {
        AplicaEqualizador();
    } else if (!Destruindo.load()) {
        QMetaObject::invokeMethod(
            this, [this] { AplicaEqualizador(); }, Qt::BlockingQueuedConnection);
    }
}

void Tfrorv3::AplicaEqualizador()
{
    if (frmEqualizador)
        frmEqualizador->AplicaPosicoes();
}

void Tfrorv3::btEqClick()
{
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
