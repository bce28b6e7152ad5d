// Geometry kernel: intersections of lines, segments, circles and ellipses, and the test whether
// a point lies near an arc's curve. Tolerances are absolute (1e-6 unless stated); no function
// writes its outputs unless it finds a point.
#include "engine/Intersections.h"

#include "engine/GeometryValues.h"
#include "engine/Transforms.h"

#include <algorithm>
#include <cmath>

namespace {

using Real = long double;

constexpr Real kTwoPi = 2 * static_cast<Real>(kPi);

Real DegToRad(Real degrees) {
    return degrees * kPi * (1.0L / 180);
}

// The lower parameter bound has the tolerance, the upper one of the float variant none.
constexpr Real kParamLow = -1e-6L;
constexpr double kParamHighD = 1.000001;

bool LineIntersectionParam(float& x, float& y, float& t, const TALine& a, const TALine& b) {
    const Real dax = static_cast<Real>(a.X2) - a.X1, day = static_cast<Real>(a.Y2) - a.Y1;
    const Real dbx = static_cast<Real>(b.X2) - b.X1, dby = static_cast<Real>(b.Y2) - b.Y1;
    const float den = dbx * day - dby * dax;
    const float num =
        dbx * (static_cast<Real>(b.Y1) - a.Y1) - dby * (static_cast<Real>(b.X1) - a.X1);
    if (!(std::fabs(den) >= kGeometryTolerance)) return false; // parallel, absolute test
    const float param = static_cast<Real>(num) / den;
    x = static_cast<float>(a.X1 + param * dax);
    y = static_cast<float>(a.Y1 + param * day);
    t = param;
    return true;
}

bool InParamRange(Real v, Real high) {
    return v >= kParamLow && v <= high;
}

bool Coincide(double x1, double y1, double x2, double y2) {
    return DistanceD(x1, y1, x2, y2) < kGeometryTolerance;
}

// The general crossing of two segments in doubles; t is the parameter along a.
bool SegmentCrossingD(double& x, double& y, double& t, const TALine& a, const TALine& b) {
    const double dax = static_cast<double>(a.X2) - a.X1, day = static_cast<double>(a.Y2) - a.Y1;
    const double dbx = static_cast<double>(b.X2) - b.X1, dby = static_cast<double>(b.Y2) - b.Y1;
    const double c = dax * dby - day * dbx;
    if (!(std::fabs(c) >= kGeometryTolerance)) return false;
    const double ox = static_cast<double>(a.X1) - b.X1, oy = static_cast<double>(a.Y1) - b.Y1;
    const double s = (dax * oy - day * ox) / c;
    if (!InParamRange(s, kParamHighD)) return false;
    const double param = (dbx * oy - dby * ox) / c;
    if (!InParamRange(param, kParamHighD)) return false;
    x = a.X1 + param * dax;
    y = a.Y1 + param * day;
    t = param;
    return true;
}

// Coincident ends, in this order: a's ends against b.1, then against b.2. Writes the end of b
// and which one it is (0 for b.1, 1 for b.2).
bool CoincidentEndD(double& x, double& y, double& which, const TALine& a, const TALine& b) {
    if (Coincide(a.X1, a.Y1, b.X1, b.Y1) || Coincide(a.X2, a.Y2, b.X1, b.Y1)) {
        x = b.X1;
        y = b.Y1;
        which = 0;
        return true;
    }
    if (Coincide(a.X1, a.Y1, b.X2, b.Y2) || Coincide(a.X2, a.Y2, b.X2, b.Y2)) {
        x = b.X2;
        y = b.Y2;
        which = 1;
        return true;
    }
    return false;
}

// A segment in the frame of an arc: turned by minus the tilt about the centre for an ellipse.
struct LocalLine {
    float x1, y1, x2, y2;
};

LocalLine ToArcFrame(const TALine& line, const TAArc& arc) {
    LocalLine l{line.X1, line.Y1, line.X2, line.Y2};
    if (arc.Flatness != 1 && arc.TA != 0) {
        RotatePoint(l.x1, l.y1, arc.X, arc.Y, -static_cast<double>(arc.TA));
        RotatePoint(l.x2, l.y2, arc.X, arc.Y, -static_cast<double>(arc.TA));
    }
    return l;
}

// The common terms of a line against a circle: direction d, its squared length s, the
// discriminant and the projection of the centre.
struct CircleTerms {
    Real dx, dy, s;
    float disc;
    Real dot;
};

CircleTerms CircleTermsOf(const LocalLine& l, const TAArc& arc) {
    CircleTerms c{};
    c.dx = static_cast<Real>(l.x2) - l.x1;
    c.dy = static_cast<Real>(l.y2) - l.y1;
    c.s = c.dx * c.dx + c.dy * c.dy;
    const Real ex = static_cast<Real>(arc.X) - l.x1, ey = static_cast<Real>(arc.Y) - l.y1;
    const float cr = c.dx * ey - c.dy * ex;
    c.disc = static_cast<Real>(arc.R) * arc.R * c.s - static_cast<Real>(cr) * cr;
    c.dot = c.dx * ex + c.dy * ey;
    return c;
}

Real SquaredDistance(Real x1, Real y1, Real x2, Real y2) {
    return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}

} // namespace

