// Region tracing.
#include "commands/draw/Pgenerate.h"

#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/Transforms.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr char kLogName[] = "pgBebug.txt";
constexpr double kFarthest = 3.4028234663852886e38;
constexpr float kStartTurn = 360.1f;
constexpr double kInsideLow = 1e-5, kInsideHigh = 0.99999; // a crossing strictly inside
constexpr float kOnLine = 1e-6f;
constexpr float kPushReach = 1e-5f;
constexpr float kPushParam = 0.1f;
constexpr float kClosed = 0.001f;

bool Within(TFloatPoint a, float x, float y, float reach) {
    return Distance(a.X, a.Y, x, y) <= reach;
}

} // namespace

// --- The grid ------------------------------------------------------------------------------------
// Every segment is listed in each cell that its neighbourhood of `Reach` touches, a reach wider
// than any tolerance of the crossing tests (ends within 1e-6, parameters 1e-6 beyond an end), so
// that two segments the tests let meet always share a cell.

struct TPolygonGenerator::TGrid {
    double X0 = 0, Y0 = 0, Cell = 1;
    int NX = 1, NY = 1;
    std::vector<int> Start; // cell c holds Items[Start[c] .. Start[c + 1])
    std::vector<int> Items;

    static double Reach(const TALine& s) {
        const double extent =
            std::max({std::fabs(s.X1), std::fabs(s.Y1), std::fabs(s.X2), std::fabs(s.Y2)});
        return 1e-3 + 4e-6 * (DistanceD(s.X1, s.Y1, s.X2, s.Y2) + extent);
    }
    int Column(double x) const {
        return std::clamp(static_cast<int>(std::floor((x - X0) / Cell)), 0, NX - 1);
    }
    int Row(double y) const {
        return std::clamp(static_cast<int>(std::floor((y - Y0) / Cell)), 0, NY - 1);
    }
    // Calls visit(cell) for the cells the segment's neighbourhood touches, column by column.
    template <class F> void Cover(const TALine& s, F&& visit) const {
        const double m = Reach(s);
        const double x1 = s.X1, y1 = s.Y1, dx = double(s.X2) - s.X1, dy = double(s.Y2) - s.Y1;
        const int c0 = Column(std::min<double>(s.X1, s.X2) - m);
        const int c1 = Column(std::max<double>(s.X1, s.X2) + m);
        for (int c = c0; c <= c1; ++c) {
            double lo = std::min<double>(s.Y1, s.Y2), hi = std::max<double>(s.Y1, s.Y2);
            if (c0 != c1 && std::fabs(dx) > 0) { // the part of the segment over this column
                const double xa = X0 + c * Cell - m, xb = xa + Cell + 2 * m;
                const double ta = std::clamp((xa - x1) / dx, 0.0, 1.0);
                const double tb = std::clamp((xb - x1) / dx, 0.0, 1.0);
                lo = std::min(y1 + ta * dy, y1 + tb * dy);
                hi = std::max(y1 + ta * dy, y1 + tb * dy);
            }
            const int r1 = Row(hi + m);
            for (int r = Row(lo - m); r <= r1; ++r)
                visit(r * NX + c);
        }
    }
};

void TPolygonGenerator::BuildGrid() {
    grid_ = std::make_unique<TGrid>();
    TGrid& g = *grid_;
    const size_t n = segments.size();
    seen_.assign(n, 0);
    query_ = 0;
    if (n == 0) return;
    double x0 = segments[0].X1, y0 = segments[0].Y1, x1 = x0, y1 = y0, reach = 0;
    for (const TALine& s : segments) {
        x0 = std::min({x0, double(s.X1), double(s.X2)});
        x1 = std::max({x1, double(s.X1), double(s.X2)});
        y0 = std::min({y0, double(s.Y1), double(s.Y2)});
        y1 = std::max({y1, double(s.Y1), double(s.Y2)});
        reach = std::max(reach, TGrid::Reach(s));
    }
    g.X0 = x0 - reach;
    g.Y0 = y0 - reach;
    const double w = x1 - x0 + 2 * reach, h = y1 - y0 + 2 * reach;
    // About one cell per segment, at most 4096 along a side.
    g.Cell = std::max(std::sqrt(w * h / double(n)), std::max(w, h) / 4096);
    g.NX = static_cast<int>(w / g.Cell) + 1;
    g.NY = static_cast<int>(h / g.Cell) + 1;
    std::vector<int> counts(static_cast<size_t>(g.NX) * g.NY + 1, 0);
    for (const TALine& s : segments)
        g.Cover(s, [&](int c) { ++counts[size_t(c) + 1]; });
    for (size_t c = 1; c < counts.size(); ++c)
        counts[c] += counts[c - 1];
    g.Start = counts;
    g.Items.resize(size_t(counts.back()));
    for (size_t i = 0; i < n; ++i)
        g.Cover(segments[i], [&](int c) { g.Items[size_t(counts[size_t(c)]++)] = int(i); });
}

