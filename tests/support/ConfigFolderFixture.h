#pragma once
// The real main window in a configuration folder that each test starts empty: opening it runs
// the start-up (settings and saved lists read), closing it runs the shutdown (lists and settings
// written). Every open is a new start of the program. Questions go to a scripted dialogs service.

#include "FreshConfigFolder.h"
#include "WindowHarness.h"

#include "common/OrvUtil3.h"

class ConfigFolderFixture : public FreshConfigFolder {
protected:
    // A new round within a test starts with no questions asked and no answers waiting.
    void SetUp() override { *dialogs = ScriptedDialogs(); }
    void TearDown() override { harness.close(); }

    void open() { harness.open(); }
    void close() { harness.close(); }

    WindowHarness harness;
    ScriptedDialogs* dialogs = &harness.dialogs();
    Tfrorv3* const& window = harness.window();
};
