// The search pass and the whole-list edits on the real window at a given number of music entries
// (100,000 unless the first argument says otherwise).
// Goals: a search pass within 15 ms at 100,000 entries and 100 ms at 1,000,000; sort,
// de-duplicate, shuffle and clear within 500 ms each at 1,000,000.
//
// Run: XDG_DATA_HOME=$(mktemp -d) build/bin/bench_search_lists [ENTRIES] [benchmark options]
//      (under a display or with QT_QPA_PLATFORM=offscreen)
// The entries are real files, 1,000 in each folder, so the one file-system question of the search
// meets a real file system. Making them is not timed.

#include "platform/Dialogs.h"
#include "platform/ListBox.h"
#include "player/lists/Lists.h"
#include "player/playback/Playback.h"
#include "player/search/Search.h"
#include "player/lists/FileNotes.h"
#include "player/window/Tfrorv3.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QSignalBlocker>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <thread>

namespace {

constexpr int FilesPerFolder = 1000;
int Entries = 100000;

// Answers every question with Yes, as a user who confirms.
class YesDialogs final : public platform::Dialogs {
public:
    int messageBox(QWidget*, const QString&, const QString&, unsigned) override { return platform::IDYES; }
    platform::FileDialogResult fileDialog(const platform::FileDialogRequest&) override { return {}; }
    QString browseFolder(QWidget*, const QString&) override { return {}; }
    bool inputText(QWidget*, const QString&, const QString&, QString&) override { return false; }
};

// The threads the process runs now.
int Threads() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

struct Fixture {
    QTemporaryDir files;
    QStringList paths;
    QString playlist;  // every entry, as a saved playlist file
    std::unique_ptr<Tfrorv3> window;
    int idleThreads = 0;

    // The window's components the benchmarks use, by their names.
    platform::ListBox& music() const { return *window->findChild<platform::ListBox*>(QStringLiteral("lista")); }
    platform::ListBox& results() const { return *window->findChild<platform::ListBox*>(QStringLiteral("resultadoBusca")); }
    QComboBox& searchBox() const { return *window->findChild<QComboBox*>(QStringLiteral("procura")); }

