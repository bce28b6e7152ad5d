// Timings of erase range on a drawing of 1 000 000 lines: the erase of a range of about 200 000
// lines through the command's clicks (the range, its selection and highlight, the confirmation
// answered OK, the window's snapshot of the whole drawing, the deletion and the full redraw), and
// its undo from that snapshot (read, old shapes freed, full redraw).
#include "PaperDrawing.h"
#include "QuietHosts.h"

#include "commands/CommandList.h"
#include "commands/edit/ConfirmStrip.h"
#include "document/DocumentCommands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 1'000'000;

struct TEraseWindow {
    std::unique_ptr<TScaleCanvas> sc = NewPaperCanvas();
    TRedrawingHosts hosts{*sc};
    TCommandEngine engine{*sc, hosts};
    TEraseWindow() {
        AddSeededLines(*sc, kLines);
        InstallCommandList();
        SetConfirmStripRunner([](const QString&) { return true; });
        engine.StartCommand(cmProcessKill);
    }
    ~TEraseWindow() {
        SetConfirmStripRunner(nullptr);
        ModeHandlers().Clear();
    }
    // A fifth of the paper's width, full height, closed by the right button: asked and erased.
    void Erase() {
        ClickAt(engine, *sc, 0, 0, mbLeft);
        ClickAt(engine, *sc, kPaperWidth / 5, kPaperHeight, mbRight);
    }
};

void EraseRange(benchmark::State& state) {
    TEraseWindow w;
    int erased = 0;
    for (auto _ : state) {
        const int before = w.sc->GetLineCount();
        w.Erase();
        erased = before - w.sc->GetLineCount();
        state.PauseTiming();
        w.engine.Back(); // the undo, for the next round
        state.ResumeTiming();
    }
    state.counters["erased"] = erased;
}

void UndoErase(benchmark::State& state) {
    TEraseWindow w;
    int restored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Erase();
        state.ResumeTiming();
        w.engine.Back();
        restored = w.sc->GetLineCount();
    }
    state.counters["lines"] = restored;
}

} // namespace

BENCHMARK(EraseRange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(UndoErase)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
