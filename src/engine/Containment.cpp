// Geometry kernel: containment and clipping against an axis-parallel box (never reordered,
// borders inside), the point in polygon test on 1-based point arrays, their bounding box and
// the grid snap.
#include "engine/Containment.h"

#include "engine/Transforms.h"

#include <algorithm>
#include <cmath>

namespace {

using Real = long double;

bool Inside(float x, float y, const TABox& box) {
    return x >= box.X1 && x <= box.X2 && y >= box.Y1 && y <= box.Y2;
}

template <class Corners> bool CornersInside(const Corners& c, const TABox& box) {
    return Inside(c.X1, c.Y1, box) && Inside(c.X2, c.Y2, box) && Inside(c.X3, c.Y3, box) &&
           Inside(c.X4, c.Y4, box);
}

bool Visible(const TABox& box, float x1, float y1, float x2, float y2) {
    TALine clipped;
    return ClipLineToBox(box, MakeLine(x1, y1, x2, y2), clipped);
}

bool InRange(float v, float a, float b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// Whether the four corners all lie beyond one side of the box: then no edge can show and the
// box cannot lie inside them. Most texts of a large drawing are far from a view, and this spares
// them the four clips; a box given the wrong way round takes the full test.
template <class Corners> bool AllBeyondOneSide(const Corners& c, const TABox& box) {
    if (box.X1 > box.X2 || box.Y1 > box.Y2) return false;
    const auto beyond = [&](auto side) {
        return side(c.X1, c.Y1) && side(c.X2, c.Y2) && side(c.X3, c.Y3) && side(c.X4, c.Y4);
    };
    return beyond([&](float x, float) { return x < box.X1; }) ||
           beyond([&](float x, float) { return x > box.X2; }) ||
           beyond([&](float, float y) { return y < box.Y1; }) ||
           beyond([&](float, float y) { return y > box.Y2; });
}

template <class Corners> bool CornersMeet(const Corners& c, const TABox& box) {
    if (AllBeyondOneSide(c, box)) return false;
    if (Visible(box, c.X1, c.Y1, c.X4, c.Y4) || Visible(box, c.X2, c.Y2, c.X3, c.Y3) ||
        Visible(box, c.X1, c.Y1, c.X2, c.Y2) || Visible(box, c.X3, c.Y3, c.X4, c.Y4))
        return true;
    // No edge shows: the box may still lie inside the text.
    return InRange(box.X1, c.X1, c.X3) && InRange(box.Y1, c.Y1, c.Y3) &&
           InRange(box.X2, c.X1, c.X3) && InRange(box.Y2, c.Y1, c.Y3);
}

// The coordinates of the two test points of ArcInsideBox that a pair of quadrants replaces by
// the circle's extremes.
enum ArcExtreme : unsigned {
    kStartLeft = 1,   // S.x = X - R
    kStartRight = 2,  // S.x = X + R
    kStartBottom = 4, // S.y = Y - R
    kEndLeft = 8,     // E.x = X - R
    kEndRight = 16,   // E.x = X + R
    kEndTop = 32,     // E.y = Y + R
};

// [start quadrant - 1][end quadrant - 1] for different quadrants.
constexpr unsigned kArcExtremes[4][4] = {
    {0, kEndTop, kStartLeft | kEndTop, kStartLeft | kStartBottom | kEndTop},
    {kStartLeft | kEndRight | kStartBottom, 0, kEndLeft, kStartLeft | kStartBottom},
    {kEndRight | kStartBottom, kEndRight | kStartBottom | kEndTop, 0, kStartBottom},
    {kEndRight, kEndRight | kEndTop, kStartRight | kEndLeft | kEndTop, 0},
};

int Quadrant(Real angle) {
    const int q = static_cast<int>(std::floor(angle / 90 + 1));
    return q > 4 ? 1 : q; // an angle rounded up to 360 is a direction of 0 degrees
}

} // namespace

bool PointInBox(const TAPoint& point, const TABox& box) {
    return Inside(point.X, point.Y, box);
}

int LineEndsInBox(const TALine& line, const TABox& box) {
    return (Inside(line.X1, line.Y1, box) ? 1 : 0) + (Inside(line.X2, line.Y2, box) ? 2 : 0);
}

bool TextInsideBox(const TQuad& corners, const TABox& box) {
    return CornersInside(corners, box);
}
bool TextInsideBox(const TAText& text, const TABox& box) {
    return CornersInside(text, box);
}

bool CircleInsideBox(const TAArc& arc, const TABox& box) {
    const Real x = arc.X, y = arc.Y, r = arc.R;
    return x - r >= box.X1 && x - r <= box.X2 && x + r >= box.X1 && x + r <= box.X2 &&
           y - r >= box.Y1 && y - r <= box.Y2 && y + r >= box.Y1 && y + r <= box.Y2;
}

bool ArcInsideBox(const TAArc& arc, const TABox& box) {
    const Real start = static_cast<Real>(arc.SA) + arc.TA;
    const Real end = static_cast<Real>(arc.EA) + arc.TA;
    if (!std::isfinite(start) || !std::isfinite(end)) return false;
    Real s = std::fmod(start, Real(360)), e = std::fmod(end, Real(360));
    if (s == 0 && e == 0) return CircleInsideBox(arc, box); // full turn, no tilt
    if (s < 0) s += 360;
    if (e < 0) e += 360;
    const int qs = Quadrant(s), qe = Quadrant(e);

    const Real x = arc.X, y = arc.Y, r = arc.R;
    const Real startRad = start * kPi * (1.0L / 180), endRad = end * kPi * (1.0L / 180);
    TALine test = MakeLine(static_cast<float>(x + r * std::cos(startRad)),
                           static_cast<float>(y + r * arc.Flatness * std::sin(startRad)),
                           static_cast<float>(x + r * std::cos(endRad)),
                           static_cast<float>(y + r * arc.Flatness * std::sin(endRad)));
    unsigned extremes = kArcExtremes[qs - 1][qe - 1];
    if (qs == qe && s >= e) extremes = kStartLeft | kStartBottom | kEndRight | kEndTop;
    const float left = x - r, right = x + r, bottom = y - r, top = y + r;
    if (extremes & kStartLeft) test.X1 = left;
    if (extremes & kStartRight) test.X1 = right;
    if (extremes & kStartBottom) test.Y1 = bottom;
    if (extremes & kEndLeft) test.X2 = left;
    if (extremes & kEndRight) test.X2 = right;
    if (extremes & kEndTop) test.Y2 = top;
    return LineEndsInBox(test, box) == 3;
}

bool LineMayMeetBox(const TALine& line, const TABox& box) {
    return (OutCode(box, line.X1, line.Y1) & OutCode(box, line.X2, line.Y2)) == 0;
}

bool ArcMeetsBox(const TAArc& arc, const TABox& box) {
    const Real x = arc.X, y = arc.Y, r = arc.R;
    const float probes[6][2] = {
        {static_cast<float>(x + r), arc.Y},
        {static_cast<float>(x - r), arc.Y},
        {arc.X, static_cast<float>(y + r)},
        {arc.X, static_cast<float>(y - r)},
        {arc.SX, arc.SY},
        {arc.EX, arc.EY},
    };
    for (const auto& p : probes)
        if (Inside(p[0], p[1], box)) return true;
    const float corners[4][2] = {
        {box.X1, box.Y1}, {box.X2, box.Y1}, {box.X2, box.Y2}, {box.X1, box.Y2}};
    for (const auto& c : corners)
        if (Distance(arc.X, arc.Y, c[0], c[1]) <= arc.R) return true;
    return false;
}

bool ImageMeetsBox(const TAGazou& image, const TABox& box) {
    const float x1 = image.X1, y1 = image.Y1, x2 = image.X2, y2 = image.Y2;
    const TALine edges[4] = {MakeLine(x1, y1, x1, y2), MakeLine(x1, y2, x2, y2),
                             MakeLine(x2, y2, x2, y1), MakeLine(x2, y1, x1, y1)};
    for (const TALine& edge : edges)
        if (LineMayMeetBox(edge, box)) return true;
    return InRange(box.X1, x1, x2) && InRange(box.Y1, y1, y2) && InRange(box.X2, x1, x2) &&
           InRange(box.Y2, y1, y2);
}

bool TextMeetsBox(const TQuad& corners, const TABox& box) {
    return CornersMeet(corners, box);
}
bool TextMeetsBox(const TAText& text, const TABox& box) {
    return CornersMeet(text, box);
}

int OutCode(const TABox& box, float x, float y) {
    int code = 0;
    if (x < box.X1) code = 1;
    if (x > box.X2) code = 2; // replaces the 1 for a box given the wrong way round
    if (y < box.Y1) code += 4;
    if (y > box.Y2) code += 8;
    return code;
}

bool ClipLineToBox(const TABox& box, const TALine& line, TALine& out) {
    float x1 = line.X1, y1 = line.Y1, x2 = line.X2, y2 = line.Y2;
    // A NaN end has out-code 0 and would pass as inside: a segment that is not finite has no
    // visible part.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    int c1 = OutCode(box, x1, y1), c2 = OutCode(box, x2, y2);
    // Each round moves one end onto a box edge; rounding near a corner can make the ends trade
    // codes back and forth, so the rounds are capped and the nearly clipped segment kept.
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        if (c1 == 0 && c2 == 0) break;
        if ((c1 & c2) != 0) return false;
        const int c = c1 != 0 ? c1 : c2;
        float x = c == c1 ? x1 : x2, y = c == c1 ? y1 : y2;
        if (x1 != x2) {
            const Real dy = static_cast<Real>(y2) - y1, dx = static_cast<Real>(x2) - x1;
            if (c & 1) {
                x = box.X1;
                y = static_cast<float>(y1 + dy * (static_cast<Real>(box.X1) - x1) / dx);
            }
            if (c & 2) {
                x = box.X2;
                y = static_cast<float>(y1 + dy * (static_cast<Real>(box.X2) - x1) / dx);
            }
        } else { // vertical
            if (y2 < box.Y1)
                y = box.Y1;
            else if (y2 > box.Y2)
                y = box.Y2;
            if (y1 < box.Y1)
                y = box.Y1;
            else if (y1 > box.Y2)
                y = box.Y2;
            x = x1;
        }
        if (y1 != y2) {
            const Real dx = static_cast<Real>(x2) - x1, dy = static_cast<Real>(y2) - y1;
            if (c & 4) {
                x = static_cast<float>(x1 + dx * (static_cast<Real>(box.Y1) - y1) / dy);
                y = box.Y1;
            }
            if (c & 8) {
                x = static_cast<float>(x1 + dx * (static_cast<Real>(box.Y2) - y1) / dy);
                y = box.Y2;
            }
        } else { // horizontal
            if (x2 < box.X1)
                x = box.X1;
            else if (x2 > box.X2)
                x = box.X2;
            if (x1 < box.X1)
                x = box.X1;
            else if (x1 > box.X2)
                x = box.X2;
            y = y1;
        }
        if (c == c1) {
            x1 = x;
            y1 = y;
            c1 = OutCode(box, x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = OutCode(box, x2, y2);
        }
    }
    out.X1 = x1;
    out.Y1 = y1;
    out.X2 = x2;
    out.Y2 = y2;
    return true;
}

int Ccw(PolyPoint p0, PolyPoint p1, PolyPoint p2) {
    const double d1x = static_cast<double>(p1.x) - p0.x, d1y = static_cast<double>(p1.y) - p0.y;
    const double d2x = static_cast<double>(p2.x) - p0.x, d2y = static_cast<double>(p2.y) - p0.y;
    if (d1x * d2y > d1y * d2x) return 1;
    if (d1x * d2y < d1y * d2x) return -1;
    if (d1x * d2x < 0 || d1y * d2y < 0) return -1;               // p2 behind p0
    if (d1x * d1x + d1y * d1y < d2x * d2x + d2y * d2y) return 1; // p2 beyond p1
    return 0;                                                    // p2 between p0 and p1
}

bool SegmentsIntersect(PolyPoint a1, PolyPoint a2, PolyPoint b1, PolyPoint b2) {
    return Ccw(a1, a2, b1) * Ccw(a1, a2, b2) <= 0 && Ccw(b1, b2, a1) * Ccw(b1, b2, a2) <= 0;
}

int PointInPolygon(PolyPoint* vertices, int n, PolyPoint point) {
    if (n < 1) return 0;
    vertices[0] = vertices[n];
    vertices[n + 1] = vertices[1];
    // Ray casting to the right of the point. An edge counts when its ends lie on different
    // sides of the ray's line, a vertex on the line counting as above it: a ray through a
    // vertex then crosses exactly when the outline passes through it, where skipping such
    // vertices and joining their neighbours misses a corner that juts past the point.
    const double px = point.x, py = point.y;
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        const PolyPoint a = vertices[i - 1], b = vertices[i];
        if ((a.y >= py) == (b.y >= py)) continue;
        if (a.x < px && b.x < px) continue;
        const double x =
            a.x + (py - a.y) * (static_cast<double>(b.x) - a.x) / (static_cast<double>(b.y) - a.y);
        if (x >= px) ++count; // a point on a right-hand edge counts as inside
    }
    return count & 1;
}

