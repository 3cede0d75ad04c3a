#include "player/app/ProgramBlock.h"

#include "platform/Dialogs.h"
#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/SafeApplication.h"
#include "platform/TerminationSignals.h"
#include "player/app/CheckPrevious.h"
#include "player/lists/UnitfrmListaAddDasPastas.h"
#include "player/window/Tfrorv3.h"

#include <QSessionManager>

#include <cstdio>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace {

// The arguments as the program's strings, each naming the same file whichever folder reads it.
QStringList ArgumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::decodeFileName(argv[i]);
    return AbsoluteArguments(arguments, platform::currentFolder());
}

std::string ProgramPathOf(const char* argv0)
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0)
        return std::string(path, size_t(n));
    return argv0 ? argv0 : "tavrino";
}

}  // namespace

int RunPlayer(int argc, char** argv, const std::function<void(Tfrorv3&)>& onWindowCreated)
{
    const QStringList arguments = ArgumentsOf(argc, argv);
    try {
        // The pid stands for the window that later starts bring to the front.
        switch (CheckPreviousInstance(static_cast<int32_t>(::getpid()), 1, ProgramPathOf(argv[0]), arguments)) {
        case StartRole::First:
            break;
        case StartRole::HandedOver:
            return 0;
        case StartRole::NotDelivered:
            return 1;
        }
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "tavrino: %s (%d: %s)\n", failure.what(), failure.code().value(),
                     failure.code().message().c_str());
        return 1;
    }

    int exitCode = 0;
    {
        platform::SafeApplication application(argc, argv);
        application.setApplicationName(QStringLiteral("tavrino"));
        application.setProperty("applicationTitle", QStringLiteral("Orv Tavrino"));
        application.setQuitOnLastWindowClosed(false);

        // Taken from here on. A signal that comes while a message box is open (at start-up, while
        // running or while closing) closes every box, and the run ends as "Sair" ends it.
        platform::TerminationSignals endSignals;
        bool endRequested = false;
        QObject::connect(&endSignals, &platform::TerminationSignals::closeRequested, &application, [&endRequested] {
            endRequested = true;
            platform::Dialogs::instance().endAll();
        });
        // Qt's own argument list would lose the bytes of names that are not UTF-8.
        Tfrorv3::ArgumentosDoPrograma = arguments;
        auto window = std::make_unique<Tfrorv3>();
        if (window->ParouNoTesteDeVersao()) {
            window.reset();
            ReleasePreviousInstance();
            return 1;
        }
        if (onWindowCreated)
            onWindowCreated(*window);
        QObject::connect(&application, &QGuiApplication::commitDataRequest, window.get(),
                         [w = window.get()](QSessionManager&) { w->WMQueryEndSession(); });
        // A signal to end is a close request like "Sair": the run's lists and settings are saved.
        QObject::connect(&endSignals, &platform::TerminationSignals::closeRequested, window.get(),
                         [w = window.get()] { w->FechaPorSinal(); });
        auto folderListForm = std::make_unique<TfrmListaAddDasPastas>();
        if (endRequested) {
            // It came during start-up: the window is never shown, and closing saves what was loaded.
            window->FechaNaPartida();
        } else {
            window->show();
            exitCode = application.exec();
        }
        window.reset();
        folderListForm.reset();
    }
    ReleasePreviousInstance();
    return exitCode;
}
