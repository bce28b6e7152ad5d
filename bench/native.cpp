// Timings of the native drawing file: a drawing of lines, arcs, texts and polygons mixed in
// equal parts (up to 1 000 000 shapes) written to a file and read back into a fresh canvas.
// Reports the file's MB/s and the process's peak resident memory.
#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr float kPaperWidth = 420, kPaperHeight = 297;

std::unique_ptr<TScaleCanvas> MixedDrawing(int shapes) {
    auto canvas = std::make_unique<TScaleCanvas>();
    TScaleCanvas& sc = *canvas;
    sc.NewDocument();
    std::mt19937 random(20261212);
    std::uniform_real_distribution<float> x(0, kPaperWidth), y(0, kPaperHeight);
    std::uniform_real_distribution<float> size(0.5f, 10), angle(0, 360);
    const std::string text = "KorvelShaper 123";
    std::vector<PolyPoint> cells(4); // boxes, the most common polygons
    for (int i = 0; i < shapes; ++i) {
        const float cx = x(random), cy = y(random), r = size(random);
        switch (i % 4) {
        case 0:
            sc.AddLine(1 + i % 8, 1, cx, cy, cx + r, cy - r, i % 256, 1, 1);
            break;
        case 1:
            sc.AddArc(1 + i % 8, 1, cx, cy, r, angle(random), angle(random), 1, 0, i % 256, 1, 1);
            break;
        case 2:
            sc.AddText(text, 2, "", 0, "", 1, 1, i % 256, 0, 0, 0, 0, 3, 7, angle(random), 3, 3, 0,
                       cx, cy);
            break;
        default:
            for (size_t k = 0; k < cells.size(); ++k)
                cells[k] = PolyPoint{cx + r * float((k + 1) / 2 % 2), cy + r * float(k / 2), 0};
            sc.AddPolygon(cells, static_cast<int>(cells.size()), 1, 1, 1 + i % 7, 0, i % 256, 1, 1,
                          "", 10, 10, 0);
            break;
        }
    }
    return canvas;
}

TScaleCanvas& Drawing(int shapes) {
    static std::map<int, std::unique_ptr<TScaleCanvas>> drawings;
    auto& canvas = drawings[shapes];
    if (!canvas) canvas = MixedDrawing(shapes);
    return *canvas;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

std::string FilePath(const QTemporaryDir& dir) {
    return QDir::toNativeSeparators(dir.filePath(QStringLiteral("bench.KST"))).toStdString();
}

void WriteNative(benchmark::State& state) {
    const int shapes = static_cast<int>(state.range(0));
    TScaleCanvas& sc = Drawing(shapes);
    QTemporaryDir dir;
    const std::string path = FilePath(dir);
    size_t bytes = 0;
    for (auto _ : state) {
        TScaleCanvasIO io(sc);
        if (io.WriteDrawing(path) != 0) state.SkipWithError("write failed");
        bytes = static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * shapes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

void ReadNative(benchmark::State& state) {
    const int shapes = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string path = FilePath(dir);
    {
        TScaleCanvasIO io(Drawing(shapes));
        io.WriteDrawing(path);
    }
    const auto bytes = static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TScaleCanvas>();
        target->NewDocument();
        target->UseImageList = false;
        state.ResumeTiming();
        TScaleCanvasIO io(*target);
        if (io.ReadDrawing(path) != 0) state.SkipWithError("read failed");
        state.PauseTiming();
        if (target->GetLineCount() + target->GetArcCount() + target->GetTextCount() +
                target->GetPolygonCount() !=
            shapes)
            state.SkipWithError("shapes lost");
        target.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * shapes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
}

BENCHMARK(WriteNative)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNative)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
