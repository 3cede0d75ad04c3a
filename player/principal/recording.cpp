// Radio recording: the record button, the end of a recording, the window locked while one runs and
// the blinking label. The bytes themselves are written by the download callback (radio.cpp)
// through the recorder in Radio().gravador.
#include "player/principal/Tfrorv3.h"

#include "platform/ListBox.h"
#include "player/BrowseFunc.h"
#include "player/EffectChain.h"
#include "player/Texts.h"
#include "player/principal/RadioState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// The colours the list takes while locked and unlocked: the desktop's workspace grey, and the
// ordinary field colour (also when a skin had given the list another).
const QColor CorDaAreaDeTrabalho(0xAB, 0xAB, 0xAB);

void DefineCorDoTexto(QAbstractButton* button, const QColor& color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, color);
    button->setPalette(palette);
}

}  // namespace

void Tfrorv3::btGravarRadioClick()
{
    if (Gravando) {
        PararGravacao();
        AtivaOuDesativaAoGravar();
        return;
    }
    listaRadios->SetItemIndex(RadioQTaTocando);
    QString extensao;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        extensao = Radio().ExtensaoGravacao;
    }
    QString arquivo = TxtNomeGravacao + extensao;
    if (ShowSaveDialog(TxtSalvarGravacao, arquivo, QString(), TxtFiltroGravacao, extensao, this)) {
        {
            std::lock_guard<std::mutex> lock(TravaRadio);
            Radio().gravador.start(arquivo);
        }
        Gravando = true;
        DefineCorDoTexto(btGravarRadio, Qt::red);
        TimerTaGravando->start();
        AtivaOuDesativaAoGravar();
    } else {
        Gravando = false;
        TimerTaGravando->stop();
        labelGravando->hide();
        DefineCorDoTexto(btGravarRadio, QApplication::palette().color(QPalette::ButtonText));
    }
}

void Tfrorv3::PararGravacao()
{
    Gravando = false;
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        Radio().gravador.stop();  // closes the open file
    }
    AtivaOuDesativaAoGravar();
}

void Tfrorv3::AtivaOuDesativaAoGravar()
{
    const bool livre = !Gravando;
    const std::initializer_list<QWidget*> controles = {
        listaRadios,       btRadioPlay,   btRadioPrev,    btRadioNext,          btRadioAdd,
        btPararRadio,      abamusica,     abaFavoritos,   abaTocadas,           chkNuncaPararGrava,
        procura,           difmaiuscnabuscas, btMenuImg,  ed_ProxyServer,       cbDirectConnection,
        resultadoBusca,    separadorbusca, abaPastas,     chkMonitorarPastas,   btCarregarPastaAgora,
        btAddPastaPorCaminho, btProcuraPastaMonitorada, listaPastas,
    };
    for (QWidget* controle : controles) {
        if (controle)
            controle->setEnabled(livre);
    }
    if (PlaylistdeRdios1)
        PlaylistdeRdios1->menuAction()->setEnabled(livre);
    for (QAction* item : {PausarContinuar1, Tocar1, Parar1, Msicaanterior1, Prximamsica1}) {
        if (item)
            item->setEnabled(livre);
    }

    if (Gravando) {
        TimerTaGravando->start();
        labelGravando->show();
    } else {
        TimerTaGravando->stop();
        labelGravando->hide();
    }
    QPalette cores = listaRadios->palette();
    cores.setColor(QPalette::Base, Gravando ? CorDaAreaDeTrabalho : QApplication::palette().color(QPalette::Base));
    cores.setColor(QPalette::Disabled, QPalette::Base, cores.color(QPalette::Active, QPalette::Base));
    listaRadios->setPalette(cores);
    DefinePopupMenu(Gravando ? nullptr : menuzinpop);
    DefineCorDoTexto(btGravarRadio, Gravando ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText));
}

void Tfrorv3::TimerTaGravandoTimer()
{
    if (Gravando) {
        labelGravando->setVisible(!labelGravando->isVisible());
    } else {
        TimerTaGravando->stop();
        labelGravando->hide();
    }
}

void Tfrorv3::chkNuncaPararGravaClick()
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    settings_.NuncaPararGrava = chkNuncaPararGrava->isChecked();
    Radio().nuncaPararGrava = settings_.NuncaPararGrava;
}
