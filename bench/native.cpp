// Timings of the native drawing file: a drawing of lines, arcs, texts and polygons mixed in
// equal parts (up to 1 000 000 shapes) written to a file and read back into a fresh canvas.
// Reports the file's MB/s and the process's peak resident memory; the read also reports its own
// peak above what the process held before it, beside what the finished drawing holds.
#include "ProcessMemory.h"
#include "engine/ScaleCanvas.h"
#include "files/Scalecanvasio.h"
#include "platform/ReplacingFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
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

std::string FilePath(const QTemporaryDir& dir) {
    return QDir::toNativeSeparators(dir.filePath(QStringLiteral("bench.KST"))).toStdString();
}

// The drawing's file, written once per size: its reads are what the profile should show. With
// KS_NATIVE_BENCH_FOLDER set, the file is written there and kept, under the number of its
// shapes, so that other builds can read and write the very same drawing; with
// KS_NATIVE_BENCH_REUSE set as well, a file already there is read as it stands, so that a run
// of the reads alone (under /usr/bin/time, a profiler) does not make and write the drawing.
const std::string& NativeFile(int shapes) {
    struct TFile {
        QTemporaryDir Dir;
        std::string Path;
    };
    static std::map<int, std::unique_ptr<TFile>> files;
    auto& file = files[shapes];
    if (!file) {
        file = std::make_unique<TFile>();
        file->Path = FilePath(file->Dir);
        const QString kept = qEnvironmentVariable("KS_NATIVE_BENCH_FOLDER");
        if (!kept.isEmpty())
            file->Path =
                QDir(kept).filePath(QStringLiteral("mixed%1.KST").arg(shapes)).toStdString();
        if (!kept.isEmpty() && !qEnvironmentVariableIsEmpty("KS_NATIVE_BENCH_REUSE") &&
            QFileInfo::exists(QString::fromStdString(file->Path)))
            return file->Path;
        TScaleCanvasIO io(Drawing(shapes));
        io.WriteDrawing(file->Path);
    }
    return file->Path;
}

// The user and system seconds of the whole process (every thread) so far.
struct TCpuSeconds {
    double User = 0, System = 0;
};
TCpuSeconds CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// The user and system seconds per iteration of every thread of the process, the readers' and
// writers' helpers included: what a loaded machine has to find room for.
void SetCpuCounters(benchmark::State& state, const TCpuSeconds& spent) {
    const double n =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_s"] = spent.User / n;
    state.counters["sys_s"] = spent.System / n;
}

// The write as a save makes it, the final flush to the disk included; with `flushed` false, the
// same without that flush (the writeback started on the way still runs), which shows what the
// formatting and the writes themselves cost apart from the disk.
void WriteNativeFile(benchmark::State& state, bool flushed) {
    if (!flushed) {
        TReplaceFileCalls calls;
        calls.Fsync = [](int) { return 0; };
        SetReplaceFileCalls(calls);
    }
    const int shapes = static_cast<int>(state.range(0));
    TScaleCanvas& sc = Drawing(shapes);
    QTemporaryDir dir;
    const std::string path = FilePath(dir);
    size_t bytes = 0;
    TCpuSeconds spent;
    for (auto _ : state) {
        const TCpuSeconds before = CpuSeconds();
        {
            TScaleCanvasIO io(sc);
            if (io.WriteDrawing(path) != 0) state.SkipWithError("write failed");
        }
        const TCpuSeconds after = CpuSeconds();
        spent.User += after.User - before.User;
        spent.System += after.System - before.System;
        bytes = static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    }
    SetCpuCounters(state, spent);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * shapes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    SetReplaceFileCalls({});
}

void WriteNative(benchmark::State& state) {
    WriteNativeFile(state, true);
}
void WriteNativeWithoutFlush(benchmark::State& state) {
    WriteNativeFile(state, false);
}

void ReadNative(benchmark::State& state) {
    const int shapes = static_cast<int>(state.range(0));
    const std::string& path = NativeFile(shapes);
    const auto bytes = static_cast<size_t>(QFileInfo(QString::fromStdString(path)).size());
    double readPeak = 0, drawing = 0;
    TCpuSeconds spent;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = StatusMegabytes("VmRSS");
        const double heapBefore = HeapMegabytes();
        ResetPeak();
        auto target = std::make_unique<TScaleCanvas>();
        target->NewDocument();
        target->UseImageList = false;
        const TCpuSeconds cpuBefore = CpuSeconds();
        state.ResumeTiming();
        {
            TScaleCanvasIO io(*target);
            if (io.ReadDrawing(path) != 0) state.SkipWithError("read failed");
        }
        state.PauseTiming();
        const TCpuSeconds cpuAfter = CpuSeconds();
        spent.User += cpuAfter.User - cpuBefore.User;
        spent.System += cpuAfter.System - cpuBefore.System;
        readPeak = StatusMegabytes("VmHWM") - before;
        drawing = HeapMegabytes() - heapBefore;
        if (target->GetLineCount() + target->GetArcCount() + target->GetTextCount() +
                target->GetPolygonCount() !=
            shapes)
            state.SkipWithError("shapes lost");
        target.reset();
        state.ResumeTiming();
    }
    SetCpuCounters(state, spent);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * shapes);
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    // The read's own peak of resident memory above what the process held before, and the heap
    // bytes the drawing it made holds afterwards: the peak should stay within twice the drawing.
    state.counters["read_peak_MB"] = readPeak;
    state.counters["drawing_MB"] = drawing;
}

BENCHMARK(WriteNative)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteNativeWithoutFlush)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadNative)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
