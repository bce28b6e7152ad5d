// Timings of the redraw pipeline on drawings of random short lines over an A3 paper: a full
// rebuild of a 1600 x 1000 back buffer at the fit view beside Qt drawing the same screen lines,
// a pick at a point, a rectangle selection of a tenth of the paper, and the heap memory each
// line takes; and the rebuild of arcs.
#include "PaperDrawing.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <malloc.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

struct TDrawing {
    std::unique_ptr<TScaleCanvas> Canvas;
    double BytesPerLine = 0;
};

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One drawing per size, made once from a fixed seed and shared by the benchmarks.
TDrawing& Drawing(int lines) {
    static std::map<int, TDrawing> drawings;
    TDrawing& d = drawings[lines];
    if (d.Canvas) return d;
    d.Canvas = NewPaperCanvas();
    TScaleCanvas& sc = *d.Canvas;
    const std::size_t before = HeapInUse();
    AddSeededLines(sc, lines);
    sc.GetLineCount(); // trims the list as a loaded drawing is
    d.BytesPerLine = double(HeapInUse() - before) / lines;
    return d;
}

// A line as it lands on the screen: its end pixels and its pen's pixel word.
struct TScreenLine {
    QPoint From, To;
    QRgb Pen;
};

std::vector<TScreenLine> ScreenLines(TScaleCanvas& sc) {
    std::vector<TScreenLine> lines;
    lines.reserve(size_t(sc.Lines.Count()));
    for (const auto& slot : sc.Lines) {
        if (!slot) continue;
        const TALine& l = *slot;
        const TPoint a = sc.WorldToPixel(l.X1, l.Y1), b = sc.WorldToPixel(l.X2, l.Y2);
        lines.push_back({QPoint(a.X, a.Y), QPoint(b.X, b.Y),
                         ColorToPixel(sc.IndexColor(l.COLOR, 0, TScaleCanvas::cuScreenPen))});
    }
    return lines;
}

// Qt's own drawing of the same lines: a one-pixel solid pen of each line's colour, no
// antialiasing, into a cleared image of the back buffer's size and format.
void DrawWithQPainter(QImage& image, const std::vector<TScreenLine>& lines) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QPen pen(QColor(Qt::black), 1);
    for (const TScreenLine& line : lines) {
        pen.setColor(QColor::fromRgb(line.Pen));
        painter.setPen(pen);
        painter.drawLine(line.From, line.To);
    }
}

void Rebuild(benchmark::State& state) {
    TDrawing& d = Drawing(int(state.range(0)));
    const std::vector<TScreenLine> lines = ScreenLines(*d.Canvas);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(d.Canvas->Redraw(true, false)); },
        [&] { DrawWithQPainter(image, lines); });
    state.counters["bytes_per_line"] = d.BytesPerLine;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Pick(benchmark::State& state) {
    TDrawing& d = Drawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(d.Canvas->PickLine(kWidth / 2, kHeight / 2));
}

// A rectangle of a tenth of the paper's area, centred on the paper.
void SelectTenth(benchmark::State& state) {
    TDrawing& d = Drawing(int(state.range(0)));
    TScaleCanvas& sc = *d.Canvas;
    const float side = std::sqrt(0.1f);
    float x1 = kPaperWidth * (0.5f - side / 2), y1 = kPaperHeight * (0.5f - side / 2);
    float x2 = kPaperWidth * (0.5f + side / 2), y2 = kPaperHeight * (0.5f + side / 2);
    sc.View().WorldToScreen(x1, y1);
    sc.View().WorldToScreen(x2, y2);
    for (auto _ : state)
        sc.SelectInRect(x1, y1, x2, y2);
}

// Arcs of mixed radii over the paper: mostly small ones (up to 5 mm), a quarter up to 30 mm and
// one in twenty up to 150 mm, so that every chord step of the arc primitive is met; a third are
// full circles, one in five an ellipse, tilts and spans at random.
std::unique_ptr<TScaleCanvas> ArcDrawing(int arcs) {
    auto canvas = NewPaperCanvas();
    TScaleCanvas& sc = *canvas;
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> x(0, kPaperWidth), y(0, kPaperHeight);
    std::uniform_real_distribution<float> unit(0, 1), angle(0, 360);
    for (int i = 0; i < arcs; ++i) {
        const float pick = unit(random);
        const float r = pick < 0.70f   ? 0.5f + 4.5f * unit(random)
                        : pick < 0.95f ? 5 + 25 * unit(random)
                                       : 30 + 120 * unit(random);
        const float start = angle(random);
        const float end = i % 3 == 0 ? start : angle(random);
        const float flatness = i % 5 == 0 ? 0.3f + 0.6f * unit(random) : 1;
        sc.AddArc(1 + i % 8, 1 + i % 3, x(random), y(random), r, start, end, flatness,
                  angle(random), 0, 1, 1);
    }
    sc.GetArcCount();
    return canvas;
}

void RebuildArcs(benchmark::State& state) {
    static std::map<int, std::unique_ptr<TScaleCanvas>> drawings;
    auto& canvas = drawings[int(state.range(0))];
    if (!canvas) canvas = ArcDrawing(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas->Redraw(true, false));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(Rebuild)->Apply(Sizes);
BENCHMARK(Pick)->Apply(Sizes);
BENCHMARK(SelectTenth)->Apply(Sizes);
BENCHMARK(RebuildArcs)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
