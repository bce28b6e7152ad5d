// Timing of the macro interpreter: a loop run to the statement cap (320 000 iterations), a loop
// of a million passes of arithmetic and text functions (the cap lifted) beside the same loop in
// Python when python3 is installed, one recalculation of 10 000 formula texts of an A3 paper,
// each rewritten with its new value, a file of 100 000 add_line statements (about 3 MB) run onto
// the paper, each line drawn as it is added, beside the same adds made in C++, and point
// hatching of a 48-vertex star stretched over the paper by a hatch file of 45° lines every
// 0.1 mm (about 7 000 pattern lines): the run's click to the redrawn drawing.
#include "macro/Macro.h"
#include "PaperDrawing.h"
#include "QuietHosts.h"
#include "SideBySide.h"
#include "SilentQuestions.h"
#include "commands/CommandList.h"
#include "document/CommandEngine.h"
#include "document/DocumentCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "macro/Recalculate.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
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

// A million passes of arithmetic, a text built and measured; the same loop in Python below.
constexpr char kMillionPasses[] = "i = 0\na = 0\n"
                                  "label again\n"
                                  "i = i + 1\n"
                                  "a = (a + i * 3) % 1000\n"
                                  "s = join(\"k\", str(i))\n"
                                  "n = len(s)\n"
                                  "if i < 1000000 then goto again\n";
constexpr char kPythonPasses[] = "python3 -c '\n"
                                 "import time\n"
                                 "def run():\n"
                                 "    i = 0\n"
                                 "    a = 0\n"
                                 "    while True:\n"
                                 "        i = i + 1\n"
                                 "        a = (a + i * 3) % 1000\n"
                                 "        s = \"k\" + str(i)\n"
                                 "        n = len(s)\n"
                                 "        if not i < 1000000: break\n"
                                 "    return a, n\n"
                                 "t = time.perf_counter()\n"
                                 "a, n = run()\n"
                                 "print(time.perf_counter() - t, a, n)\n"
                                 "' 2>/dev/null";

// Python's time for the loop in seconds (its own clock, without its start), with its results;
// a negative time when python3 cannot run it.
struct TPythonRun {
    double Seconds = -1, A = 0, N = 0;
};
TPythonRun RunPython() {
    TPythonRun run;
    FILE* pipe = popen(kPythonPasses, "r");
    if (!pipe) return run;
    if (std::fscanf(pipe, "%lf %lf %lf", &run.Seconds, &run.A, &run.N) != 3) run.Seconds = -1;
    if (pclose(pipe) != 0) run.Seconds = -1;
    return run;
}

double VariableOf(const TMacro& macro, const char* name) {
    for (const TMacro::varrec& slot : macro.Vars)
        if (slot.Name == name) return slot.Number;
    return -1;
}

