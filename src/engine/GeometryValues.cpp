// Geometry kernel, first layer: value makers, angles, distances, triangle measures, the pick
// classification, the side of a point and the foot on a line. Intermediates run in long double
// and are rounded to float exactly where the stored results of this system were rounded.
#include "engine/GeometryValues.h"

#include "engine/Transforms.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using Real = long double;

// Beyond this many periods an angle is reduced with fmod before the stepping loops, so that
// they take a bounded number of steps and always make progress.
constexpr double kLoopPeriods = 64;

} // namespace

TAPoint MakePoint(float x, float y) {
    TAPoint p;
    p.X = x;
    p.Y = y;
    return p;
}

PolyPoint& MakeVertex(PolyPoint& cell, float x, float y) {
    cell.x = x;
    cell.y = y;
    cell.tag = 0;
    return cell;
}

TALine MakeLine(float x1, float y1, float x2, float y2) {
    TALine line;
    line.X1 = x1;
    line.Y1 = y1;
    line.X2 = x2;
    line.Y2 = y2;
    return line;
}

TABox MakeBox(float x1, float y1, float x2, float y2) {
    TABox box;
    box.X1 = x1;
    box.Y1 = y1;
    box.X2 = x2;
    box.Y2 = y2;
    return box;
}

TAArc MakeArc(float x, float y, float r, float flatness, float tilt) {
    TAArc arc;
    arc.X = x;
    arc.Y = y;
    arc.R = r;
    arc.Flatness = flatness;
    arc.TA = tilt;
    return arc;
}

TAArc MakeArcFromAngles(float x, float y, float r, float start, float end, float flatness,
                        float tilt) {
    TAArc arc = MakeArc(x, y, r, flatness, tilt);
    arc.SA = start;
    arc.EA = end;
    PointOnArc(arc.SX, arc.SY, x, y, r, flatness, start, tilt);
    PointOnArc(arc.EX, arc.EY, x, y, r, flatness, end, tilt);
    return arc;
}

TQuad MakeQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    return TQuad{x1, y1, x2, y2, x3, y3, x4, y4};
}

void SwapStrings(std::string& a, std::string& b) {
    std::swap(a, b);
}

double WrapAngle(double angle, double period) {
    if (!std::isfinite(angle) || !(period > 0) || !std::isfinite(period))
        return std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(angle) > kLoopPeriods * period) angle = std::fmod(angle, period);
    while (angle < 0)
        angle += period;
    while (angle >= period)
        angle -= period;
    return angle;
}

double RaiseAngleAbove(double angle, double floor, double period) {
    if (!std::isfinite(angle) || !std::isfinite(floor) || !(period > 0) || !std::isfinite(period))
        return std::numeric_limits<double>::quiet_NaN();
    if (angle > floor) return angle;
    const double gap = floor - angle;
    if (gap > kLoopPeriods * period || std::fabs(angle) > 1e12 || std::fabs(floor) > 1e12) {
        // Too far for stepping (or too large for a step to register): jump to the first value
        // above floor that differs from angle by whole periods.
        double over = std::fmod(angle - floor, period); // in (-period, period)
        if (over <= 0) over += period;
        return floor + over;
    }
    while (angle <= floor)
        angle += period;
    return angle;
}

float SegmentAngle(float x1, float y1, float x2, float y2) {
    const float dx = static_cast<Real>(x2) - x1;
    const float dy = static_cast<Real>(y2) - y1;
    // u is the same rounded difference, so a horizontal vector gives exactly 0 or 180.
    Real u = dx;
    Real turn = 0;
    if (y1 > y2) {
        u = -static_cast<Real>(dx);
        turn = 180;
    }
    const float length = std::sqrt(static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy);
    if (length < kGeometryTolerance) return 0;
    // The rounded length can still fall a last bit short of |u|: keep the cosine in range.
    const Real cosine = std::clamp(u / length, Real(-1), Real(1));
    return static_cast<float>(std::acos(cosine) * 180 * (1.0L / kPi) + turn);
}

float DirectionAngle(float x1, float y1, float x2, float y2) {
    return SegmentAngle(x1, y1, x2, y2);
}

