// Throughput of the canvas's drawing primitives into a 1600 x 1000 back buffer at the identity
// view: world lines of 20 and 200 pixels, solid and dashed, and whole circles drawn as chords.
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1600, kHeight = 1000;

// Arcs reuses this type for circle centres, filling X1 and Y1 and leaving the other two at zero.
struct TSegment {
    float X1, Y1, X2, Y2;
};

// Segments of the given length in random directions, all inside the window.
std::vector<TSegment> MakeSegments(float length, int count) {
    // The constant seed gives each run the same segments, so timings of separate runs can be
    // compared.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> angle(0, 2 * float(M_PI));
    // Keeping the start a full length from each edge holds the far end inside at any angle: for
    // length 200, x starts in 200 to 1399 and ends in 0 to 1599. The y range needs a length of at
    // most 499.5, or its bounds cross.
    std::uniform_real_distribution<float> x(length, kWidth - 1 - length);
    std::uniform_real_distribution<float> y(length, kHeight - 1 - length);
    std::vector<TSegment> segments;
    segments.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float x1 = x(random), y1 = y(random), a = angle(random);
        segments.push_back({x1, y1, x1 + length * std::cos(a), y1 + length * std::sin(a)});
    }
    return segments;
}

// Pen style and colour are set once here, outside the timed loops, which then measure drawing
// alone.
void Prepare(TScaleCanvas& sc, int lineType) {
    sc.NewDocument();
    sc.SetControlSize(kWidth, kHeight);
    sc.View().ResetView();
    sc.Real = true;
    sc.BackBuffer.SetSize(kWidth, kHeight);
    // Filling comes after SetSize so that it covers the buffer at its new size.
    sc.BackBuffer.Fill(0xFFFFFF);
    sc.LinePattern().Dot = 3;
    sc.LinePattern().Dash = 5;
    sc.LinePattern().Space = 2;
    sc.LinePattern().Length = 30;
    sc.SetBitmapPenStyle(&sc.BackBuffer, lineType);
    sc.SetBitmapPenColor(&sc.BackBuffer, 5, 0);
}

void Lines(benchmark::State& state, float length, int lineType) {
    TScaleCanvas sc;
    Prepare(sc, lineType);
    // Built before the loop, so the random draws and trigonometry are not timed.
    const std::vector<TSegment> segments = MakeSegments(length, 4096);
    size_t i = 0;
    for (auto _ : state) {
        const TSegment& s = segments[i];
        sc.DrawLineToBitmap(&sc.BackBuffer, s.X1, s.Y1, s.X2, s.Y2);
        // After the last segment the index wraps to 0; the buffer is not cleared, so later rounds
        // draw over earlier marks.
        i = (i + 1) % segments.size();
    }
    benchmark::DoNotOptimize(sc.BackBuffer.Pixel(0, 0));
    // kIsRate divides the count by the measured seconds: 2,000,000 iterations in 0.5 s report
    // 4,000,000.
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void Arcs(benchmark::State& state, float radius, int lineType) {
    TScaleCanvas sc;
    Prepare(sc, lineType);
    std::mt19937 random(2);
    // A radius of 300 puts centres at x 300 to 1299 and y 300 to 699, so whole circles stay inside
    // the buffer.
    std::uniform_real_distribution<float> x(radius, kWidth - 1 - radius);
    std::uniform_real_distribution<float> y(radius, kHeight - 1 - radius);
    std::vector<TSegment> centres;
    for (int i = 0; i < 1024; ++i)
        centres.push_back({x(random), y(random), 0, 0});
    size_t i = 0;
    for (auto _ : state) {
        sc.DrawArcToBitmap(&sc.BackBuffer, centres[i].X1, centres[i].Y1, radius, 1, 0, 0, 0);
        i = (i + 1) % centres.size();
    }
    benchmark::DoNotOptimize(sc.BackBuffer.Pixel(0, 0));
    state.counters["arcs/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// The values after the label are length and lineType; comparing 20 with 200 pixels separates the
// cost per line from the cost per pixel.
BENCHMARK_CAPTURE(Lines, Solid20, 20, 1);
BENCHMARK_CAPTURE(Lines, Solid200, 200, 1);
BENCHMARK_CAPTURE(Lines, Dashed20, 20, 3);
BENCHMARK_CAPTURE(Lines, Dashed200, 200, 3);
BENCHMARK_CAPTURE(Lines, DashDot200, 200, 5);
BENCHMARK_CAPTURE(Arcs, Circle50Solid, 50, 1);
BENCHMARK_CAPTURE(Arcs, Circle300Solid, 300, 1);
BENCHMARK_CAPTURE(Arcs, Circle300Dashed, 300, 3);

BENCHMARK_MAIN();
