// Timings of the document window's pointer work on the drawing of random short lines over an A3
// paper that the redraw benchmark uses: one right-click snap through the mouse protocol's snap
// dispatch (the general search point, the on-line foot and the midpoint), and one rubber-band
// update of the line command (erase at the old cursor, draw at the new one).
#include "PaperDrawing.h"
#include "QuietHosts.h"
#include "document/CommandEngine.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

struct TWindow {
    std::unique_ptr<TScaleCanvas> Canvas;
    TQuietHosts Hosts;
    std::unique_ptr<TCommandEngine> Engine;
    std::unique_ptr<TMouseProtocol> Mouse;
};

// The same drawing as the redraw benchmark's (same seed, same lines), made once per size.
TWindow& Window(int lines) {
    static std::map<int, TWindow> windows;
    TWindow& w = windows[lines];
    if (w.Canvas) return w;
    w.Canvas = NewPaperCanvas();
    TScaleCanvas& sc = *w.Canvas;
    AddSeededLines(sc, lines);
    sc.GetLineCount();
    sc.ControlSurface.Fill(sc.Palette[0]);
    w.Engine = std::make_unique<TCommandEngine>(sc, w.Hosts);
    w.Mouse = std::make_unique<TMouseProtocol>(*w.Engine, w.Hosts);
    w.Engine->Mouse = w.Mouse.get();
    return w;
}

// One right click's snap at pixels spread over the control; the argument picks the kind by the
// modifier keys a user would hold: 0 none (general search point), Shift (on-line), Alt
// (midpoint).
void Snap(benchmark::State& state) {
    TWindow& w = Window(int(state.range(0)));
    const int shift = int(state.range(1));
    std::mt19937 random(7);
    std::uniform_int_distribution<int> px(0, kWidth - 1), py(0, kHeight - 1);
    int found = 0;
    for (auto _ : state) {
        float x = 0, y = 0;
        found += w.Mouse->GetSnapPoint(shift, px(random), py(random), x, y) ? 1 : 0;
        w.Mouse->CancelMidSnap();
        benchmark::DoNotOptimize(x);
    }
    state.counters["found"] = double(found) / double(state.iterations());
}

// The line command's band following the mouse: erase at the old cursor, draw at the new one.
void BandUpdate(benchmark::State& state) {
    TWindow& w = Window(int(state.range(0)));
    TCommandEngine& e = *w.Engine;
    e.CommandMode = cmAddLine;
    e.CommandStep = 1;
    e.GX1 = kPaperWidth / 2;
    e.GY1 = kPaperHeight / 2;
    e.BandCursor = {100, 100};
    w.Mouse->Bands.Draw();
    int step = 0;
    for (auto _ : state) {
        w.Mouse->Bands.Draw();
        e.BandCursor = {100 + (step * 37) % (kWidth - 200), 100 + (step * 53) % (kHeight - 200)};
        w.Mouse->Bands.Draw();
        ++step;
    }
    w.Mouse->Bands.Draw();
}

} // namespace

BENCHMARK(Snap)
    ->Args({1'000'000, 0})
    ->Args({1'000'000, ssShift})
    ->Args({1'000'000, ssAlt})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BandUpdate)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