float AngleBetweenLines(const TALine& a, const TALine& b) {
    const Real angleA = std::atan2(static_cast<Real>(a.Y1) - a.Y2, static_cast<Real>(a.X1) - a.X2);
    const Real angleB = std::atan2(static_cast<Real>(b.Y1) - b.Y2, static_cast<Real>(b.X1) - b.X2);
    Real d = (angleB - angleA) * 180 * (1.0L / kPi);
    if (d < -kGeometryTolerance) d += 360;
    return static_cast<float>(d);
}

namespace {

float PseudoAngleOf(float x0, float y0, float x1, float y1) {
    // Truncation toward zero as a float operation: an integer conversion would be undefined
    // for coordinates beyond the int range.
    const float dx = std::trunc(static_cast<float>(static_cast<Real>(x1) - x0));
    const float dy = std::trunc(static_cast<float>(static_cast<Real>(y1) - y0));
    const Real sum = static_cast<Real>(std::fabs(dx)) + std::fabs(dy);
    Real t = sum == 0 ? 0 : dy / sum;
    if (dx < 0)
        t = 2 - t;
    else if (dy < 0)
        t = 4 + t;
    return static_cast<float>(t * 90);
}

} // namespace

float PseudoAngle(const TAPoint& p0, const TAPoint& p1) {
    return PseudoAngleOf(p0.X, p0.Y, p1.X, p1.Y);
}

float TurnAngle(const TALine& a, const TALine& b) {
    Real d = static_cast<Real>(PseudoAngleOf(b.X1, b.Y1, b.X2, b.Y2)) -
             PseudoAngleOf(a.X1, a.Y1, a.X2, a.Y2);
    if (d < -kGeometryTolerance) d += 360;
    return static_cast<float>(d);
}

float Distance(float x1, float y1, float x2, float y2) {
    const float dx = static_cast<Real>(x2) - x1;
    const float dy = static_cast<Real>(y2) - y1;
    return std::sqrt(static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy);
}

double DistanceD(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

float TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3) {
    const Real cross = (static_cast<Real>(x2) - x1) * (static_cast<Real>(y3) - y1) -
                       (static_cast<Real>(x3) - x1) * (static_cast<Real>(y2) - y1);
    return static_cast<float>(std::fabs(cross) * 0.5L);
}

float TriangleHeight(float area, float base) {
    if (base >= kGeometryTolerance) return static_cast<float>(2 * static_cast<Real>(area) / base);
    return 0;
}

int ClassifyNearLine(float tolerance, float length, float distance1, float distance2,
                     float height) {
    if (distance1 <= tolerance) return 1;
    if (distance2 <= tolerance) return 2;
    if (height <= tolerance && distance1 < length && distance2 < length) return 3;
    return -1;
}

int PointSide(const TALine& line, float px, float py) {
    const double c =
        (static_cast<double>(line.X2) - line.X1) * (static_cast<double>(py) - line.Y1) -
        (static_cast<double>(line.Y2) - line.Y1) * (static_cast<double>(px) - line.X1);
    if (std::fabs(c) < 0.00001) return 0;
    return c > 0 ? 1 : -1;
}

bool PointAtParam(const TALine& line, float& x, float& y, float t) {
    const float dx = static_cast<Real>(line.X2) - line.X1;
    const float dy = static_cast<Real>(line.Y2) - line.Y1;
    const float s = static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy;
    if (!(s >= 0.00001)) return false;
    x = static_cast<float>(line.X1 + static_cast<Real>(dx) * t);
    y = static_cast<float>(line.Y1 + static_cast<Real>(dy) * t);
    return true;
}

float PerpendicularFoot(const TALine& line, float& fx, float& fy, float px, float py) {
    const float dx = static_cast<Real>(line.X2) - line.X1;
    const float dy = static_cast<Real>(line.Y2) - line.Y1;
    const float s = static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy;
    if (s < kGeometryTolerance) {
        fx = 0;
        fy = 0;
        return 0;
    }
    const float t = (static_cast<Real>(dx) * (static_cast<Real>(px) - line.X1) +
                     static_cast<Real>(dy) * (static_cast<Real>(py) - line.Y1)) /
                    s;
    fx = static_cast<float>(line.X1 + static_cast<Real>(dx) * t);
    fy = static_cast<float>(line.Y1 + static_cast<Real>(dy) * t);
    return t;
}
