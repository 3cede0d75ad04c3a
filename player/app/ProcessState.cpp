#include "player/app/ProcessState.h"

#include "common/OrvUtil3.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "player/window/StartupHooks.h"
#include "player/texts/Texts.h"
#include "player/window/Tfrorv3.h"

#include <QCoreApplication>
#include <QVariant>

namespace {

// Windows created and not yet destroyed.
int openWindows = 0;

// What the window's class keeps for every window, mostly where tests stand in for the desktop.
void resetWindowClassState()
{
    Tfrorv3::ArgumentosDoPrograma.reset();
    Tfrorv3::PastaDoProgramaDeTeste.clear();
    Tfrorv3::TemBandejaDoSistema = nullptr;
    StartupHooks::reset();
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
    if (windowIsOpen())
        return false;
    resetWindowClassState();
    resetTextsAndNames();
    platform::Dialogs::install(nullptr);
    platform::Shell::install(nullptr);
    return true;
}

void windowOpened() { ++openWindows; }

void windowClosed() { --openWindows; }

bool windowIsOpen() { return openWindows > 0; }
