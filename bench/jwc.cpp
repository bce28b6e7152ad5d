// Timings of the JW_CAD drawing file: a 200 000-shape A3 drawing (lines, arcs, texts, points)
// written through the file replacement and read back as the document, in MB/s of file, with
// the process's peak memory.
#include "SilentQuestions.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "platform/Cp932.h"
#include "platform/UserQuestions.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

constexpr int kShapes = 200'000;

// Half lines, a quarter arcs, a twentieth short texts (their strings stay within the 65535
// bytes a file can address), the rest points, from a fixed seed.
std::unique_ptr<TScaleCanvas> Drawing() {
    // The same generator feeds every shape in turn, so adding, dropping or reordering a draw
    // changes all the shapes after it.
    auto canvas = std::make_unique<TScaleCanvas>(800, 600);
    TScaleCanvas& sc = *canvas;
    sc.NewDocument();
    std::mt19937 random(20261212);
    std::uniform_real_distribution<float> x(0, 420), y(0, 297), r(0.5f, 20), a(0, 360);
    const std::string font = Cp932Literal("ＭＳ ゴシック");
    for (int i = 0; i < kShapes; ++i) {
        const int layer = i % 256, color = 1 + i % 9;
        // Of each 20 indices, 0 to 9 give lines, 10 to 14 arcs, 15 a text and 16 to 19 points: 100
        // 000, 50 000, 10 000 and 40 000 shapes in all.
        if (i % 20 < 10) {
            sc.AddLine(color, 1 + i % 9, x(random), y(random), x(random), y(random), layer, 1, 1);
        } else if (i % 20 < 15) {
            sc.AddArc(color, 1, x(random), y(random), r(random), a(random), a(random), 1, 0, layer,
                      1, 1);
        } else if (i % 20 < 16) {
            // A string has at most four characters, such as T995, so the 10 000 texts take at most
            // 40 000 bytes of characters.
            sc.AddText("T" + std::to_string(i % 1000), 2, "", 0, font, 1, 1, layer, 0, 0, 0, 0, 3,
                       color, 0, 3, 3, 0, x(random), y(random));
        } else {
            sc.AddPoint(color, layer, x(random), y(random), 1, 1);
        }
    }
    return canvas;
}

double FileMegabytes(const std::string& path) {
    struct stat s {};
    stat(path.c_str(), &s);
    return static_cast<double>(s.st_size) / 1e6;
}

void ReportPeak(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the peak since the process started, so the read's
    // figure also covers making the drawing and any writes before it.
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Members are initialised in the order they are declared: the installer needs the questions, the
// path needs the folder, and the drawing is built last, with the questions already installed.
struct TBench {
    TSilentQuestions questions;
    TUserQuestionsInstaller installer{questions};
    QTemporaryDir dir;
    std::string path = QStringToCp932(dir.filePath("bench.jwc"));
    std::unique_ptr<TScaleCanvas> drawing = Drawing();
};

// Built on the first call and then shared, since the library may call a benchmark function several
// times while it settles the iteration count.
TBench& Bench() {
    static TBench bench;
    return bench;
}

void WriteDrawing(benchmark::State& state) {
    TBench& b = Bench();
    for (auto _ : state)
        if (!WriteJwDrawing(*b.drawing, b.path).Ok()) state.SkipWithError("write failed");
    const double mb = FileMegabytes(b.path);
    // kIsRate divides the megabytes of all the iterations by the elapsed time, which UseRealTime
    // makes wall time.
    state.counters["MB/s"] = benchmark::Counter(mb * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["file_MB"] = mb;
    ReportPeak(state);
}

void ReadDrawing(benchmark::State& state) {
    TBench& b = Bench();
    // Written outside the timed loop, so the read can also run alone under a filter.
    if (!WriteJwDrawing(*b.drawing, b.path).Ok()) state.SkipWithError("write failed");
    TScaleCanvas canvas(800, 600);
    canvas.NewDocument();
    for (auto _ : state)
        if (!ReadJwDrawing(canvas, b.path).Ok()) state.SkipWithError("read failed");
    // One canvas takes every read, so the total also shows that a read replaces the previous
    // shapes: two reads that added up would give 400 000.
    if (canvas.GetLineCount() + canvas.GetArcCount() + canvas.GetTextCount() +
            canvas.GetPointCount() !=
        kShapes)
        state.SkipWithError("shapes lost");
    const double mb = FileMegabytes(b.path);
    state.counters["MB/s"] = benchmark::Counter(mb * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate);
    ReportPeak(state);
}

BENCHMARK(WriteDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(ReadDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
