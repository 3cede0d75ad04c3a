// Putting a skin on the shown main window and drawing it once, then taking it off again: what
// a click in the skin menu costs. Goal: well under 100 ms, so a switch feels immediate.
//
// Run: QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=$(mktemp -d) build/bin/bench_player_skins
// (or under a real X display with QT_QPA_PLATFORM=xcb, to include the window system's part).

#include "player/window/Tfrorv3.h"
#include "player/window/WindowLook.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace {

std::unique_ptr<Tfrorv3> shown;

Tfrorv3& window()
{
    if (!shown) {
        shown = std::make_unique<Tfrorv3>();
        shown->show();
        QCoreApplication::processEvents();
    }
    return *shown;
}

QString skin(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/skins/") + QLatin1String(name);
}

void SwitchSkinAndDraw(benchmark::State& state)
{
    Tfrorv3& w = window();
    const QString skins[] = {skin("dark.ssk"), skin("sunset.ssk")};
    int next = 0;
    for (auto _ : state) {
        w.look().CarregaSkin(skins[next]);
        next = 1 - next;
        benchmark::DoNotOptimize(w.grab());
    }
    if (w.look().ArquivoSkin() != skins[1 - next])
        state.SkipWithError("the skin was not put on");
}
BENCHMARK(SwitchSkinAndDraw)->Unit(benchmark::kMillisecond);

void SkinOffAndDraw(benchmark::State& state)
{
    Tfrorv3& w = window();
    for (auto _ : state) {
        state.PauseTiming();
        w.look().CarregaSkin(skin("dark.ssk"));
        state.ResumeTiming();
        w.look().CarregaSkin(QStringLiteral("vazio"));
        benchmark::DoNotOptimize(w.grab());
    }
}
BENCHMARK(SkinOffAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown.reset();
    return 0;
}
