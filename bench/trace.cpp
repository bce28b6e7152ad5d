// Timing of one region trace on a large floor plan: 100 000 lines of rooms 40 x 30 mm (the walls
// shared, a table and two wall stubs in each), with one room in the middle whose floor has 40
// corners. One iteration is what a click of the tracing command costs: every line handed to the
// tracer, the trace around the point inside that room. The tracer's grid beside a scan of the
// whole segment list at each step, which must trace the same polygon.
#include "commands/draw/Pgenerate.h"
#include "engine/ScaleCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct TSeg {
    float X1, Y1, X2, Y2;
};

constexpr int kColumns = 125, kRows = 100; // 8 lines a room: 100 000
constexpr float kRoomW = 40, kRoomH = 30;
constexpr int kSpecialColumn = kColumns / 2, kSpecialRow = kRows / 2;
constexpr float kInsideX = kSpecialColumn * kRoomW + 20, kInsideY = kSpecialRow * kRoomH + 20;

// The special room: an outline inset in its cell, its bottom side with 9 notches (40 corners).
void NotchedRoom(std::vector<TSeg>& segs, float x, float y) {
    const float left = x + 3, right = x + kRoomW - 3, bottom = y + 3, top = y + kRoomH - 3;
    float cx = left, cy = bottom;
    auto to = [&](float nx, float ny) {
        segs.push_back({cx, cy, nx, ny});
        cx = nx, cy = ny;
    };
    for (int k = 0; k < 9; ++k) {
        to(cx + 1.5f, cy);
        to(cx, cy + 3);
        to(cx + 2, cy);
        to(cx, cy - 3);
    }
    to(right, cy);
    to(right, top);
    to(left, top);
    to(left, bottom);
}

const std::vector<TSeg>& Plan() {
    static std::vector<TSeg> segs;
    if (!segs.empty()) return segs;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const float x = c * kRoomW, y = r * kRoomH;
            segs.push_back({x, y, x + kRoomW, y}); // bottom wall
            segs.push_back({x, y, x, y + kRoomH}); // left wall
            if (c == kSpecialColumn && r == kSpecialRow) {
                NotchedRoom(segs, x, y);
                continue;
            }
            // A table (four lines) and two stubs from the walls.
            const float tx = x + 24, ty = y + 6;
            segs.push_back({tx, ty, tx + 8, ty});
            segs.push_back({tx + 8, ty, tx + 8, ty + 6});
            segs.push_back({tx + 8, ty + 6, tx, ty + 6});
            segs.push_back({tx, ty + 6, tx, ty});
            segs.push_back({x, y + 15, x + 10, y + 15});
            segs.push_back({x + 20, y, x + 20, y + 4});
        }
    }
    for (int c = 0; c < kColumns; ++c) // the outer walls at the top and the right
        segs.push_back({c * kRoomW, kRows * kRoomH, (c + 1) * kRoomW, kRows * kRoomH});
    for (int r = 0; r < kRows; ++r)
        segs.push_back({kColumns * kRoomW, r * kRoomH, kColumns * kRoomW, (r + 1) * kRoomH});
    return segs;
}

int TraceOnce(TScaleCanvas& sc, bool grid, std::vector<PolyPoint>* vertices = nullptr) {
    TPolygonGenerator g(sc);
    g.UseGrid = grid;
    for (const TSeg& s : Plan())
        g.AddSegment(s.X1, s.Y1, s.X2, s.Y2);
    if (!g.TraceBoundary(100, kInsideX, kInsideY)) return -1;
    if (vertices) *vertices = g.GetPolygon().Vertices;
    return g.GetPolygon().Count();
}

void Trace(benchmark::State& state) {
    TScaleCanvas sc;
    int count = 0;
    for (auto _ : state)
        count = TraceOnce(sc, state.range(0) != 0);
    state.counters["lines"] = double(Plan().size());
    state.counters["vertices"] = count;
}

} // namespace

BENCHMARK(Trace)->ArgName("grid")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    TScaleCanvas sc;
    std::vector<PolyPoint> a, b;
    const int na = TraceOnce(sc, true, &a), nb = TraceOnce(sc, false, &b);
    bool same = na == nb && a.size() == b.size();
    for (size_t i = 0; same && i < a.size(); ++i)
        same = a[i].x == b[i].x && a[i].y == b[i].y;
    std::printf(
        "%zu lines; the room traced to %d vertices with the grid, %d by the whole list: %s\n",
        Plan().size(), na, nb, same ? "the same polygon" : "DIFFERENT");
    if (!same || na != 40) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