bool PointsBoundingBox(const PolyPoint* vertices, int n, TABox& box) {
    if (n < 1) return false;
    float minX = vertices[1].x, maxX = minX, minY = vertices[1].y, maxY = minY;
    for (int i = 2; i <= n; ++i) {
        minX = std::min(minX, vertices[i].x);
        maxX = std::max(maxX, vertices[i].x);
        minY = std::min(minY, vertices[i].y);
        maxY = std::max(maxY, vertices[i].y);
    }
    if (!(Distance(minX, minY, maxX, maxY) >= kGeometryTolerance)) return false;
    box.X1 = minX;
    box.Y1 = minY;
    box.X2 = maxX;
    box.Y2 = maxY;
    return true;
}

double RoundHalfDown(int n, double x) {
    const double k = -std::pow(10.0, n);
    if (k == 0) return 0;
    // floor gives an integral value already; converting it to an integer type first would
    // only add an overflow for large x.
    if (!std::isfinite(x)) return x;
    return std::floor(x * k + 0.5) / k;
}

bool SnapToGrid(double& x, double& y, double tolerance, double x0, double y0, double sx,
                double sy) {
    if (!(sx > kGeometryTolerance) || !(sy > kGeometryTolerance)) return false;
    const double ox = std::fmod(x0, sx), oy = std::fmod(y0, sy);
    const double gx = RoundHalfDown(0, (x - ox) / sx) * sx + ox;
    const double gy = RoundHalfDown(0, (y - oy) / sy) * sy + oy;
    if (!(DistanceD(x, y, gx, gy) <= tolerance)) return false;
    x = gx;
    y = gy;
    return true;
}
