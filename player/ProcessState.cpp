#include "player/ProcessState.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "player/Texts.h"
#include "player/principal/StartupHooks.h"
#include "player/principal/Tfrorv3.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

void resetWindowUnitState()
{
    AlturaNormal = 0;
    LarguraNormal = 0;
    SairAoFechar = false;
    ArquivoSkin.clear();
    CorFundoTocando = Qt::black;
    CorTextoTocando = Qt::yellow;
}

void resetSettings()
{
    NuncaMudarDeMusica = false;
    Aleatorio = false;
    RepetirTudo = true;
    RepetirSelecionada = false;
    IgnorarURLs = true;
    SegundoAtual = true;
    NuncaPararGrava = true;
    MonitorarPastas = true;
    ModoJanela = 0;
    ValorEq1 = 15;
    ValorEq2 = 15;
    ValorEq3 = 15;
    ValorEq4 = 20;
}

// What the window's class keeps for every window, mostly where tests stand in for the desktop.
void resetWindowClassState()
{
    Tfrorv3::ArgumentosDoPrograma.reset();
    Tfrorv3::PastaDoProgramaDeTeste.clear();
    Tfrorv3::TemBandejaDoSistema = nullptr;
    Tfrorv3::ModoCompacto = false;
    ObtemVersaoDoAudio = linkedAudioVersion;
}

void resetTextsAndNames()
{
    Ingles = true;
    for (const TextoNomeado& text : TabelaDeTextos())
        *text.variavel = text.portugues;
    NomeDoPrograma = defaultProgramName();
    if (QCoreApplication* application = QCoreApplication::instance())
        application->setProperty("applicationTitle", QVariant());
}

}  // namespace

bool resetProcessState()
{
    // The window holds its handle from its creation to its end.
    if (HandlePrincipal)
        return false;
    resetWindowUnitState();
    resetSettings();
    resetWindowClassState();
    resetTextsAndNames();
    platform::Dialogs::install(nullptr);
    platform::Shell::install(nullptr);
    return true;
}
