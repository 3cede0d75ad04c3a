// The real player, telling on standard output what its add routine receives (the name's bytes in
// hexadecimal, so any name reads back exactly).
#include "platform/FileNameCodec.h"
#include "player/ProgramBlock.h"
#include "player/principal/Tfrorv3.h"

#include <cstdio>

int main(int argc, char** argv)
{
    return RunPlayer(argc, argv, [](Tfrorv3& window) {
        QObject::connect(&window, &Tfrorv3::addMusicaRequested, [](const QString& path, int mode) {
            std::printf("ADD %d %s\n", mode, platform::encodeFileName(path).toHex().constData());
            std::fflush(stdout);
        });
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
