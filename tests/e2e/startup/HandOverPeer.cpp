// The real player, reporting on standard output what its add routine receives and every message
// box it shows (answered from standard input), so a test can watch a second start hand its
// arguments over.
#include "ToldDialogs.h"
#include "player/ProgramBlock.h"
#include "player/lists/Lists.h"
#include "player/principal/Tfrorv3.h"

#include <cstdio>

int main(int argc, char** argv)
{
    ToldDialogs& dialogs = ToldDialogs::install();
    return RunPlayer(argc, argv, [&dialogs](Tfrorv3& window) {
        QObject::connect(&window.lists(), &Lists::addMusicaRequested, [](const QString& path, int mode) {
            std::printf("ADD %d %s\n", mode, path.toUtf8().constData());
            std::fflush(stdout);
        });
        dialogs.listen();
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
