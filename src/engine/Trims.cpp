// Geometry kernel: trims, corners and offsets of lines and arcs. Intermediates are carried in
// long double and rounded to float where the records take them, so that results agree with the
// rest of the kernel to the last bit.
#include "engine/Trims.h"

#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/Transforms.h"

#include <cmath>

namespace {

using Real = long double;

constexpr Real kTolerance = 1e-6L;

Real Radians(Real degrees) {
    return degrees * static_cast<Real>(kPi) * (1.0L / 180.0L);
}

Real Degrees(Real radians) {
    return radians * 180.0L * (1.0L / static_cast<Real>(kPi));
}

Real SquaredLength(Real dx, Real dy) {
    return dx * dx + dy * dy;
}

void SetEnds(TALine& out, float x1, float y1, float x2, float y2) {
    out.X1 = x1;
    out.Y1 = y1;
    out.X2 = x2;
    out.Y2 = y2;
}

void CopyEnds(TALine& out, const TALine& from) {
    SetEnds(out, from.X1, from.Y1, from.X2, from.Y2);
}

// The centre, radius, flatness and tilt: the fields every arc result shares with its source.
void CopyArcFrame(TAArc& out, const TAArc& from) {
    out.X = from.X;
    out.Y = from.Y;
    out.R = from.R;
    out.Flatness = from.Flatness;
    out.TA = from.TA;
}

// The parameter angle (degrees, -180..180, not reduced) of the arc's ellipse in the direction of
// the point: the point is first brought into the arc's untilted frame.
float ParameterAngleOf(const TAArc& arc, float px, float py) {
    if (arc.TA != 0) RotatePoint(px, py, arc.X, arc.Y, -static_cast<double>(arc.TA));
    const Real ox = static_cast<Real>(px) - arc.X;
    const Real oy = static_cast<Real>(py) - arc.Y;
    const Real phi =
        (std::fabs(ox) < kTolerance && std::fabs(oy) < kTolerance) ? 0.0L : std::atan2(oy, ox);
    if (std::fabs(phi) < kTolerance) return 0.0f;
    const Real rx = arc.R;
    const Real ry = static_cast<Real>(arc.R) * arc.Flatness;
    return static_cast<float>(Degrees(std::atan2(rx * std::sin(phi), ry * std::cos(phi))));
}

// One line of a corner trim: cut or extended to the parameter t of the corner, keeping the end
// on the pick's side inside the segment. The result runs from the kept end to the corner.
bool TrimToCorner(const TALine& line, float t, float pickX, float pickY, TALine& out) {
    const float dx = line.X2 - line.X1;
    const float dy = line.Y2 - line.Y1;
    if (SquaredLength(dx, dy) < kTolerance) return false;
    float fx = 0, fy = 0;
    const float tPick = PerpendicularFoot(line, fx, fy, pickX, pickY);
    const bool keepEnd1 = t > 1 || (!(t < 0) && !(t < tPick));
    const float cornerX = static_cast<float>(line.X1 + static_cast<Real>(t) * dx);
    const float cornerY = static_cast<float>(line.Y1 + static_cast<Real>(t) * dy);
    if (keepEnd1)
        SetEnds(out, line.X1, line.Y1, cornerX, cornerY);
    else
        SetEnds(out, line.X2, line.Y2, cornerX, cornerY);
    return true;
}

// Moves the corner end (X2, Y2) of a trimmed line toward its kept end by the distance.
bool ShortenCornerEnd(TALine& line, float distance) {
    const float length = Distance(line.X1, line.Y1, line.X2, line.Y2);
    if (length < kTolerance) return false;
    const Real dx = static_cast<Real>(line.X1) - line.X2;
    const Real dy = static_cast<Real>(line.Y1) - line.Y2;
    if (SquaredLength(dx, dy) < kTolerance) return false;
    line.X2 = static_cast<float>(line.X2 + dx / length * distance);
    line.Y2 = static_cast<float>(line.Y2 + dy / length * distance);
    return true;
}

// The centre of the circle of radius r touching the lines P-C and C-Q, inside the angle, for a
// path P, C, Q that turns clockwise: the crossing of both lines moved right by r.
bool FilletCentre(Real ux, Real uy, Real vx, Real vy, float cx, float cy, Real r, Real& ox,
                  Real& oy) {
    const Real det = ux * vy - uy * vx;
    if (std::fabs(det) < kTolerance) return false;
    const Real e1 = -r * std::sqrt(SquaredLength(ux, uy));
    const Real e2 = -r * std::sqrt(SquaredLength(vx, vy));
    ox = cx + (e1 * vx - e2 * ux) / det;
    oy = cy + (e1 * vy - e2 * uy) / det;
    return true;
}

} // namespace

