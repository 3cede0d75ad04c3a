// The real player, telling on standard output what its add routine receives (the name's bytes in
// hexadecimal, so any name reads back exactly) and every message box it shows; "QUIT" on standard
// input closes it as "Sair" does.
#include "ToldDialogs.h"
#include "platform/FileNameCodec.h"
#include "player/app/ProgramBlock.h"
#include "player/lists/Lists.h"
#include "player/window/Tfrorv3.h"

#include <QAction>

#include <cstdio>

int main(int argc, char** argv)
{
    Tfrorv3* shown = nullptr;
    ToldDialogs& dialogs = ToldDialogs::install([&shown](const QByteArray& line) {
        if (line == "QUIT" && shown)
            shown->findChild<QAction*>(QStringLiteral("Sair1"))->trigger();
    });
    return RunPlayer(argc, argv, [&](Tfrorv3& window) {
        shown = &window;
        QObject::connect(&window.lists(), &Lists::addMusicaRequested, [](const QString& path, int mode) {
            std::printf("ADD %d %s\n", mode, platform::encodeFileName(path).toHex().constData());
            std::fflush(stdout);
        });
        dialogs.listen();
        std::printf("READY\n");
        std::fflush(stdout);
    });
}
