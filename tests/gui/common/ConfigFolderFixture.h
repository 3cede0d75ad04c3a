#pragma once
// The real main window in a configuration folder that each test starts empty: opening it runs
// the start-up (settings and saved lists read), closing it runs the shutdown (lists and settings
// written). Questions go to a scripted dialogs service.

#include "FreshConfigFolder.h"
#include "ScriptedDialogs.h"
#include "common/OrvUtil3.h"
#include "player/principal/Tfrorv3.h"

#include <memory>

class ConfigFolderFixture : public FreshConfigFolder {
protected:
    void SetUp() override
    {
        dialogs = &ScriptedDialogs::install();
        MusicaQTaTocando = -1;
    }

    void TearDown() override
    {
        window.reset();
        ScriptedDialogs::uninstall();
    }

    void open() { window = std::make_unique<Tfrorv3>(); }
    void close() { window.reset(); }

    std::unique_ptr<Tfrorv3> window;
    ScriptedDialogs* dialogs = nullptr;
};