const std::vector<int>& TPolygonGenerator::Near(float x1, float y1, float x2, float y2) {
    near_.clear();
    if (!UseGrid || !grid_) {
        for (int i = 0; i < static_cast<int>(segments.size()); ++i)
            near_.push_back(i);
        return near_;
    }
    if (++query_ == 0) { // the stamps wrapped: start them again
        std::fill(seen_.begin(), seen_.end(), 0u);
        query_ = 1;
    }
    const TGrid& g = *grid_;
    auto take = [&](int i) {
        if (seen_[size_t(i)] == query_) return;
        seen_[size_t(i)] = query_;
        near_.push_back(i);
    };
    g.Cover(MakeLine(x1, y1, x2, y2), [&](int c) {
        for (int k = g.Start[size_t(c)]; k < g.Start[size_t(c) + 1]; ++k)
            take(g.Items[size_t(k)]);
    });
    for (int i : moved_)
        take(i);
    std::sort(near_.begin(), near_.end()); // the list's order decides ties
    return near_;
}

// --- The generator -------------------------------------------------------------------------------

TPolygonGenerator::TPolygonGenerator(TScaleCanvas& sc)
    : polygon(std::make_unique<TAPolygon>()), canvas(sc) {}

TPolygonGenerator::~TPolygonGenerator() {
    ClearSegments();
}

int TPolygonGenerator::AddSegment(float x1, float y1, float x2, float y2) {
    if (!(Distance(x1, y1, x2, y2) >= minLength)) return 1;
    segments.push_back(MakeLine(x1, y1, x2, y2));
    minY = std::min({minY, y1, y2});
    grid_.reset();
    return 0;
}

void TPolygonGenerator::ClearSegments() {
    segments.clear();
    grid_.reset();
    moved_.clear();
    firstSegment = currentSegment = -1;
}

void TPolygonGenerator::Log(const char* format, double a, double b) {
    if (!logging_) return;
    char line[160];
    std::snprintf(line, sizeof line, format, a, b);
    log_ += line;
}

bool TPolygonGenerator::FindFirstSegment(float px, float py) {
    if (!grid_) BuildGrid();
    // The nearest segment crossed by the ray straight down from the point. The ray reaches below
    // the lowest segment, so that a lowest line lying level is met whatever the rounding.
    const float below = minY - 1;
    const TALine ray = MakeLine(px, py, px, below);
    float best = below;
    firstSegment = -1;
    for (int i = 0; i < static_cast<int>(segments.size()); ++i) {
        float x = 0, y = 0;
        if (SegmentIntersection(x, y, ray, segments[size_t(i)]) && y < py && y > best) {
            best = y;
            firstSegment = i;
        }
    }
    if (firstSegment < 0) {
        UserQuestions().ShowMessage(
            QString(), QStringLiteral("範囲エラー!\n最初の線分を検索できませんでした。"),
            TMessageKind::Warning);
        return false;
    }
    currentSegment = firstSegment;
    // Its nearest crossings right and left of the point, else its ends.
    const TALine first = segments[size_t(firstSegment)];
    bool right = false, left = false;
    TFloatPoint r, l;
    for (int i : Near(first.X1, first.Y1, first.X2, first.Y2)) {
        if (i == firstSegment) continue;
        double x = 0, y = 0;
        if (!SegmentIntersectionD(x, y, first, segments[size_t(i)])) continue;
        const float fx = float(x), fy = float(y);
        if (fx > px && (!right || fx < r.X)) right = true, r = {fx, fy};
        if (fx < px && (!left || fx > l.X)) left = true, l = {fx, fy};
    }
    const bool firstEndRight = first.X1 > first.X2;
    if (!right)
        r = firstEndRight ? TFloatPoint{first.X1, first.Y1} : TFloatPoint{first.X2, first.Y2};
    if (!left)
        l = firstEndRight ? TFloatPoint{first.X2, first.Y2} : TFloatPoint{first.X1, first.Y1};
    startPoint = currentPoint = r;
    nextPoint = l;
    polygon->AddVertex(l.X, l.Y);
    return true;
}

