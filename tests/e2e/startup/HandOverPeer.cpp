// The real player, reporting on standard output the skin it wears once started, what its add
// routine receives and every message box it shows (answered from standard input), so a test can
// watch a second start hand its arguments over.
#include "ToldDialogs.h"
#include "platform/FileNameCodec.h"
#include "platform/SkinEngine.h"
#include "player/app/ProgramBlock.h"
#include "player/lists/Lists.h"
#include "player/window/Tfrorv3.h"
#include "player/window/WindowLook.h"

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
        std::printf("SKIN %d %s\n", int(window.look().MotorSkin()->Active()),
                    platform::displayFileName(window.look().ArquivoSkin()).toUtf8().constData());
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
