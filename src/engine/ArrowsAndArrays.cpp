// Geometry kernel: arrow heads, double-line corners and point arrays. Intermediates are carried
// in long double and rounded to float where they are stored in cells.
#include "engine/ArrowsAndArrays.h"

#include "engine/GeometryValues.h"
#include "engine/Intersections.h"

#include <cmath>
#include <utility>

namespace {

using Real = long double;

constexpr Real kTolerance = 1e-6L;

Real Radians(Real degrees) {
    return degrees * static_cast<Real>(kPi) * (1.0L / 180.0L);
}

void SetCell(PolyPoint& cell, Real x, Real y) {
    cell.x = static_cast<float>(x);
    cell.y = static_cast<float>(y);
}

bool TooShort(double x0, double y0, double x1, double y1) {
    return std::fabs(x0 - x1) < kGeometryTolerance && std::fabs(y0 - y1) < kGeometryTolerance;
}

// Offsets of a segment's direction a (radians, taken backwards along the path): side A lies to
// the right of the path, side B to the left.
struct SideOffsets {
    Real ax, ay, bx, by;
};

SideOffsets OffsetsFor(Real angle, double distanceA, double distanceB) {
    const Real s = std::sin(angle), c = std::cos(angle);
    return {-s * distanceA, c * distanceA, s * distanceB, -c * distanceB};
}

TALine OffsetSegment(double x0, double y0, double x1, double y1, Real ox, Real oy) {
    return MakeLine(static_cast<float>(x0 + ox), static_cast<float>(y0 + oy),
                    static_cast<float>(x1 + ox), static_cast<float>(y1 + oy));
}

// One side of a double-line corner: the crossing of the two offset segments, or false when they
// are parallel.
struct CornerSide {
    float cornerX = 0, cornerY = 0;
    Real startX = 0, startY = 0; // offset of P0
    Real endX = 0, endY = 0;     // offset of P2
};

bool ComputeCornerSide(double x0, double y0, double x1, double y1, double x2, double y2, Real o1x,
                       Real o1y, Real o2x, Real o2y, CornerSide& side) {
    const TALine first = OffsetSegment(x0, y0, x1, y1, o1x, o1y);
    const TALine second = OffsetSegment(x1, y1, x2, y2, o2x, o2y);
    if (!LineIntersection(side.cornerX, side.cornerY, first, second)) return false;
    side.startX = x0 + o1x;
    side.startY = y0 + o1y;
    side.endX = x2 + o2x;
    side.endY = y2 + o2y;
    return true;
}

void StoreCornerSide(const CornerSide& side, PolyPoint cells[3]) {
    if (cells[0].x == 0 && cells[0].y == 0)
        SetCell(cells[0], side.startX, side.startY);
    else
        SetCell(cells[0], cells[1].x, cells[1].y);
    SetCell(cells[1], side.cornerX, side.cornerY);
    SetCell(cells[2], side.endX, side.endY);
}

void SwapPoints(PolyPoint& a, PolyPoint& b) {
    std::swap(a.x, b.x);
    std::swap(a.y, b.y);
}

// The exchange sort of the hatch clipping. Kept as it is rather than replaced by std::sort: the
// arrays are short, and the order of cells with equal keys is part of the result.
template <float PolyPoint::*Key> void SortDescending(PolyPoint* cells, int n) {
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            if (cells[i].*Key < cells[j].*Key) SwapPoints(cells[i], cells[j]);
}

} // namespace

int ArrowHeadPoints(PolyPoint cells[3], double tailX, double tailY, double tipX, double tipY,
                    double halfAngle, double length) {
    // Also refuses a NaN half-angle.
    if (!(halfAngle >= 0)) return 0;
    if (TooShort(tailX, tailY, tipX, tipY)) return 0;
    const Real w = std::tan(Radians(halfAngle)) * length;
    const Real phi = std::atan2(static_cast<Real>(tailY) - tipY, static_cast<Real>(tailX) - tipX);
    const Real c = std::cos(phi), s = std::sin(phi);
    SetCell(cells[0], tipX, tipY);
    SetCell(cells[1], tipX + length * c - w * s, tipY + length * s + w * c);
    SetCell(cells[2], tipX + length * c + w * s, tipY + length * s - w * c);
    return 1;
}

int DoubleLineCorner(double x0, double y0, double x1, double y1, double x2, double y2,
                     double distanceA, double distanceB, PolyPoint sideA[3], PolyPoint sideB[3]) {
    if (TooShort(x0, y0, x1, y1) || TooShort(x1, y1, x2, y2)) return 0;
    const SideOffsets o1 = OffsetsFor(
        std::atan2(static_cast<Real>(y0) - y1, static_cast<Real>(x0) - x1), distanceA, distanceB);
    const SideOffsets o2 = OffsetsFor(
        std::atan2(static_cast<Real>(y1) - y2, static_cast<Real>(x1) - x2), distanceA, distanceB);
    // Both sides are computed before either array changes, so a failure leaves both alone.
    CornerSide a, b;
    if (!ComputeCornerSide(x0, y0, x1, y1, x2, y2, o1.ax, o1.ay, o2.ax, o2.ay, a)) return 0;
    if (!ComputeCornerSide(x0, y0, x1, y1, x2, y2, o1.bx, o1.by, o2.bx, o2.by, b)) return 0;
    StoreCornerSide(a, sideA);
    StoreCornerSide(b, sideB);
    return 1;
}

int DoubleLineEnd(double x0, double y0, double x1, double y1, double distanceA, double distanceB,
                  PolyPoint sideA[2], PolyPoint sideB[2]) {
    if (TooShort(x0, y0, x1, y1)) return 0;
    const SideOffsets o = OffsetsFor(
        std::atan2(static_cast<Real>(y0) - y1, static_cast<Real>(x0) - x1), distanceA, distanceB);
    SetCell(sideA[0], x0 + o.ax, y0 + o.ay);
    SetCell(sideA[1], x1 + o.ax, y1 + o.ay);
    SetCell(sideB[0], x0 + o.bx, y0 + o.by);
    SetCell(sideB[1], x1 + o.bx, y1 + o.by);
    return 1;
}

void SortPointsByX(PolyPoint* cells, int n) {
    SortDescending<&PolyPoint::x>(cells, n);
}

void SortPointsByY(PolyPoint* cells, int n) {
    SortDescending<&PolyPoint::y>(cells, n);
}

double PolygonArea(const PolyPoint* cells, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const PolyPoint& p = cells[i];
        const PolyPoint& q = cells[i + 1 < n ? i + 1 : 0];
        sum += (double(p.y) + q.y) * (double(q.x) - p.x);
    }
    return std::fabs(sum) * 0.5;
}

float PolygonPerimeter(const PolyPoint* cells, int n) {
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const PolyPoint& p = cells[i];
        const PolyPoint& q = cells[i + 1 < n ? i + 1 : 0];
        const Real dx = static_cast<Real>(q.x) - p.x, dy = static_cast<Real>(q.y) - p.y;
        sum = static_cast<float>(sum + std::sqrt(dx * dx + dy * dy));
    }
    return std::fabs(sum);
}