bool LineIntersection(float& x, float& y, const TALine& a, const TALine& b) {
    float t = 0;
    return LineIntersectionParam(x, y, t, a, b);
}

bool LineIntersectionWithParam(float& x, float& y, float& t, const TALine& a, const TALine& b) {
    return LineIntersectionParam(x, y, t, a, b);
}

bool SegmentIntersection(float& x, float& y, const TALine& a, const TALine& b) {
    const Real dax = static_cast<Real>(a.X2) - a.X1, day = static_cast<Real>(a.Y2) - a.Y1;
    const Real dbx = static_cast<Real>(b.X2) - b.X1, dby = static_cast<Real>(b.Y2) - b.Y1;
    const float c = dax * dby - day * dbx;
    if (!(std::fabs(c) >= kGeometryTolerance)) return false;
    const Real ox = static_cast<Real>(a.X1) - b.X1, oy = static_cast<Real>(a.Y1) - b.Y1;
    const Real s = (dax * oy - day * ox) / c; // along b
    if (!InParamRange(s, 1)) return false;
    const Real t = (dbx * oy - dby * ox) / c; // along a
    if (!InParamRange(t, 1)) return false;
    x = static_cast<float>(a.X1 + t * dax);
    y = static_cast<float>(a.Y1 + t * day);
    return true;
}

bool SegmentIntersectionD(double& x, double& y, const TALine& a, const TALine& b) {
    double t = 0;
    if (CoincidentEndD(x, y, t, a, b)) return true;
    return SegmentCrossingD(x, y, t, a, b);
}

bool SegmentIntersectionParamD(double& x, double& y, double& t, const TALine& a, const TALine& b) {
    if (CoincidentEndD(x, y, t, a, b)) return true;
    return SegmentCrossingD(x, y, t, a, b);
}

bool LineArcIntersection(float& x, float& y, const TALine& line, const TAArc& arc) {
    const bool turned = arc.Flatness != 1 && arc.TA != 0;
    const LocalLine l = ToArcFrame(line, arc);
    float rx = x, ry = y;
    if (turned) RotatePoint(rx, ry, arc.X, arc.Y, -static_cast<double>(arc.TA));
    const Real dx = static_cast<Real>(l.x2) - l.x1, dy = static_cast<Real>(l.y2) - l.y1;
    if (dx * dx + dy * dy == 0) return false;

    if (arc.Flatness == 1) {
        const CircleTerms c = CircleTermsOf(l, arc);
        if (!(c.disc >= -kGeometryTolerance)) return false;
        if (c.disc < kGeometryTolerance) { // touching: the foot of the centre
            x = static_cast<float>(l.x1 + (c.dot / c.s) * c.dx);
            y = static_cast<float>(l.y1 + (c.dot / c.s) * c.dy);
            return true;
        }
        const Real root = std::sqrt(static_cast<Real>(c.disc));
        const Real x1 = l.x1 + ((c.dot + root) / c.s) * c.dx;
        const Real y1 = l.y1 + ((c.dot + root) / c.s) * c.dy;
        const Real x2 = l.x1 + ((c.dot - root) / c.s) * c.dx;
        const Real y2 = l.y1 + ((c.dot - root) / c.s) * c.dy;
        const bool first = SquaredDistance(x1, y1, rx, ry) < SquaredDistance(x2, y2, rx, ry);
        x = static_cast<float>(first ? x1 : x2);
        y = static_cast<float>(first ? y1 : y2);
        return true;
    }

    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const double a = arc.R;
    const double b = static_cast<double>(arc.R) * arc.Flatness;
    // A line that only touches the ellipse gives no point.
    if (LineEllipseIntersections(a, b, arc.X, arc.Y, l.x1, l.y1, l.x2, l.y2, x1, y1, x2, y2) != 2)
        return false;
    const bool first = SquaredDistance(x1, y1, rx, ry) <= SquaredDistance(x2, y2, rx, ry);
    float px = static_cast<float>(first ? x1 : x2);
    float py = static_cast<float>(first ? y1 : y2);
    if (turned) RotatePoint(px, py, arc.X, arc.Y, arc.TA);
    x = px;
    y = py;
    return true;
}