bool OffsetLine(const TALine& line, TALine& out, float px, float py, float distance) {
    const float dx = line.X2 - line.X1;
    const float dy = line.Y2 - line.Y1;
    if (SquaredLength(dx, dy) < kTolerance) return false;
    const Real cross = static_cast<Real>(dx) * (static_cast<Real>(py) - line.Y1) -
                       static_cast<Real>(dy) * (static_cast<Real>(px) - line.X1);
    const int side = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    const float length = static_cast<float>(std::sqrt(SquaredLength(dx, dy)));
    if (length == 0) return false;
    const Real scale = static_cast<Real>(side) * distance / length;
    const Real mx = -dy * scale;
    const Real my = dx * scale;
    SetEnds(out, static_cast<float>(line.X1 + mx), static_cast<float>(line.Y1 + my),
            static_cast<float>(line.X2 + mx), static_cast<float>(line.Y2 + my));
    return true;
}

bool OffsetArc(const TAArc& arc, TAArc& out, float px, float py, float distance) {
    const Real ex = static_cast<Real>(px) - arc.X;
    const Real ey = static_cast<Real>(py) - arc.Y;
    const Real e2 = SquaredLength(ex, ey);
    if (e2 < kTolerance) return false;
    Real radius = 0;
    if (std::sqrt(e2) > arc.R)
        radius = static_cast<Real>(arc.R) + distance;
    else if (distance >= arc.R)
        return false;
    else
        radius = static_cast<Real>(arc.R) - distance;
    CopyArcFrame(out, arc);
    out.R = static_cast<float>(radius);
    return true;
}

bool ArcThroughThreePoints(TAArc& out, float x1, float y1, float x2, float y2, float x3, float y3) {
    // Relative to P1 the centre u satisfies q2·u = |q2|²/2 and q3·u = |q3|²/2.
    const Real q2x = static_cast<Real>(x2) - x1, q2y = static_cast<Real>(y2) - y1;
    const Real q3x = static_cast<Real>(x3) - x1, q3y = static_cast<Real>(y3) - y1;
    if (SquaredLength(q2x, q2y) < kTolerance || SquaredLength(q3x, q3y) < kTolerance) return false;
    // Signed: clockwise and collinear points are refused alike.
    const Real det = (static_cast<Real>(x2) - x1) * (static_cast<Real>(y3) - y2) -
                     (static_cast<Real>(x3) - x2) * (static_cast<Real>(y2) - y1);
    if (!(det >= kTolerance)) return false;
    const Real k2 = SquaredLength(q2x, q2y) / 2;
    const Real k3 = SquaredLength(q3x, q3y) / 2;
    const float cx = static_cast<float>(x1 + (k2 * q3y - q2y * k3) / det);
    const float cy = static_cast<float>(y1 + (q2x * k3 - k2 * q3x) / det);
    const float radius = Distance(cx, cy, x1, y1);
    if (radius == 0) return false;
    out.X = cx;
    out.Y = cy;
    out.R = radius;
    out.Flatness = 1;
    out.SA = SegmentAngle(cx, cy, x1, y1);
    out.EA = SegmentAngle(cx, cy, x3, y3);
    out.TA = 0;
    return true;
}

bool StretchLineToPoint(const TALine& line, TALine& out, float refX, float refY, float targetX,
                        float targetY) {
    const float dx = line.X2 - line.X1;
    const float dy = line.Y2 - line.Y1;
    if (SquaredLength(dx, dy) < kTolerance) return false;
    float fx = 0, fy = 0, rx = 0, ry = 0;
    const float t = PerpendicularFoot(line, fx, fy, targetX, targetY);
    const float tRef = PerpendicularFoot(line, rx, ry, refX, refY);
    const bool keepEnd1 = t > 1 || (!(t < 0) && t < tRef);
    if (keepEnd1)
        SetEnds(out, line.X1, line.Y1, fx, fy);
    else
        SetEnds(out, line.X2, line.Y2, fx, fy);
    return true;
}

bool StretchArcToPoint(const TAArc& arc, TAArc& out, float refX, float refY, float targetX,
                       float targetY) {
    const float theta = ParameterAngleOf(arc, targetX, targetY);
    float sx = 0, sy = 0, ex = 0, ey = 0;
    PointOnArc(sx, sy, arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.TA);
    PointOnArc(ex, ey, arc.X, arc.Y, arc.R, arc.Flatness, arc.EA, arc.TA);
    const bool moveStart = Distance(refX, refY, sx, sy) < Distance(refX, refY, ex, ey);
    const float start = moveStart ? theta : arc.SA;
    const float end = moveStart ? arc.EA : theta;
    CopyArcFrame(out, arc);
    out.SA = start;
    out.EA = end;
    return true;
}