// Each iteration runs Python's loop, then the macro's, so that a busy machine slows both alike;
// the counters give Python's time per iteration and the ratio of the two.
void MillionPasses(benchmark::State& state) {
    const auto sc = NewPaperCanvas();
    TQuietHosts host;
    TCommandEngine engine(*sc, host);
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> own{};
    double python = 0;
    bool withPython = true;
    for (auto _ : state) {
        state.PauseTiming();
        const TPythonRun baseline = RunPython();
        withPython = withPython && baseline.Seconds > 0;
        python += baseline.Seconds;
        TMacro macro(engine);
        macro.MaxSteps = INT_MAX;
        state.ResumeTiming();
        const auto start = Clock::now();
        macro.RunMacroSource(kMillionPasses);
        own += Clock::now() - start;
        state.PauseTiming();
        if (VariableOf(macro, "i") != 1e6)
            state.SkipWithError("the loop did not run its million passes");
        else if (withPython &&
                 (VariableOf(macro, "a") != baseline.A || VariableOf(macro, "n") != baseline.N))
            state.SkipWithError("the macro and Python disagree");
        state.ResumeTiming();
    }
    const double iterations = double(state.iterations());
    if (withPython) {
        state.counters["python_ms"] = python * 1000 / iterations;
        state.counters["ratio"] = own.count() / python;
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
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

// The file's lines, and the same adds made in C++ as the baseline (the canvas cleared before
// each).
void AddLinesFromAFile(benchmark::State& state) {
    const int count = int(state.range(0));
    std::string program;
    const auto x1 = [](int i) { return float(i % 400) + 0.25f; };
    const auto y1 = [](int i) { return float(i % 280) + 0.5f; };
    const auto x2 = [](int i) { return float((i * 7) % 400) + 0.75f; };
    const auto y2 = [](int i) { return float((i * 3) % 280) + 0.125f; };
    for (int i = 0; i < count; ++i)
        program += "add_line(" + std::to_string(i % 400) + ".25, " + std::to_string(i % 280) +
                   ".5, " + std::to_string((i * 7) % 400) + ".75, " +
                   std::to_string((i * 3) % 280) + ".125)\n";
    const std::string path = ProgramFolder() + "lines.txt";
    SaveFileBytes(path, program);
    const auto sc = NewPaperCanvas();
    TQuietHosts host;
    TCommandEngine engine(*sc, host);
    TimeSideBySide(
        state,
        [&] {
            sc->ClearShapes();
            TMacro macro(engine);
            macro.RunMacroFile(path);
            benchmark::DoNotOptimize(sc->GetLineCount());
        },
        [&] {
            sc->ClearShapes();
            const int color = sc->DocumentSettings().CurrentColor;
            const int type = sc->DocumentSettings().CurrentLineType;
            const int layer = sc->Layers().CurrentLayer;
            for (int i = 0; i < count; ++i)
                sc->AddLineAndDraw(color, type, x1(i), y1(i), x2(i), y2(i), layer, 1, 1);
            benchmark::DoNotOptimize(sc->GetLineCount());
        });
    state.counters["bytes"] = double(program.size());
    state.SetItemsProcessed(state.iterations() * count);
}

// 45° lines every 0.1 mm across the hatch area, into the line work buffer.
constexpr char kFineDiagonals[] = "x1 = get_area(\"X1\")\ny1 = get_area(\"Y1\")\n"
                                  "x2 = get_area(\"X2\")\ny2 = get_area(\"Y2\")\n"
                                  "h = y2 - y1\ns = 0 - h\n"
                                  "label next\n"
                                  "add_select_line(x1 + s, y1, x1 + s + h, y2)\n"
                                  "s = s + 0.1\n"
                                  "if s < x2 - x1 then goto next\n";

void Click(TCommandEngine& engine, TScaleCanvas& sc, float x, float y) {
    const TPoint p = sc.WorldToPixel(x, y);
    engine.Click({mbLeft, 0, p.X, p.Y});
}

void PointHatchStar(benchmark::State& state) {
    TSilentQuestions silent;
    TUserQuestionsInstaller questions(silent);
    const std::string path = ProgramFolder() + "fine.hat";
    SaveFileBytes(path, kFineDiagonals);
    const auto sc = NewPaperCanvas();
    InstallCommandList();
    TRedrawingHosts hosts(*sc);
    TCommandEngine engine(*sc, hosts);
    engine.HatchFile = path;
    engine.StartCommand(cmProcessHachi);
    Click(engine, *sc, 0, 0); // the hatch file kept
    constexpr int kVertices = 48;
    const float cx = kPaperWidth / 2, cy = kPaperHeight / 2;
    for (int i = 0; i <= kVertices; ++i) { // the last click on the first point closes it
        const float r = i % 2 ? 0.45f : 1.0f, a = 6.2831853f * float(i % kVertices) / kVertices;
        Click(engine, *sc, cx + r * (kPaperWidth / 2 - 5) * std::cos(a),
              cy + r * (kPaperHeight / 2 - 5) * std::sin(a));
    }
    if (engine.CommandStep != 3) state.SkipWithError("the star's boundary is not closed");
    int lines = 0;
    for (auto _ : state) {
        Click(engine, *sc, cx, cy); // the run, drawn
        state.PauseTiming();
        lines = sc->GetLineCount();
        engine.Back(); // the hatch taken back, ready to run again
        state.ResumeTiming();
    }
    state.counters["hatch lines"] = lines;
    ModeHandlers().Clear();
}

} // namespace

BENCHMARK(PointHatchStar)->Unit(benchmark::kMillisecond);
BENCHMARK(AddLinesFromAFile)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoopToTheCap)->Unit(benchmark::kMillisecond);
BENCHMARK(MillionPasses)->Unit(benchmark::kMillisecond);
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