int LineEllipseIntersections(double a, double b, double cx, double cy, double x1, double y1,
                             double x2, double y2, double& ox1, double& oy1, double& ox2,
                             double& oy2) {
    const double la = y1 - y2, lb = x2 - x1, lc = x1 * y2 - x2 * y1; // la.x + lb.y + lc = 0
    const double p = la * a, q = lb * b, s = la * cx + lb * cy + lc;
    const double reach = p * p + q * q;
    if (!(s * s <= reach)) return 0; // also for non-finite input
    const double theta0 = std::atan2(q, p);
    const double delta = std::atan2(std::sqrt(reach - s * s), -s);
    ox1 = cx + a * std::cos(theta0 + delta);
    oy1 = cy + b * std::sin(theta0 + delta);
    ox2 = cx + a * std::cos(theta0 - delta);
    oy2 = cy + b * std::sin(theta0 - delta);
    return s * s == reach ? 1 : 2;
}

int LineCircleIntersections(float& x1, float& y1, float& x2, float& y2, const TALine& line,
                            const TAArc& arc) {
    const LocalLine l = ToArcFrame(line, arc);
    const CircleTerms c = CircleTermsOf(l, arc);
    if (c.s == 0 || arc.Flatness != 1) return 0;
    if (!(c.disc >= -kGeometryTolerance)) return 0;
    if (c.disc < kGeometryTolerance) {
        x1 = static_cast<float>(l.x1 + (c.dot / c.s) * c.dx);
        y1 = static_cast<float>(l.y1 + (c.dot / c.s) * c.dy);
        return 1;
    }
    const Real root = std::sqrt(static_cast<Real>(c.disc));
    const Real t1 = (c.dot + root) / c.s; // P1, the larger parameter
    const Real t2 = (c.dot - root) / c.s; // P2
    const Real r = std::fabs(static_cast<Real>(arc.R));
    const bool inside1 = std::sqrt(SquaredDistance(l.x1, l.y1, arc.X, arc.Y)) < r;
    const bool inside2 = std::sqrt(SquaredDistance(l.x2, l.y2, arc.X, arc.Y)) < r;
    if (inside1 && inside2) return 0;
    if (inside1 != inside2) {
        // One end inside: the crossing on the segment is ahead of end 1 when end 1 is the one
        // inside (the larger parameter), else between end 1 and end 2 (the smaller).
        const Real t = inside1 ? t1 : t2;
        x1 = static_cast<float>(l.x1 + t * c.dx);
        y1 = static_cast<float>(l.y1 + t * c.dy);
        return 1;
    }
    x1 = static_cast<float>(l.x1 + t1 * c.dx);
    y1 = static_cast<float>(l.y1 + t1 * c.dy);
    x2 = static_cast<float>(l.x1 + t2 * c.dx);
    y2 = static_cast<float>(l.y1 + t2 * c.dy);
    return 2;
}

bool CircleIntersection(float& x, float& y, const TAArc& a, const TAArc& b) {
    if (a.R == 0 || b.R == 0) return false;
    const float dx = static_cast<Real>(b.X) - a.X;
    const float dy = static_cast<Real>(b.Y) - a.Y;
    const Real d = std::sqrt(static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy);
    if (!(d >= kGeometryTolerance)) return false;
    const Real ra = a.R, rb = b.R;
    const float k = ra * ra - rb * rb + d * d;
    const float m = (2 * ra * d) * (2 * ra * d) - static_cast<Real>(k) * k;
    const Real ratio = k / (2 * ra * d);
    if (!(ratio >= -1 && ratio <= 1)) return false;
    if (!(m >= -kGeometryTolerance)) return false;
    const Real w = m > 0 ? std::sqrt(static_cast<Real>(m)) : 0; // slightly negative: touching
    const Real n = 2 * (static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy);
    const Real x1 = a.X + (dx * static_cast<Real>(k) - dy * w) / n;
    const Real y1 = a.Y + (dx * w + dy * static_cast<Real>(k)) / n;
    const Real x2 = a.X + (dx * static_cast<Real>(k) + dy * w) / n;
    const Real y2 = a.Y + (dy * static_cast<Real>(k) - dx * w) / n;
    const bool first = SquaredDistance(x1, y1, x, y) < SquaredDistance(x2, y2, x, y);
    x = static_cast<float>(first ? x1 : x2);
    y = static_cast<float>(first ? y1 : y2);
    return true;
}

