#pragma once
// The real main window, shown and active, with scripted dialogs.

#include "GuiTestMain.h"
#include "ScriptedDialogs.h"

#include "player/principal/Tfrorv3.h"

#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    ScriptedDialogs& dialogs = ScriptedDialogs::install();
    std::unique_ptr<Tfrorv3> window = std::make_unique<Tfrorv3>();

    MainWindowFixture()
    {
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    ~MainWindowFixture() override
    {
        window.reset();
        ScriptedDialogs::uninstall();
    }

    // The rectangle of a component in the window's client coordinates.
    QRect inWindow(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
};