bool CornerLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, float pickAX,
                 float pickAY, float pickBX, float pickBY) {
    float ix = 0, iy = 0, tA = 0;
    if (!LineIntersectionWithParam(ix, iy, tA, a, b)) return false;
    if (!std::isfinite(ix) || !std::isfinite(iy)) return false;
    float fx = 0, fy = 0;
    const float tB = PerpendicularFoot(b, fx, fy, ix, iy);
    // Both lines are trimmed before either output is written, so a failure leaves both alone.
    TALine trimmedA, trimmedB;
    if (!TrimToCorner(a, tA, pickAX, pickAY, trimmedA)) return false;
    if (!TrimToCorner(b, tB, pickBX, pickBY, trimmedB)) return false;
    CopyEnds(outA, trimmedA);
    CopyEnds(outB, trimmedB);
    return true;
}

bool MergeCollinearLines(TALine& a, TALine& b, TALine& out) {
    if (Distance(a.X1, a.Y1, a.X2, a.Y2) < kTolerance) return false;
    if (Distance(b.X1, b.Y1, b.X2, b.Y2) < kTolerance) return false;
    for (TALine* line : {&a, &b}) {
        const bool vertical = std::fabs(static_cast<Real>(line->X1) - line->X2) < kTolerance;
        if (line->X1 > line->X2 || (vertical && line->Y1 > line->Y2))
            SetEnds(*line, line->X2, line->Y2, line->X1, line->Y1);
    }
    // Cross products not divided by the lengths: the tolerance is an area.
    const auto cross = [](const TALine& l, double px, double py) {
        return (double(l.X2) - l.X1) * (py - l.Y1) - (double(l.Y2) - l.Y1) * (px - l.X1);
    };
    const bool onA =
        std::fabs(cross(a, b.X1, b.Y1)) < 0.01 && std::fabs(cross(a, b.X2, b.Y2)) < 0.01;
    const bool onB =
        std::fabs(cross(b, a.X1, a.Y1)) < 0.01 && std::fabs(cross(b, a.X2, a.Y2)) < 0.01;
    if (!onA && !onB) return false;
    const bool vertical = !(std::fabs(static_cast<Real>(a.X1) - a.X2) >= kTolerance);
    const bool startAtB = vertical ? a.Y1 >= b.Y1 : a.X1 >= b.X1;
    const bool endAtA = vertical ? a.Y2 >= b.Y2 : a.X2 >= b.X2;
    const float x1 = startAtB ? b.X1 : a.X1, y1 = startAtB ? b.Y1 : a.Y1;
    const float x2 = endAtA ? a.X2 : b.X2, y2 = endAtA ? a.Y2 : b.Y2;
    SetEnds(out, x1, y1, x2, y2);
    return true;
}

int CutArcBetweenPoints(const TAArc& arc, TAArc& out1, TAArc& out2, float x1, float y1, float x2,
                        float y2) {
    if (Distance(x1, y1, x2, y2) < kTolerance) return 0;
    const float theta1 = ParameterAngleOf(arc, x1, y1);
    const float theta2 = ParameterAngleOf(arc, x2, y2);
    const float start = arc.SA, end = arc.EA;
    const bool fullTurn =
        std::fabs(std::fmod(static_cast<double>(start) - end, 360.0)) < kGeometryTolerance;
    if (fullTurn) {
        // What remains runs from the second point round to the first.
        for (TAArc* out : {&out1, &out2}) {
            CopyArcFrame(*out, arc);
            out->SA = theta2;
            out->EA = theta1;
        }
        return 1;
    }
    CopyArcFrame(out1, arc);
    out1.SA = start;
    out1.EA = theta1;
    CopyArcFrame(out2, arc);
    out2.SA = theta2;
    out2.EA = end;
    return 2;
}

int CutLineAtPoint(const TALine& line, TALine& out1, TALine& out2, float px, float py, float gap) {
    // A line without length has no parameter: its foot would be reported at the origin.
    const float dx = line.X2 - line.X1;
    const float dy = line.Y2 - line.Y1;
    if (SquaredLength(dx, dy) < kTolerance) return 0;
    const Real angle = Radians(SegmentAngle(line.X1, line.Y1, line.X2, line.Y2));
    float fx = 0, fy = 0;
    const float t = PerpendicularFoot(line, fx, fy, px, py);
    if (!(t >= 0 && t <= 1)) return 0;
    const Real gx = gap * std::cos(angle);
    const Real gy = gap * std::sin(angle);
    const TALine source = line; // out1 or out2 may be the line itself
    SetEnds(out1, source.X1, source.Y1, static_cast<float>(fx - gx), static_cast<float>(fy - gy));
    SetEnds(out2, static_cast<float>(fx + gx), static_cast<float>(fy + gy), source.X2, source.Y2);
    return 2;
}