namespace {

// The terms of an ellipse that a scan evaluates thousands of times, computed once.
struct EllipseFrame {
    double cx, cy;
    double cosTilt, sinTilt;
    double rx, ry; // semi-axes
};

EllipseFrame FrameOf(const TAArc& e) {
    const double t = e.TA * kPi * (1.0 / 180);
    return {e.X, e.Y, std::cos(t), std::sin(t), e.R, static_cast<double>(e.R) * e.Flatness};
}

double ValueIn(const EllipseFrame& f, double u, double v) {
    const double p = u * f.cosTilt + v * f.sinTilt;
    const double q = -u * f.sinTilt + v * f.cosTilt;
    return (q + f.ry) * (q - f.ry) * f.rx * f.rx / (f.ry * f.ry) + p * p;
}

// e2's point at the scan angle, relative to e1's centre.
void ScanPoint(const EllipseFrame& f1, const EllipseFrame& f2, float angle, double& u, double& v) {
    const double ox = f2.rx * std::sin(static_cast<double>(angle));
    const double oy = f2.ry * std::cos(static_cast<double>(angle));
    u = f2.cx + ox * f2.cosTilt - oy * f2.sinTilt - f1.cx;
    v = f2.cy + ox * f2.sinTilt + oy * f2.cosTilt - f1.cy;
}

// A scan of more steps than this (an outline longer than about 260 m) takes longer steps, so
// that a huge radius can never stall the caller.
constexpr double kMaxScanSteps = 1 << 18;
constexpr int kHalvings = 45;
constexpr double kScanEnd = 6.3;

} // namespace

double EllipseValue(double u, double v, const TAArc& e) {
    return ValueIn(FrameOf(e), u, v);
}

double EllipseScanPointX(float angle, const TAArc& e1, const TAArc& e2) {
    double u = 0, v = 0;
    ScanPoint(FrameOf(e1), FrameOf(e2), angle, u, v);
    return u;
}

double EllipseScanPointY(float angle, const TAArc& e1, const TAArc& e2) {
    double u = 0, v = 0;
    ScanPoint(FrameOf(e1), FrameOf(e2), angle, u, v);
    return v;
}

bool EllipseIntersection(float& x, float& y, const TAArc& e1, const TAArc& e2, double tolerance) {
    const double r2 = std::fabs(static_cast<double>(e2.R));
    if (!(r2 > 0) || !std::isfinite(r2)) return false;
    const EllipseFrame f1 = FrameOf(e1);
    const EllipseFrame f2 = FrameOf(e2);
    const auto value = [&](double a) {
        double u = 0, v = 0;
        ScanPoint(f1, f2, static_cast<float>(a), u, v);
        return ValueIn(f1, u, v);
    };
    // About 1 mm of e2's outline per step; the magnitude of the radius keeps the scan running
    // forwards for a radius stored negative.
    const double step = std::max(1 / r2, kScanEnd / kMaxScanSteps);
    double a = -1.1 * step;
    double prev2 = 0, prev = 0, cur = 0;
    while (a <= kScanEnd) {
        prev2 = prev;
        prev = cur;
        const bool rising = prev > prev2;
        cur = value(a);
        if (a > 0) {
            // prev is an extremum nearer to 0 than its neighbours: find out whether it touches.
            if (prev * cur >= 0 && (cur > prev) != rising &&
                std::fabs(prev2 + cur) > std::fabs(2 * prev)) {
                double lo = a - 2 * step, hi = a;
                double fLo = prev2, fHi = cur, m = a, fm = cur;
                const bool minimum = cur > prev || prev2 > prev;
                for (int i = 0; i < kHalvings; ++i) {
                    m = (lo + hi) / 2;
                    fm = value(m);
                    const bool moveHi = minimum ? fLo < fHi : fHi < fLo;
                    if (moveHi) {
                        hi = m;
                        fHi = fm;
                    } else {
                        lo = m;
                        fLo = fm;
                    }
                }
                if (prev * fm <= 0) {
                    a = m;
                    cur = fm;
                }
            }
            if (prev * cur <= 0) { // a sign change: bisect to the root
                double hi = a, lo = a - step, m = a;
                double fLo = value(lo);
                for (int i = 0; i < kHalvings; ++i) {
                    m = (lo + hi) / 2;
                    const double fm = value(m);
                    if (fm == 0) break;
                    if (fLo * fm > 0) {
                        lo = m;
                        fLo = fm;
                    } else {
                        hi = m;
                    }
                }
                double u = 0, v = 0;
                ScanPoint(f1, f2, static_cast<float>(m), u, v);
                const double cx = f1.cx + u, cy = f1.cy + v;
                if (DistanceD(cx, cy, x, y) <= tolerance) {
                    x = static_cast<float>(cx);
                    y = static_cast<float>(cy);
                    return true;
                }
            }
        }
        a += step;
    }
    return false;
}