// A segment s that crosses the current one strictly inside it with one end on its line: that end
// moves a tenth of s's other part beyond the crossing, so that s passes through.
void TPolygonGenerator::PushThrough(TALine& s) {
    const TALine& cur = segments[size_t(currentSegment)];
    double cx = 0, cy = 0, t = 0;
    if (!SegmentIntersectionParamD(cx, cy, t, cur, s) || !(t > kInsideLow && t < kInsideHigh))
        return;
    auto onLine = [&](float x, float y) {
        float fx = 0, fy = 0;
        PerpendicularFoot(cur, fx, fy, x, y);
        return Distance(fx, fy, x, y) <= kOnLine;
    };
    float* endX = nullptr;
    float* endY = nullptr;
    float otherX = 0, otherY = 0;
    if (onLine(s.X1, s.Y1)) {
        endX = &s.X1, endY = &s.Y1, otherX = s.X2, otherY = s.Y2;
    } else if (onLine(s.X2, s.Y2)) {
        endX = &s.X2, endY = &s.Y2, otherX = s.X1, otherY = s.Y1;
    } else {
        return;
    }
    const float fcx = float(cx), fcy = float(cy);
    RotatePoint(otherX, otherY, fcx, fcy, 180);
    if (!(Distance(fcx, fcy, otherX, otherY) > kPushReach)) return;
    float nx = 0, ny = 0;
    if (!PointAtParam(MakeLine(fcx, fcy, otherX, otherY), nx, ny, kPushParam)) return;
    *endX = nx;
    *endY = ny;
    Log("(cx,cy)= (%g,%g)\n", cx, cy);
    Log("(rx,ry)= (%g,%g)\n", nx, ny);
    const int index = static_cast<int>(&s - segments.data());
    if (std::find(moved_.begin(), moved_.end(), index) == moved_.end()) moved_.push_back(index);
}

bool TPolygonGenerator::TraceStep() {
    Log("(nextPoint.X,nextPoint.Y)= (%g,%g)\n", nextPoint.X, nextPoint.Y);
    Log("(currentPoint.X,currentPoint.Y)= (%g,%g)\n", currentPoint.X, currentPoint.Y);
    const TALine reference = MakeLine(currentPoint.X, currentPoint.Y, nextPoint.X, nextPoint.Y);
    float bestTurn = kStartTurn;
    int chosen = -1;
    TFloatPoint candidate;
    {
        const TALine cur = segments[size_t(currentSegment)];
        for (int i : Near(cur.X1, cur.Y1, cur.X2, cur.Y2)) {
            if (i == currentSegment) continue;
            TALine& s = segments[size_t(i)];
            PushThrough(s);
            double x = 0, y = 0;
            if (!SegmentIntersectionD(x, y, cur, s) ||
                !(DistanceD(x, y, nextPoint.X, nextPoint.Y) <= minLength))
                continue;
            // Of the ends away from the vertex, the one whose way into it turns least.
            for (const bool second : {false, true}) {
                const float ex = second ? s.X2 : s.X1, ey = second ? s.Y2 : s.Y1;
                if (Within(nextPoint, ex, ey, minLength)) continue;
                const float turn = TurnAngle(reference, MakeLine(ex, ey, nextPoint.X, nextPoint.Y));
                if (second) Log("(angle)= (%g)\n", double(turn));
                if (turn < bestTurn) {
                    bestTurn = turn;
                    chosen = i;
                    candidate = {ex, ey};
                }
            }
        }
    }
    if (chosen < 0) { // a dead end: back the way it came
        chosen = currentSegment;
        candidate = currentPoint;
    }
    // The nearest crossing on the way to the candidate is the next vertex.
    const TALine probe = MakeLine(nextPoint.X, nextPoint.Y, candidate.X, candidate.Y);
    double nearest = kFarthest;
    TFloatPoint crossing;
    for (int i : Near(probe.X1, probe.Y1, probe.X2, probe.Y2)) {
        if (i == chosen) continue;
        double x = 0, y = 0;
        if (!SegmentIntersectionD(x, y, probe, segments[size_t(i)])) continue;
        const double d = DistanceD(x, y, nextPoint.X, nextPoint.Y);
        if (d > minLength && d < nearest) {
            nearest = d;
            crossing = {float(x), float(y)};
        }
    }
    currentPoint = nextPoint;
    currentSegment = chosen;
    if (nearest < kFarthest) {
        nextPoint = crossing;
        polygon->AddVertex(crossing.X, crossing.Y);
    } else { // the free end of a dangling segment: walked to, not a vertex
        nextPoint = candidate;
    }
    return true;
}

bool TPolygonGenerator::TraceBoundary(int maxSteps, float px, float py) {
    logging_ = WriteLog;
    log_.clear();
    polygon->ClearVertices();
    bool closed = false;
    if (FindFirstSegment(px, py)) {
        for (int counter = 3; counter <= maxSteps; ++counter) {
            TraceStep();
            if (Within(nextPoint, startPoint.X, startPoint.Y, kClosed)) {
                closed = true;
                break;
            }
        }
    }
    if (logging_) SaveFileBytes(ProgramFolder() + kLogName, log_); // diagnosis: failure ignored
    logging_ = false;
    return closed;
}
