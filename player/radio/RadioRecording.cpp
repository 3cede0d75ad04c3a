/*
 * Drives a recording from the record button and keeps the blinking label in line with it. toggle
 * asks for a file by signal, the answer reaches IniciaGravacao, which starts the recorder under
 * the radio's lock, and PararGravacao stops it again. Both end in AtivaOuDesativaAoGravar, which
 * sets timer, label and listeners from Gravando_, so that flag must change first.
 */
#include "player/radio/RadioRecording.h"

#include "platform/RowSelection.h"
#include "platform/UiThread.h"
#include "player/radio/RadioShared.h"
#include "player/texts/Texts.h"

#include <QTimer>

RadioRecording::RadioRecording(std::shared_ptr<RadioShared> shared, QItemSelectionModel& stations)
    : shared_(std::move(shared)), stations_(stations), TimerTaGravando_(new QTimer(this))
{
    TimerTaGravando_->setObjectName(QStringLiteral("TimerTaGravando"));
    TimerTaGravando_->setInterval(800);
    connect(TimerTaGravando_, &QTimer::timeout, this, [this] { TimerTaGravandoTimer(); });
}

void RadioRecording::toggle(int RadioQTaTocando)
{
    if (Gravando_) {
        PararGravacao();
        AtivaOuDesativaAoGravar();
        return;
    }
    platform::selectRow(stations_, RadioQTaTocando);
    // The lock taken here is gone at the end of the statement, before the emit, whose receiver may
    // call IniciaGravacao and take it again.
    const QString extensao = shared_->state.lock()->ExtensaoGravacao;
    emit recordingFileWanted(TxtNomeGravacao + extensao, extensao);
    if (!Gravando_) {
        TimerTaGravando_->stop();
        showLabel(false);
    }
}

void RadioRecording::IniciaGravacao(const QString& arquivo, bool nuncaPararGrava)
{
    platform::requireUiThread("IniciaGravacao");
    if (Gravando_)
        return;
    {
        // Setting and recorder change under one lock, so no block is received with the new file
        // and the old setting.
        const auto state = shared_->state.lock();
        state->NuncaPararGrava = nuncaPararGrava;
        state->recorder.start(arquivo);
    }
    Gravando_ = true;
    TimerTaGravando_->start();
    AtivaOuDesativaAoGravar();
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
    if (Gravando_)
        TimerTaGravando_->start();
    else
        TimerTaGravando_->stop();
    showLabel(Gravando_);
    emit recordingChanged(Gravando_);
}

void RadioRecording::TimerTaGravandoTimer()
{
    if (Gravando_) {
        showLabel(!labelShown_);
    } else {
        TimerTaGravando_->stop();
        showLabel(false);
    }
}

void RadioRecording::showLabel(bool shown)
{
    labelShown_ = shown;
    emit recordingLabelShown(shown);
}
