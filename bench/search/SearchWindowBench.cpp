// The real player with a long saved music list, on a real display: its resident memory once the
// window shows the list and has searched it, and the time from the last key typed into the search
// box to the result list drawn. Keys are real X events (xdotool), so they travel the way a user's
// do: Ctrl+F gives the search box the focus, then the text is typed.
//
// Run through bench/search/window (it starts Xvfb and gives a fresh configuration folder):
//   XDG_DATA_HOME=... XDG_RUNTIME_DIR=... DISPLAY=... build/bin/bench_search_window ENTRIES [TEXT]
// Prints "entries N rss_shown_mb S rss_searched_mb M last_key_to_results_ms T results R": the
// resident memory with the list shown, and once it has been searched.

#include "platform/ListBox.h"
#include "player/app/ProgramBlock.h"
#include "player/search/Search.h"
#include "player/window/Tfrorv3.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// The same names as bench_search_lists, 1,000 to a folder, written as the player saves its list.
void WriteSavedList(int entries)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/OrV3";
    QDir().mkpath(folder);
    QFile file(folder + "/playlist.orv3");
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString root = QDir::tempPath() + "/tavrino-bench-music";
    for (int n = 0; n < entries; ++n)
        file.write(QStringLiteral("%1/Artist %2/%3 - Song_Title %4.mp3\r\n")
                       .arg(root)
                       .arg(n / 1000, 3, 10, QLatin1Char('0'))
                       .arg(n % 1000, 4, 10, QLatin1Char('0'))
                       .arg(n)
                       .toUtf8());
}

double ResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return -1;
}

// Times the keys and the first drawing of results after the last of them.
class Watch : public QObject {
public:
    Watch(Tfrorv3& window)
        : results_(*window.findChild<platform::ListBox*>(QStringLiteral("resultadoBusca"))), window_(window)
    {
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && object == QApplication::focusWidget()) {
            lastKey_ = clock_.nsecsElapsed();
            shown_ = -1;
        } else if (event->type() == QEvent::Paint && object == results_.viewport() && lastKey_ >= 0 && shown_ < 0 &&
                   !window_.search().Buscando() && results_.isVisible() && results_.Count() > 0) {
            shown_ = clock_.nsecsElapsed();
        }
        return false;
    }

    QElapsedTimer clock_;
    qint64 lastKey_ = -1;
    qint64 shown_ = -1;
    double shownMb_ = -1;

    // The result list, found by its name.
    platform::ListBox& results_;

private:
    Tfrorv3& window_;
};

}  // namespace

int main(int argc, char** argv)
{
    const int entries = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    const QString text = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("title 4242");
    WriteSavedList(entries);
    char* playerArgs[] = {argv[0], nullptr};
    Watch* watch = nullptr;
    return RunPlayer(1, playerArgs, [&](Tfrorv3& window) {
        watch = new Watch(window);
        watch->setParent(&window);
        qApp->installEventFilter(watch);
        watch->clock_.start();
        // Once start-up has settled: focus and type as a user does, then report.
        QTimer::singleShot(3000, &window, [&window, text, watch] {
            watch->shownMb_ = ResidentMb();
            const QString id = QString::number(window.winId());
            QProcess::startDetached(QStringLiteral("xdotool"),
                                    {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                                     QStringLiteral("ctrl+f"), QStringLiteral("sleep"), QStringLiteral("0.5"),
                                     QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
        });
        QTimer::singleShot(3000 + 8000, &window, [&window, entries, watch] {
            const double ms = watch->shown_ >= 0 ? (watch->shown_ - watch->lastKey_) / 1e6 : -1;
            std::printf("entries %d rss_shown_mb %.1f rss_searched_mb %.1f last_key_to_results_ms %.0f results %d\n",
                        entries, watch->shownMb_, ResidentMb(), ms, int(watch->results_.Count()));
            std::fflush(stdout);
            window.FechaPorSinal();
        });
    });
}
