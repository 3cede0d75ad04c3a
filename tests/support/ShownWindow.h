#pragma once
// A fixture with the player's window shown on an empty music list, the play modes at their plain
// settings (no repeat, no shuffle), and scripted dialogs.

#include <memory>

#include "FreshConfigFolder.h"
#include "ScriptedDialogs.h"
#include "common/OrvUtil3.h"
#include "platform/ListBox.h"
#include "player/principal/Tfrorv3.h"

class ShownWindow : public FreshConfigFolder {
protected:
    void SetUp() override
    {
        dialogs = &ScriptedDialogs::install();
        NomeDoPrograma = QStringLiteral("Orv Tavrino");
        NuncaMudarDeMusica = false;
        RepetirSelecionada = false;
        Aleatorio = false;
        RepetirTudo = false;
        IgnorarURLs = true;
        window = std::make_unique<Tfrorv3>();
        window->lista->Items().clear();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        ScriptedDialogs::uninstall();
    }

    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<Tfrorv3> window;
};
