#pragma once
// The real main window, shown and active, with scripted dialogs, started as a fresh Portuguese
// installation: an empty configuration folder whose settings say "en" off.

#include "FreshConfigFolder.h"
#include "GuiWait.h"
#include "WindowHarness.h"

#include "common/OrvUtil3.h"
#include "player/texts/Texts.h"

#include <functional>

class MainWindowFixture : public FreshConfigFolder {
public:
    // What a fixture sets about the surroundings before the start (see WindowHarness).
    using Surroundings = std::function<void(WindowHarness&)>;

protected:
    explicit MainWindowFixture(const Surroundings& surroundings = {})
    {
        writeFile(QStringLiteral("orv3config.orv"), "[orv3]\r\nen=0\r\n");
        if (surroundings)
            surroundings(harness);
        harness.openShown();
    }

    WindowHarness harness;
    ScriptedDialogs& dialogs = harness.dialogs();
    Tfrorv3* const& window = harness.window();

    // The rectangle of a component in the window's client coordinates.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
};
