#pragma once
// The player's window shown on an empty music list, at the play modes of a fresh configuration
// (repeat the list, no shuffle), with scripted dialogs.

#include "FreshConfigFolder.h"
#include "WindowHarness.h"

#include "common/OrvUtil3.h"
#include "platform/ListBox.h"

class ShownWindow : public FreshConfigFolder {
protected:
    void SetUp() override
    {
        harness.open();
        harness.setRows(WindowHarness::Page::Music, {});
        window->show();
    }
    void TearDown() override { harness.close(); }

    WindowHarness harness;
    ScriptedDialogs* dialogs = &harness.dialogs();
    Tfrorv3* const& window = harness.window();
};
