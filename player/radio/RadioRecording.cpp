#include "player/radio/RadioRecording.h"

#include "platform/ListBox.h"
#include "platform/UiThread.h"
#include "player/BrowseFunc.h"
#include "player/Texts.h"
#include "player/radio/RadioShared.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// The colours the list takes while locked and unlocked: the desktop's workspace grey, and the
// ordinary field colour (also when a skin had given the list another).
const QColor WorkspaceGrey(0xAB, 0xAB, 0xAB);

void setTextColour(QAbstractButton* button, const QColor& color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

}  // namespace

RadioRecording::RadioRecording(std::shared_ptr<RadioShared> shared, Window window)
    : shared_(std::move(shared)), window_(std::move(window)), TimerTaGravando_(new QTimer(this))
{
    TimerTaGravando_->setObjectName(QStringLiteral("TimerTaGravando"));
    TimerTaGravando_->setInterval(800);
    connect(TimerTaGravando_, &QTimer::timeout, this, [this] { TimerTaGravandoTimer(); });
}

void RadioRecording::toggle(int RadioQTaTocando, bool nuncaPararGrava)
{
    if (Gravando_) {
        PararGravacao();
        AtivaOuDesativaAoGravar();
        return;
    }
    window_.listaRadios->SetItemIndex(RadioQTaTocando);
    const QString extensao = shared_->state.lock()->ExtensaoGravacao;
    QString arquivo = TxtNomeGravacao + extensao;
    if (ShowSaveDialog(TxtSalvarGravacao, arquivo, QString(), TxtFiltroGravacao, extensao, window_.owner)) {
        {
            const auto state = shared_->state.lock();
            state->NuncaPararGrava = nuncaPararGrava;
            state->recorder.start(arquivo);
        }
        Gravando_ = true;
        setTextColour(window_.btGravarRadio, Qt::red);
        TimerTaGravando_->start();
        AtivaOuDesativaAoGravar();
    } else {
        Gravando_ = false;
        TimerTaGravando_->stop();
        window_.labelGravando->hide();
        setTextColour(window_.btGravarRadio, QApplication::palette().color(QPalette::ButtonText));
    }
}

void RadioRecording::PararGravacao()
{
    platform::requireUiThread("PararGravacao");
    Gravando_ = false;
    shared_->state.lock()->recorder.stop();  // closes the open file
    AtivaOuDesativaAoGravar();
}

void RadioRecording::AtivaOuDesativaAoGravar()
{
    const bool livre = !Gravando_;
    for (QWidget* controle : window_.lockedControls) {
        if (controle)
            controle->setEnabled(livre);
    }
    for (QAction* item : window_.lockedItems) {
        if (item)
            item->setEnabled(livre);
    }

    if (Gravando_) {
        TimerTaGravando_->start();
        window_.labelGravando->show();
    } else {
        TimerTaGravando_->stop();
        window_.labelGravando->hide();
    }
    QPalette cores = window_.listaRadios->palette();
    cores.setColor(QPalette::Base, Gravando_ ? WorkspaceGrey : QApplication::palette().color(QPalette::Base));
    cores.setColor(QPalette::Disabled, QPalette::Base, cores.color(QPalette::Active, QPalette::Base));
    window_.listaRadios->setPalette(cores);
    if (window_.lockMenu)
        window_.lockMenu(Gravando_);
    setTextColour(window_.btGravarRadio,
                     Gravando_ ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
}

void RadioRecording::TimerTaGravandoTimer()
{
    if (Gravando_) {
        window_.labelGravando->setVisible(!window_.labelGravando->isVisible());
    } else {
        TimerTaGravando_->stop();
        window_.labelGravando->hide();
    }
}
