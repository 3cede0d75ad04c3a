// The music list at 100,000 entries: adding them one by one through the add routine (each add
// asks the duplicate test), saving the list, and reading it back.
//
// Run: QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$(mktemp -d) build/bin/bench_player_lists
// The paths are real empty files in a temporary folder, since the add routine adds only files
// that exist; making them is not timed.

#include "platform/ListBox.h"
#include "player/lists/ListFile.h"
#include "player/lists/Lists.h"
#include "player/window/Tfrorv3.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Entries = 100000;

struct Fixture {
    QTemporaryDir files;
    QStringList paths;
    std::unique_ptr<Tfrorv3> window;

    platform::ListBox& music() const { return *window->findChild<platform::ListBox*>(QStringLiteral("lista")); }

    Fixture()
    {
        paths.reserve(Entries);
        for (int i = 0; i < Entries; ++i) {
            const QString path = files.filePath(QStringLiteral("Track %1.mp3").arg(i, 6, 10, QLatin1Char('0')));
            QFile(path).open(QIODevice::WriteOnly);
            paths.append(path);
        }
        window = std::make_unique<Tfrorv3>();
        music().Items().clear();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void AddOneByOne(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.music().Items().clear();
        state.ResumeTiming();
        for (const QString& path : f.paths)
            f.window->lists().AddMusica(path, 1);
    }
    if (f.music().Count() != Entries)
        state.SkipWithError("not every path was added");
}

void Save(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.files.filePath(QStringLiteral("playlist.orv3"));
    for (auto _ : state)
        if (!ListFile::write(file, f.music().Items().items()))
            state.SkipWithError("save failed");
}

void Reload(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString file = f.files.filePath(QStringLiteral("playlist.orv3"));
    for (auto _ : state) {
        const std::optional<QStringList> entries = ListFile::read(file);
        if (!entries || entries->size() != Entries) {
            state.SkipWithError("reload failed");
            break;
        }
        f.music().Items().setItems(*entries);
        f.music().SetItemIndex(0);
    }
}

}  // namespace

BENCHMARK(AddOneByOne)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Reload)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture().window.reset();
    return 0;
}