    Fixture()
    {
        paths.reserve(Entries);
        for (int f = 0; f * FilesPerFolder < Entries; ++f) {
            const QString folder = files.filePath(QStringLiteral("Artist %1").arg(f, 3, 10, QLatin1Char('0')));
            QDir().mkpath(folder);
            for (int i = 0; i < FilesPerFolder && f * FilesPerFolder + i < Entries; ++i) {
                const QString path = folder + QStringLiteral("/%1 - Song_Title %2.mp3").arg(i, 4, 10, QLatin1Char('0')).arg(f * FilesPerFolder + i);
                QFile(path).open(QIODevice::WriteOnly);
                paths.append(path);
            }
        }
        playlist = files.filePath(QStringLiteral("all.orv3"));
        QFile list(playlist);
        if (list.open(QIODevice::WriteOnly))
            list.write(paths.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
        platform::Dialogs::install(std::make_unique<YesDialogs>());
        window = std::make_unique<Tfrorv3>();
        window->show();
        window->MostraAba(0);
        // A page change counts as a change of the search text; with no text yet its pass is empty.
        QDeadlineTimer debounce(5000);
        while (window->search().BuscaPendente() && !debounce.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
        idleThreads = Threads();
        reload();
    }

    void reload()
    {
        // Texts of their own, as a loaded list has: nothing shared with `paths`.
        QStringList entries;
        entries.reserve(paths.size());
        for (const QString& path : std::as_const(paths))
            entries.append(QString(path.constData(), path.size()));
        music().Items().setItems(entries);
        music().SetItemIndex(500);
        window->playback().DefineMusicaQTaTocando(700);
    }

    // What start-up does after loading a saved list, waited for: which entries are files is
    // learnt in the background.
    void learn()
    {
        window->lists().learnFileKinds(Lists::ListId::Music);
        const platform::TextRows& rows = music().Items().rows();
        QDeadlineTimer limit(120000);
        while (rows.note(rows.size() - 1) != EhArquivo && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Until whatever the window left running in the background has ended and handed its answer
    // over, so the next round starts from quiet.
    void settle() const
    {
        QDeadlineTimer limit(120000);
        for (int quiet = 0; quiet < 2 && !limit.hasExpired();) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            quiet = Threads() <= idleThreads ? quiet + 1 : 0;
            if (!quiet)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The search text as the debounce finds it when it runs out: set without starting a debounce of
// its own, so only the passes the benchmark runs are run.
void SetSearchText(Fixture& f, const char* text)
{
    const QSignalBlocker quiet(f.searchBox());
    f.searchBox().setEditText(QString::fromUtf8(text));
}

// The freshly loaded list and a search text.
Fixture& ReadyToSearch(const char* text)
{
    Fixture& f = fixture();
    f.reload();
    SetSearchText(f, text);
    return f;
}

// One pass as the debounce runs it, for a search text.
void SearchPass(benchmark::State& state, const char* text)
{
    Fixture& f = ReadyToSearch(text);
    for (auto _ : state)
        f.window->search().VaiBuscar();
    state.counters["results"] = f.results().Count();
}

// The same once a pass has run on the loaded list: what the file system said of the entries is
// known by then.
void SearchPassAgain(benchmark::State& state, const char* text)
{
    Fixture& f = ReadyToSearch(text);
    f.window->search().VaiBuscar();
    for (auto _ : state)
        f.window->search().VaiBuscar();
    state.counters["results"] = f.results().Count();
}

// The first pass once the learning that follows loading a saved list is done.
void SearchPassAfterLearning(benchmark::State& state, const char* text)
{
    Fixture& f = ReadyToSearch(text);
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        f.learn();
        state.ResumeTiming();
        f.window->search().VaiBuscar();
    }
    state.counters["results"] = f.results().Count();
}

// Every pass over a list whose drive is gone (unplugged): no entry is a file, so each is asked
// about on every pass.
void SearchPassDriveGone(benchmark::State& state, const char* text)
{
    Fixture& f = fixture();
    const QString root = f.files.path();
    QStringList entries;
    entries.reserve(f.paths.size());
    for (const QString& path : std::as_const(f.paths))
        entries.append(root + QStringLiteral("-gone") + path.mid(root.size()));
    f.music().Items().setItems(entries);
    SetSearchText(f, text);
    for (auto _ : state)
        f.window->search().VaiBuscar();
    state.counters["results"] = f.results().Count();
}

// One first pass a round, each after `prepare` has made the list anew; neither that nor the wait
// for what the window left running in the background is timed.
template <typename Prepare>
void FirstPasses(benchmark::State& state, const char* text, Prepare prepare)
{
    Fixture& f = ReadyToSearch(text);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(f);
        SetSearchText(f, text);
        state.ResumeTiming();
        f.window->search().VaiBuscar();
        state.PauseTiming();
        f.settle();
        state.ResumeTiming();
    }
    state.counters["entries"] = f.music().Count();
    state.counters["results"] = f.results().Count();
}

// The first pass on a freshly loaded list whose entries' kinds nothing has learnt yet.
void FirstSearchPass(benchmark::State& state, const char* text)
{
    FirstPasses(state, text, [](Fixture& f) { f.reload(); });
}

// The same while start-up's learning of the loaded list has just begun.
void FirstSearchPassDuringCheck(benchmark::State& state, const char* text)
{
    FirstPasses(state, text, [](Fixture& f) {
        f.reload();
        f.window->lists().learnFileKinds(Lists::ListId::Music);
    });
}

// The same right after the whole list came from appending a playlist file. The window's event
// loop turns once after the append before any pass can start (a pass comes from the debounce's
// timer), and that turn lays the list's rows out again; the cost belongs to the append, which
// AppendPlaylist times.
void FirstSearchPassAfterAppend(benchmark::State& state, const char* text)
{
    FirstPasses(state, text, [](Fixture& f) {
        f.music().Items().clear();
        f.window->lists().AddPlaylist(f.playlist, 1);
        // A long file is loaded a slice at a time from the window's event loop.
        do
            QCoreApplication::processEvents();
        while (f.window->lists().loadingLines());
    });
}

// Appending a playlist file of the whole list to the emptied music list, as "Add playlist"
// does, and the window's next turn, which lays the new rows out. The learning it starts runs on
// afterwards.
void AppendPlaylist(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.music().Items().clear();
        f.settle();
        state.ResumeTiming();
        f.window->lists().AddPlaylist(f.playlist, 1);
        // A long file is loaded a slice at a time from the window's event loop.
        do
            QCoreApplication::processEvents();
        while (f.window->lists().loadingLines());
    }
    state.counters["entries"] = f.music().Count();
}

// How long start-up's learning of a loaded list takes: until then a first pass asks about the
// entries not yet learnt itself.
void LearningAfterLoading(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        state.ResumeTiming();
        f.learn();
    }
}

// A whole-list command, chosen from the menu by its item's name, on the full list each time.
void Edit(benchmark::State& state, const char* item)
{
    Fixture& f = fixture();
    QAction* command = f.window->findChild<QAction*>(QString::fromLatin1(item));
    for (auto _ : state) {
        state.PauseTiming();
        f.reload();
        state.ResumeTiming();
        command->trigger();
    }
}

}  // namespace

// A text found in a few file names, in most of them, and (the file system's worst case) only
// in the folder part of every entry, where each entry not known to be a file is asked whether it
// is a folder (also where the entries' drive is gone). SearchPass repeats the pass, so all but its first round find the kinds known; the
// First... cases time only a first pass: nothing learnt, the learning after loading just begun,
// and right after a playlist file was appended.
BENCHMARK_CAPTURE(SearchPass, few_hits, "title 4242")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPass, most_rows_hit, "song title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPass, no_hit, "zzz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPass, only_folder_parts_hit, "artist")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPassAgain, only_folder_parts_hit, "artist")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPassAfterLearning, only_folder_parts_hit, "artist")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchPassDriveGone, only_folder_parts_hit, "artist")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSearchPass, only_folder_parts_hit, "artist")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSearchPassDuringCheck, only_folder_parts_hit, "artist")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstSearchPassAfterAppend, only_folder_parts_hit, "artist")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(AppendPlaylist)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LearningAfterLoading)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Edit, Sort, "Reordenarlista1")->Name("Sort")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Edit, RemoveDuplicates, "Removeritensduplicados1")->Name("RemoveDuplicates")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Edit, Shuffle, "menuShuffle")->Name("Shuffle")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Edit, Clear, "Limparlista1")->Name("Clear")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The list size comes first; what follows is left to the benchmark library.
    if (argc > 1 && argv[1][0] != '-') {
        Entries = qMax(1, QByteArray(argv[1]).toInt());
        std::copy(argv + 2, argv + argc + 1, argv + 1);
        --argc;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().window.reset();
    platform::Dialogs::install(nullptr);
    return 0;
}
