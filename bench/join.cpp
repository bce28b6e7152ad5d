// Timing of the line-joining command on a drawing of 100 000 lines over an A3 paper: 2 000 walls,
// each in two pieces with a door gap between them, among random short lines; one range across all
// the gaps catches the 4 000 wall pieces by their inner ends. The time runs from the range's
// second click (the selection) to the end of the full redraw that follows the joining.
#include "PaperDrawing.h"
#include "QuietHosts.h"
#include "commands/CommandList.h"
#include "document/CommandEngine.h"
#include "document/DocumentCommands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 100'000;
constexpr int kWalls = 2'000;
constexpr float kGapLeft = 200, kGapRight = 210;

void AddWalls(TScaleCanvas& sc) {
    for (int k = 0; k < kWalls; ++k) {
        const float y = 20 + k * 0.125f;
        sc.AddLine(1, 1, 50, y, kGapLeft, y, 0, 1, 1);
        sc.AddLine(1, 1, kGapRight, y, 360, y, 0, 1, 1);
    }
}

void JoinWalls(benchmark::State& state) {
    InstallCommandList();
    int joined = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TScaleCanvas> canvas = NewPaperCanvas();
        TScaleCanvas& sc = *canvas;
        AddSeededLines(sc, kLines - 2 * kWalls);
        AddWalls(sc);
        TQuietHosts hosts;
        TCommandEngine engine(sc, hosts);
        engine.StartCommand(cmProcessHouraku);
        const TPoint a = sc.WorldToPixel(kGapLeft - 10, 10);
        const TPoint b = sc.WorldToPixel(kGapRight + 10, 290);
        engine.Click({mbLeft, 0, a.X, a.Y});
        state.ResumeTiming();
        engine.Click({mbLeft, 0, b.X, b.Y});
        sc.Redraw(true, true);
        state.PauseTiming();
        joined = kLines - sc.GetLineCount();
        state.ResumeTiming();
    }
    state.counters["pieces joined away"] = joined;
}

} // namespace

BENCHMARK(JoinWalls)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
