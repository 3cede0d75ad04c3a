// The tool's window run as a separate program (a test may run it as another user), its dialogs
// answered by script. It prints what the user would see: the warning label, each message box,
// the outcome of pressing the music button and then the playlist button, and a second showing.
// The tool's folder is the peer's own.
#include "assoc/TavrinoAdmPrinc.h"
#include "platform/FileKind.h"

#include "GuiWait.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cstdio>

namespace {

void Print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Each box as its title, then its text on one line.
void PrintBoxes(const ScriptedDialogs& dialogs, size_t from)
{
    for (size_t i = from; i < dialogs.asked.size(); ++i) {
        Print(QStringLiteral("BOX ") + dialogs.asked[i].caption);
        QString text = dialogs.asked[i].text;
        Print(QStringLiteral("TEXT ") + text.replace(QLatin1Char('\n'), QLatin1Char('|')));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ScriptedDialogs& dialogs = ScriptedDialogs::install();
    Ttavrinoadmx window(QCoreApplication::arguments().mid(1), platform::programFolder());
    window.show();
    waitFor([&] { return !dialogs.asked.empty(); }, 1000);
    QTest::qWait(100);  // no second box follows
    Print(QStringLiteral("LABEL %1 %2").arg(window.labelrodaradm->isVisible()).arg(window.labelrodaradm->text()));
    PrintBoxes(dialogs, 0);
    Print(QStringLiteral("SHOWN"));

    size_t seen = dialogs.asked.size();
    window.Button2->click();
    Print(QStringLiteral("MUSIC %1").arg(window.MusicAssociated));
    PrintBoxes(dialogs, seen);

    seen = dialogs.asked.size();
    window.Button1->click();
    Print(QStringLiteral("PLAYLISTS %1").arg(window.PlaylistsAssociated));
    PrintBoxes(dialogs, seen);

    // Every showing tests the rights again.
    seen = dialogs.asked.size();
    window.hide();
    window.show();
    waitFor([&] { return dialogs.asked.size() > seen; }, 1000);
    Print(QStringLiteral("SHOWN AGAIN"));
    PrintBoxes(dialogs, seen);
    ScriptedDialogs::uninstall();
    return 0;
}
