// Timings of the range-editing commands on the 1 000 000-line drawing of the redraw benchmark:
// a move of a range of about 100 000 lines through the move command's clicks (the range, its
// selection and highlight, the work buffer, the deletion, the paste and the full redraw), and
// one update of the ghost of 10 000 buffered lines (erased and drawn again in NOT-XOR).
#include "PaperDrawing.h"
#include "QuietHosts.h"

#include "commands/CommandList.h"
#include "document/DocumentCommands.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 1'000'000;

TScaleCanvas& Drawing() {
    static std::unique_ptr<TScaleCanvas> canvas;
    if (!canvas) {
        canvas = NewPaperCanvas();
        AddSeededLines(*canvas, kLines);
        canvas->GetLineCount();
    }
    return *canvas;
}

void Click(TCommandEngine& engine, TScaleCanvas& sc, float x, float y, int button = mbLeft) {
    ClickAt(engine, sc, x, y, button);
}

// A tenth of the paper's width, full height, moved 1 mm to the right and back in turn.
void MoveRange(benchmark::State& state) {
    TScaleCanvas& sc = Drawing();
    InstallCommandList();
    TRedrawingHosts hosts(sc);
    TCommandEngine engine(sc, hosts);
    engine.StartCommand(cmProcessMove);
    float left = 0, shift = 1;
    int moved = 0;
    for (auto _ : state) {
        Click(engine, sc, left, 0);
        Click(engine, sc, left + kPaperWidth / 10, kPaperHeight, mbRight); // closes the range
        Click(engine, sc, left, 0);
        Click(engine, sc, left + shift, 0);
        moved = sc.LineBuffer.Count();
        left += shift;
        shift = -shift;
    }
    state.counters["lines"] = moved;
    ModeHandlers().Clear();
}

// The ghost's update as the cursor moves: the old one erased, the new one drawn.
void GhostUpdate(benchmark::State& state) {
    auto sc = NewPaperCanvas();
    AddSeededLines(*sc, 10'000);
    sc->SelectInRect(0, kHeight, kWidth, 0); // the first corner is the lower left
    sc->CopySelectedToBuffer();
    state.counters["lines"] = sc->LineBuffer.Count();
    float dx = 0;
    for (auto _ : state) {
        sc->PreviewBufferMoved(pmNotXor, 0, 15, 0, 0, 1, 1, 0, dx, 0);
        dx += 0.5f;
        sc->PreviewBufferMoved(pmNotXor, 0, 15, 0, 0, 1, 1, 0, dx, 0);
    }
}

} // namespace

BENCHMARK(MoveRange)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(GhostUpdate)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