namespace {

bool PointNearEllipse(float px, float py, const TAArc& arc, float tolerance) {
    Real start = DegToRad(arc.SA), end = DegToRad(arc.EA);
    const Real tilt = DegToRad(arc.TA);
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(tilt)) return false;
    // Whole turns are taken off in one go beyond a few turns; below that the turns are stepped
    // as always, so ordinary angles give the same chords to the last bit.
    constexpr Real kFewTurns = 64 * kTwoPi;
    if (std::fabs(start) > kFewTurns) {
        const Real shift = start - std::fmod(start, kTwoPi);
        start -= shift;
        end -= shift;
    }
    while (start < 0) {
        start += kTwoPi;
        end += kTwoPi;
    }
    while (start >= kTwoPi) {
        start -= kTwoPi;
        end -= kTwoPi;
    }
    if (std::fabs(end - start) > kFewTurns) end = start + std::fmod(end - start, kTwoPi);
    while (end - start > kTwoPi)
        end -= kTwoPi;
    while (end - start <= 1e-6L)
        end += kTwoPi; // equal angles: the whole ellipse
    if (!std::isfinite(end)) return false;

    constexpr Real kChord = 0.15707963267948966L; // 9 degrees
    Real a0 = start;
    float x0 = 0, y0 = 0;
    PointOnArcRadians(x0, y0, arc.X, arc.Y, arc.R, arc.Flatness, a0, tilt);
    for (;;) { // at most 81 chords: end - start lies in (1e-6, 2 pi]
        const Real a1 = std::min(a0 + kChord, end);
        float x1 = 0, y1 = 0;
        PointOnArcRadians(x1, y1, arc.X, arc.Y, arc.R, arc.Flatness, a1, tilt);
        const float length = DistanceD(x0, y0, x1, y1);
        const float d1 = Distance(px, py, x0, y0);
        const float d2 = Distance(px, py, x1, y1);
        const float h = TriangleHeight(TriangleArea(px, py, x1, y1, x0, y0), length);
        if (ClassifyNearLine(tolerance, length, d1, d2, h) > 0) return true;
        if (a1 >= end) return false;
        a0 = a1;
        x0 = x1;
        y0 = y1;
    }
}

Real AngleFrom0To360(Real angle) {
    angle = std::fmod(angle, Real(360));
    if (angle < 0) angle += 360;
    return angle;
}

bool PointNearCircleArc(float px, float py, const TAArc& arc, float tolerance) {
    const Real outer = std::fabs(static_cast<Real>(tolerance) + arc.R);
    const Real inner = std::fabs(static_cast<Real>(arc.R) - tolerance);
    const float d = Distance(arc.X, arc.Y, px, py);
    if (!(d > inner && d < outer)) return false;
    const float angle = SegmentAngle(arc.X, arc.Y, px, py);
    const Real sa = AngleFrom0To360(static_cast<Real>(arc.SA) + arc.TA);
    const Real ea = AngleFrom0To360(static_cast<Real>(arc.EA) + arc.TA);
    float sx = 0, sy = 0, ex = 0, ey = 0;
    PointOnArc(sx, sy, arc.X, arc.Y, arc.R, 1, arc.SA, 0);
    PointOnArc(ex, ey, arc.X, arc.Y, arc.R, 1, arc.EA, 0);
    if (Distance(sx, sy, ex, ey) < kGeometryTolerance) return true; // full circle
    if (sa > ea) return (angle >= 0 && angle <= ea) || (angle >= sa && angle <= 360);
    return angle >= sa && angle <= ea;
}

} // namespace

bool PointNearArc(const TAPoint& point, const TAArc& arc, float tolerance) {
    if (arc.Flatness != 1) return PointNearEllipse(point.X, point.Y, arc, tolerance);
    return PointNearCircleArc(point.X, point.Y, arc, tolerance);
}
