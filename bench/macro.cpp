// Timing of the macro interpreter: a loop run to the statement cap (320 000 iterations), one
// recalculation of 10 000 formula texts of an A3 paper, each rewritten with its new value, and a
// file of 100 000 add_line statements (about 3 MB) run onto the paper, drawing included.
#include "macro/Macro.h"
#include "PaperDrawing.h"
#include "QuietHosts.h"
#include "document/CommandEngine.h"
#include "engine/ScaleCanvas.h"
#include "macro/Recalculate.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

void LoopToTheCap(benchmark::State& state) {
    const auto sc = NewPaperCanvas();
    TQuietHosts host;
    TCommandEngine engine(*sc, host);
    TMacro macro(engine);
    for (auto _ : state) {
        macro.RunMacroSource("i = 0\nlabel again\ni = i + 1\ngoto again\n");
        benchmark::DoNotOptimize(macro.StepCount);
    }
    state.SetItemsProcessed(state.iterations() * kMacroMaxSteps);
}

void RecalculateFormulas(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto sc = NewPaperCanvas();
    for (int i = 0; i < count; ++i) {
        sc->AddText("?", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 3, 3, 0, float(i % 400),
                    float(i % 280));
        TAText* text = sc->GetText(sc->GetTextCount());
        text->Formula = "round(" + std::to_string(i) + " * 1.5 + sqrt(2), 2)";
        text->IsFormula = 1;
    }
    TQuietHosts host;
    TCommandEngine engine(*sc, host);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= count; ++i)
            sc->GetText(i)->TEXT = "?"; // every text rewritten
        state.ResumeTiming();
        benchmark::DoNotOptimize(Recalculate(engine, 1));
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void AddLinesFromAFile(benchmark::State& state) {
    const int count = int(state.range(0));
    std::string program;
    for (int i = 0; i < count; ++i)
        program += "add_line(" + std::to_string(i % 400) + ".25, " + std::to_string(i % 280) +
                   ".5, " + std::to_string((i * 7) % 400) + ".75, " +
                   std::to_string((i * 3) % 280) + ".125)\n";
    const std::string path = ProgramFolder() + "lines.txt";
    SaveFileBytes(path, program);
    const auto sc = NewPaperCanvas();
    TQuietHosts host;
    TCommandEngine engine(*sc, host);
    for (auto _ : state) {
        state.PauseTiming();
        sc->ClearShapes();
        state.ResumeTiming();
        TMacro macro(engine);
        macro.RunMacroFile(path);
        benchmark::DoNotOptimize(sc->GetLineCount());
    }
    state.counters["bytes"] = double(program.size());
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(AddLinesFromAFile)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoopToTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK(RecalculateFormulas)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Texts are measured with the fonts of a GUI application; no display is needed.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QTemporaryDir folder; // the run log goes here, not into the user's program folder
    SetProgramFolder(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
