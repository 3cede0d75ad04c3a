// Folder scans and playlist loading on the real window, with the figures users notice:
//  - a scan of 20,000 files in 200 folders, from the command until the last path is in the music
//    list, beside `find` listing the same tree in the same run;
//  - an extended M3U of 20,000 and of 100,000 entries (bare names, each with its #EXTINF line)
//    loaded into the music list.
// Each figure is the best and the median of several runs, with the page cache warm.
//
// Run: bench/playlists/run (or this program with a display, or QT_QPA_PLATFORM=offscreen).
// The files are real empty files in a temporary folder: the add routine adds only what exists.

#include "platform/ListBox.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
#include "player/window/Tfrorv3.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int Runs = 7;

struct Figures {
    double best = 0;
    double median = 0;
};

Figures measure(const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        work();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void touch(const QString& path) { QFile(path).open(QIODevice::WriteOnly); }

// 20,000 files in 200 folders: ten artists of nineteen albums, 100 files a folder, of which
// three in four are music (mixed letter cases) and the rest pictures and text.
QString makeLibrary(const QString& root)
{
    const char* kinds[] = {"mp3", "MP3", "flac", "txt", "ogg", "m4a", "jpg", "wma"};
    int n = 0;
    for (int artist = 0; artist < 10; ++artist)
        for (int album = -1; album < 19; ++album) {
            QString folder = root + QStringLiteral("/Artist %1").arg(artist);
            if (album >= 0)
                folder += QStringLiteral("/Album %1").arg(album);
            QDir().mkpath(folder);
            for (int i = 0; i < 100; ++i, ++n)
                touch(folder + QStringLiteral("/%1 Track.%2").arg(i, 2, 10, QLatin1Char('0')).arg(kinds[n % 8]));
        }
    return root;
}

QString makeM3U(const QString& folder, int entries)
{
    QDir().mkpath(folder);
    QByteArray text = "#EXTM3U\r\n";
    for (int i = 0; i < entries; ++i) {
        const QByteArray name = "Artist " + QByteArray::number(i % 97) + " - Song " + QByteArray::number(i) + ".mp3";
        touch(folder + '/' + QString::fromUtf8(name));
        text += "#EXTINF:215,Artist - Song " + QByteArray::number(i) + "\r\n" + name + "\r\n";
    }
    const QString path = folder + QStringLiteral("/list.m3u");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QTemporaryDir work;
    Tfrorv3 window;
    window.show();
    auto* musicList = window.findChild<platform::ListBox*>(QStringLiteral("lista"));
    if (!musicList) {
        std::fprintf(stderr, "the window has no music list\n");
        return 1;
    }
    platform::StringListModel& music = musicList->Items();

    const QString library = makeLibrary(work.filePath("library"));
    const QByteArray findCommand = "find '" + QFile::encodeName(library) + "' -type f > /dev/null";
    const Figures find = measure([] {}, [&] { std::system(findCommand.constData()); });
    const Figures scan = measure([&] { music.clear(); }, [&] {
        window.folderScans().AddPastaComTodasMusicas(library, true);
        while (window.folderScans().VarredurasAtivas() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    std::printf("scan of 20000 files in 200 folders: best %.1f ms, median %.1f ms (%d paths listed)\n", scan.best,
                scan.median, music.count());
    std::printf("find on the same tree:              best %.1f ms, median %.1f ms; scan/find %.2f (goal: 2 or less)\n",
                find.best, find.median, scan.median / find.median);

    for (const int entries : {20000, 100000}) {
        const QString m3u = makeM3U(work.filePath(QStringLiteral("m3u%1").arg(entries)), entries);
        const Figures load = measure([&] { music.clear(); }, [&] { window.lists().AddPlaylist(m3u, 1); });
        std::printf("M3U of %6d entries into the music list: best %.1f ms, median %.1f ms (%d listed; goal %s)\n",
                    entries, load.best, load.median, music.count(), entries == 20000 ? "200 ms" : "500 ms");
    }
    return 0;
}
