// Timings of the polygon passes: a full rebuild of a 1600 x 1000 back buffer at the fit view of
// an A3 paper holding filled polygons of 4 to 20 vertices, brush-filled or blended; beside it Qt
// filling the same screen polygons with an opaque or a translucent brush of the same colours.
#include "PaperDrawing.h"
#include "SideBySide.h"
#include "engine/ScaleCanvas.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr float kMaxRadius = 10;

// Star-shaped polygons of 4..20 vertices about random centres, radii 1..10 mm; blended ones
// take a fill density of 128. One drawing per kind, made once from a fixed seed.
std::unique_ptr<TScaleCanvas> PolygonDrawing(int polygons, bool blended) {
    auto canvas = NewPaperCanvas();
    TScaleCanvas& sc = *canvas;
    std::mt19937 random(20240612);
    std::uniform_real_distribution<float> x(0, kPaperWidth), y(0, kPaperHeight);
    std::uniform_real_distribution<float> radius(1, kMaxRadius), unit(0, 1);
    std::uniform_int_distribution<int> count(4, 20);
    std::vector<PolyPoint> cells;
    for (int i = 0; i < polygons; ++i) {
        const float cx = x(random), cy = y(random), r = radius(random);
        const int n = count(random);
        cells.clear();
        for (int k = 0; k < n; ++k) {
            const float a = 6.2831853f * float(k) / float(n);
            const float rk = r * (0.5f + 0.5f * unit(random));
            cells.push_back(PolyPoint{cx + rk * std::cos(a), cy + rk * std::sin(a), 0});
        }
        sc.AddPolygon(cells, n, 1 + i % 8, 1 + i % 3, 1 + i % 7, 0, 0, 1, 1, "", 10, 10, 0);
        if (blended) sc.CurrentPolygon->BAlpha = 128;
    }
    sc.GetPolygonCount();
    return canvas;
}

struct TScreenPolygon {
    QPolygon Points;
    QColor Brush;
};

// Each polygon's vertices in pixels and its fill colour, with alpha BAlpha when it is blended.
std::vector<TScreenPolygon> ScreenPolygons(TScaleCanvas& sc) {
    std::vector<TScreenPolygon> polygons;
    for (const auto& slot : sc.Polygons) {
        if (!slot) continue;
        const TAPolygon& p = *slot;
        TScreenPolygon on;
        for (const PolyPoint& v : p.Vertices) {
            const TPoint pixel = sc.WorldToPixel(v.x, v.y);
            on.Points.append(QPoint(pixel.X, pixel.Y));
        }
        on.Brush = QColor::fromRgb(ColorToPixel(sc.Palette[size_t(p.BColor) % sc.Palette.size()]));
        if (p.BAlpha >= 1 && p.BAlpha <= 255) on.Brush.setAlpha(p.BAlpha);
        polygons.push_back(std::move(on));
    }
    return polygons;
}

// No pen, the alternate fill rule and no antialiasing, as the canvas fills.
void DrawWithQPainter(QImage& image, const std::vector<TScreenPolygon>& polygons) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    for (const TScreenPolygon& polygon : polygons) {
        painter.setBrush(polygon.Brush);
        painter.drawPolygon(polygon.Points, Qt::OddEvenFill);
    }
}

void RebuildPolygons(benchmark::State& state) {
    static std::map<std::pair<int, bool>, std::unique_ptr<TScaleCanvas>> drawings;
    const int polygons = int(state.range(0));
    const bool blended = state.range(1) != 0;
    auto& canvas = drawings[{polygons, blended}];
    if (!canvas) canvas = PolygonDrawing(polygons, blended);
    const std::vector<TScreenPolygon> screen = ScreenPolygons(*canvas);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    TimeSideBySide(
        state, [&] { benchmark::DoNotOptimize(canvas->Redraw(true, false)); },
        [&] { DrawWithQPainter(image, screen); });
    state.SetItemsProcessed(state.iterations() * polygons);
}

BENCHMARK(RebuildPolygons)
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->ArgNames({"polygons", "blended"})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
