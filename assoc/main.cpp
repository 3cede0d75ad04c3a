// The association tool: one window; it ends when the window closes or setup mode's button is pressed.
#include "assoc/TavrinoAdmPrinc.h"

#include "platform/FileKind.h"
#include "platform/SafeApplication.h"

int main(int argc, char** argv)
{
    platform::SafeApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("tavrinoadm"));
    application.setProperty("applicationTitle", QStringLiteral("Configuração do Tavrino"));
    Ttavrinoadmx tavrinoadmx(QCoreApplication::arguments().mid(1), platform::programFolder());
    tavrinoadmx.show();
    return application.exec();
}
