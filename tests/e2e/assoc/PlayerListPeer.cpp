// The real player, printing its music list once the window is made (after the command line was
// handed to the add routine), so a test can see what a file manager's start put there.
#include "platform/ListBox.h"
#include "player/app/ProgramBlock.h"
#include "player/window/Tfrorv3.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return RunPlayer(argc, argv, [](Tfrorv3& window) {
        for (const QString& entry : window.findChild<platform::ListBox*>(QStringLiteral("lista"))->Items().items())
            std::printf("LIST %s\n", entry.toUtf8().constData());
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
