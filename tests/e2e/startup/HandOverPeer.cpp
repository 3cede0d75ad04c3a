// The real player, reporting on standard output what its add routine receives, so a test can
// watch a second start hand its arguments over.
#include "player/ProgramBlock.h"
#include "player/principal/Tfrorv3.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return RunPlayer(argc, argv, [](Tfrorv3& window) {
        QObject::connect(&window, &Tfrorv3::addMusicaRequested, [](const QString& path, int mode) {
            std::printf("ADD %d %s\n", mode, path.toUtf8().constData());
            std::fflush(stdout);
        });
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
