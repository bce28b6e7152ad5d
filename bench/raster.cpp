// Line throughput of the raster canvas: solid one-pixel lines of 20 and 200 pixels in random
// directions into a 1600 x 1000 bitmap, in copy and XOR modes.
#include "platform/RasterCanvas.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Segments of the given length, all inside the bitmap.
std::vector<TPoint> MakeSegments(int length, int count) {
    std::mt19937 random(1);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::uniform_int_distribution<int> x(length, 1600 - 1 - length), y(length, 1000 - 1 - length);
    std::vector<TPoint> points;
    points.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        const TPoint from{x(random), y(random)};
        const double a = angle(random);
        points.push_back(from);
        points.push_back({from.X + int(std::lround(length * std::cos(a))),
                          from.Y + int(std::lround(length * std::sin(a)))});
    }
    return points;
}

void Lines(benchmark::State& state, int length, TPenMode mode) {
    TBitmap bitmap(1600, 1000);
    TRasterCanvas canvas(bitmap);
    canvas.Pen.Mode = mode;
    canvas.Pen.Color = 0x336699;
    const std::vector<TPoint> points = MakeSegments(length, 4096);
    size_t i = 0;
    for (auto _ : state) {
        canvas.MoveTo(points[i].X, points[i].Y);
        canvas.LineTo(points[i + 1].X, points[i + 1].Y);
        i = (i + 2) % points.size();
    }
    benchmark::DoNotOptimize(bitmap.Pixel(0, 0));
    state.counters["lines/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Lines, Solid20Copy, 20, pmCopy);
BENCHMARK_CAPTURE(Lines, Solid200Copy, 200, pmCopy);
BENCHMARK_CAPTURE(Lines, Solid20Xor, 20, pmXor);
BENCHMARK_CAPTURE(Lines, Solid200Xor, 200, pmXor);

BENCHMARK_MAIN();
