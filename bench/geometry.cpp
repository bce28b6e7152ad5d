// Timings of the geometry kernel's hot functions: segment-segment, line-arc and ellipse-ellipse
// intersections, and the point-in-polygon test on a large outline. Inputs are drawn once from a
// fixed seed so that runs compare; each iteration takes the next case of the table.
#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kCases = 1024; // a power of two: the case index is masked

std::mt19937& Random() {
    static std::mt19937 generator(20240607);
    return generator;
}

float Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(Random());
}

TAArc RandomArc(float maxRadius, bool ellipse) {
    TAArc arc = MakeArc(Uniform(-maxRadius / 2, maxRadius / 2),
                        Uniform(-maxRadius / 2, maxRadius / 2), Uniform(maxRadius / 10, maxRadius),
                        ellipse ? Uniform(0.3f, 0.9f) : 1.0f, ellipse ? Uniform(0, 180) : 0.0f);
    arc.SA = 0;
    arc.EA = 360;
    return arc;
}

void SegmentSegment(benchmark::State& state) {
    struct Pair {
        TALine a, b;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < kCases; ++i)
        pairs.push_back({MakeLine(Uniform(-500, 500), Uniform(-500, 500), Uniform(-500, 500),
                                  Uniform(-500, 500)),
                         MakeLine(Uniform(-500, 500), Uniform(-500, 500), Uniform(-500, 500),
                                  Uniform(-500, 500))});
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kCases - 1)];
        float x = 0, y = 0;
        hits += SegmentIntersection(x, y, p.a, p.b);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(SegmentSegment);

// Lines through the arc's neighbourhood, against circles and tilted ellipses of radii up to the
// argument (mm).
void LineArc(benchmark::State& state) {
    const float maxRadius = static_cast<float>(state.range(0));
    const bool ellipse = state.range(1) != 0;
    struct Pair {
        TALine line;
        TAArc arc;
        float refX, refY;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < kCases; ++i) {
        const TAArc arc = RandomArc(maxRadius, ellipse);
        const float spread = arc.R * 1.2f;
        pairs.push_back(
            {MakeLine(arc.X + Uniform(-spread, spread), arc.Y + Uniform(-spread, spread),
                      arc.X + Uniform(-spread, spread), arc.Y + Uniform(-spread, spread)),
             arc, arc.X + Uniform(-spread, spread), arc.Y + Uniform(-spread, spread)});
    }
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kCases - 1)];
        float x = p.refX, y = p.refY;
        hits += LineArcIntersection(x, y, p.line, p.arc);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(LineArc)->ArgNames({"maxR", "ellipse"})->ArgsProduct({{10, 100, 1000}, {0, 1}});

// Two overlapping tilted ellipses. With a tolerance larger than the drawing the scan stops at
// the first crossing (the snap's usual case); with a reference point far away it walks the
// whole outline of the second ellipse and fails (the worst case).
void EllipseEllipse(benchmark::State& state) {
    const float maxRadius = static_cast<float>(state.range(0));
    const bool fullScan = state.range(1) != 0;
    struct Pair {
        TAArc e1, e2;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < kCases; ++i)
        pairs.push_back({RandomArc(maxRadius, true), RandomArc(maxRadius, true)});
    const double tolerance = fullScan ? 1e-3 : 1e9;
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Pair& p = pairs[i++ & (kCases - 1)];
        float x = fullScan ? 1e7f : p.e1.X, y = fullScan ? 1e7f : p.e1.Y;
        hits += EllipseIntersection(x, y, p.e1, p.e2, tolerance);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.counters["hit rate"] = double(hits) / double(state.iterations());
}
BENCHMARK(EllipseEllipse)
    ->ArgNames({"maxR", "fullScan"})
    ->ArgsProduct({{10, 100, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A star-shaped outline of n vertices (cells 1..n, with room for the two closing copies) and
// query points spread over its bounding box.
void PointInPolygonN(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<PolyPoint> cells(static_cast<std::size_t>(n) + 2);
    for (int k = 1; k <= n; ++k) {
        const double angle = 2 * kPi * k / n;
        const float radius = Uniform(300, 500);
        MakeVertex(cells[k], static_cast<float>(radius * std::cos(angle)),
                   static_cast<float>(radius * std::sin(angle)));
    }
    std::vector<PolyPoint> points(kCases);
    for (PolyPoint& p : points)
        MakeVertex(p, Uniform(-500, 500), Uniform(-500, 500));
    std::size_t i = 0, inside = 0;
    for (auto _ : state)
        inside += PointInPolygon(cells.data(), n, points[i++ & (kCases - 1)]);
    state.counters["inside rate"] = double(inside) / double(state.iterations());
}
BENCHMARK(PointInPolygonN)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
