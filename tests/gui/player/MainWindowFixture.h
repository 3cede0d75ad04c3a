#pragma once
// The real main window, shown and active, with scripted dialogs, started as a fresh Portuguese
// installation: an empty configuration folder whose settings say "en" off.

#include "FreshConfigFolder.h"
#include "GuiWait.h"
#include "ScriptedDialogs.h"

#include "common/OrvUtil3.h"
#include "player/Texts.h"
#include "player/principal/Tfrorv3.h"

#include <memory>

class MainWindowFixture : public FreshConfigFolder {
protected:
    bool freshPortugueseStart()
    {
        writeFile(QStringLiteral("orv3config.orv"), "[orv3]\r\nen=0\r\n");
        // The language and the named texts live as long as the process: back to the start.
        Ingles = false;
        for (const TextoNomeado& text : TabelaDeTextos())
            *text.variavel = text.portugues;
        return true;
    }

    const bool fresh = freshPortugueseStart();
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