int CutLineBetweenPoints(const TALine& line, TALine& out1, TALine& out2, float x1, float y1,
                         float x2, float y2) {
    TALine toFirst, fromFirst;
    if (CutLineAtPoint(line, toFirst, fromFirst, x1, y1, 0) == 0) return 0;
    TALine before, after;
    if (Distance(line.X1, line.Y1, x1, y1) < Distance(line.X1, line.Y1, x2, y2)) {
        // The second point lies on the far side of the first: cut the piece beyond it.
        if (CutLineAtPoint(fromFirst, before, after, x2, y2, 0) == 0) {
            CopyEnds(out1, toFirst);
            return 1;
        }
        CopyEnds(out1, toFirst);
        CopyEnds(out2, after);
        return 2;
    }
    if (CutLineAtPoint(toFirst, before, after, x2, y2, 0) == 0) {
        CopyEnds(out1, fromFirst);
        return 1;
    }
    CopyEnds(out1, before);
    CopyEnds(out2, fromFirst);
    return 2;
}

bool ChamferLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, TALine& chamfer,
                  float pickAX, float pickAY, float pickBX, float pickBY, float distanceA,
                  float distanceB) {
    TALine trimmedA, trimmedB;
    if (!CornerLines(a, b, trimmedA, trimmedB, pickAX, pickAY, pickBX, pickBY)) return false;
    if (!ShortenCornerEnd(trimmedA, distanceA) || !ShortenCornerEnd(trimmedB, distanceB))
        return false;
    CopyEnds(outA, trimmedA);
    CopyEnds(outB, trimmedB);
    SetEnds(chamfer, trimmedA.X2, trimmedA.Y2, trimmedB.X2, trimmedB.Y2);
    return true;
}

bool FilletLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, TAArc& arc,
                 float pickAX, float pickAY, float pickBX, float pickBY, float radius) {
    // A zero, negative or non-finite radius has no rounded corner.
    if (!(radius > 0) || !std::isfinite(radius)) return false;
    TALine lineA, lineB; // each from its kept end to the corner
    if (!CornerLines(a, b, lineA, lineB, pickAX, pickAY, pickBX, pickBY)) return false;
    const float cx = lineA.X2, cy = lineA.Y2;
    const float kax = lineA.X1, kay = lineA.Y1;
    const float kbx = lineB.X1, kby = lineB.Y1;
    const Real dAx = static_cast<Real>(cx) - kax, dAy = static_cast<Real>(cy) - kay;
    const Real dBx = static_cast<Real>(kbx) - cx, dBy = static_cast<Real>(kby) - cy;
    if (SquaredLength(dAx, dAy) < kTolerance || SquaredLength(dBx, dBy) < kTolerance) return false;
    // Walk the corner so that it turns clockwise: KA, C, KB, or KB, C, KA when KB lies left.
    const bool swap =
        dAx * (static_cast<Real>(kby) - kay) - dAy * (static_cast<Real>(kbx) - kax) > 0;
    const Real ux = swap ? -dBx : dAx, uy = swap ? -dBy : dAy;
    const Real vx = swap ? -dAx : dBx, vy = swap ? -dAy : dBy;

    Real r = radius, ox = 0, oy = 0;
    if (!FilletCentre(ux, uy, vx, vy, cx, cy, r, ox, oy)) return false;
    float fx = 0, fy = 0;
    PerpendicularFoot(lineA, fx, fy, kbx, kby);
    const float h = Distance(kbx, kby, fx, fy);
    if (SquaredLength(cx - ox, cy - oy) < kTolerance * kTolerance || h < kTolerance) return false;
    if (2 * r >= h) {
        r = h / 2.0L;
        if (!FilletCentre(ux, uy, vx, vy, cx, cy, r, ox, oy)) return false;
    }
    const Real l = SquaredLength(ox - cx, oy - cy);
    if (l < kTolerance || r * r >= l) return false;

    const float centreX = static_cast<float>(ox), centreY = static_cast<float>(oy);
    float tax = 0, tay = 0, tbx = 0, tby = 0;
    PerpendicularFoot(lineA, tax, tay, centreX, centreY);
    PerpendicularFoot(lineB, tbx, tby, centreX, centreY);
    const float angleA = SegmentAngle(centreX, centreY, tax, tay);
    const float angleB = SegmentAngle(centreX, centreY, tbx, tby);
    SetEnds(outA, tax, tay, kax, kay);
    SetEnds(outB, tbx, tby, kbx, kby);
    arc.X = centreX;
    arc.Y = centreY;
    arc.R = static_cast<float>(r);
    arc.Flatness = 1;
    arc.TA = 0;
    arc.SA = swap ? angleA : angleB;
    arc.EA = swap ? angleB : angleA;
    return true;
}
