// Geometry kernel: point and arc transforms, and the normalisation of an arc's angles when it is
// stored. Cosines and sines are rounded to float where the stored results of this system were,
// so that transformed records agree to the last bit.
#include "engine/Transforms.h"

#include "engine/GeometryValues.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

using Real = long double;

Real DegToRad(Real degrees) {
    return degrees * kPi * (1.0L / 180);
}

constexpr double kRadToDegD = 57.29577951308232;

// Angles of this size are stepped by whole turns the way they always were; larger ones (where
// a float step could not even register) are reduced modulo 360 first.
constexpr float kOrdinaryAngle = 36000;

} // namespace

TCosSin CosSinOf(double radians) {
    // Compared by their bits: -0 is not 0 here (its sine is -0).
    thread_local std::uint64_t last = 0;
    thread_local TCosSin lastCosSin{1, 0};
    const auto bits = std::bit_cast<std::uint64_t>(radians);
    if (bits != last) {
        last = bits;
        lastCosSin = {std::cos(radians), std::sin(radians)};
    }
    return lastCosSin;
}

void RotatePoint(float& x, float& y, float cx, float cy, double angle) {
    const Real rad = DegToRad(angle);
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    const Real dx = static_cast<Real>(x) - cx;
    const Real dy = static_cast<Real>(y) - cy;
    x = static_cast<float>(cx + dx * c - dy * s);
    y = static_cast<float>(cy + dx * s + dy * c);
}

void RotatePointD(double& x, double& y, double cx, double cy, double angle) {
    const double rad = angle * kPi * (1.0 / 180);
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const double dx = x - cx;
    const double dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

void MovePoint(float& x, float& y, float dx, float dy) {
    x = static_cast<float>(static_cast<Real>(x) + dx);
    y = static_cast<float>(static_cast<Real>(y) + dy);
}

void ScalePoint(float& x, float& y, float sx, float sy) {
    x = static_cast<float>(static_cast<Real>(x) * sx);
    y = static_cast<float>(static_cast<Real>(y) * sy);
}

void ScalePointAbout(float& x, float& y, float cx, float cy, float sx, float sy) {
    x = static_cast<float>((1 - static_cast<Real>(sx)) * cx + static_cast<Real>(sx) * x);
    y = static_cast<float>((1 - static_cast<Real>(sy)) * cy + static_cast<Real>(sy) * y);
}

void MirrorPoint(const TALine& axis, float& x, float& y, float px, float py) {
    float fx = 0, fy = 0;
    PerpendicularFoot(axis, fx, fy, px, py);
    x = static_cast<float>(px + 2 * (static_cast<Real>(fx) - px));
    y = static_cast<float>(py + 2 * (static_cast<Real>(fy) - py));
}

void PointOnArcRadians(float& x, float& y, float cx, float cy, float r, float flatness,
                       long double angle, long double tilt) {
    const float p = static_cast<Real>(r) * std::cos(angle);
    const float q = static_cast<Real>(r) * flatness * std::sin(angle);
    const float ct = std::cos(tilt);
    const float st = std::sin(tilt);
    x = static_cast<float>(cx + static_cast<Real>(p) * ct - static_cast<Real>(q) * st);
    y = static_cast<float>(cy + static_cast<Real>(q) * ct + static_cast<Real>(p) * st);
}

void PointOnArc(float& x, float& y, float cx, float cy, float r, float flatness, double angle,
                double tilt) {
    PointOnArcRadians(x, y, cx, cy, r, flatness, DegToRad(angle), DegToRad(tilt));
}

namespace {

// Mirroring reverses the sense of rotation: the mirrored end point starts the new arc.
struct MirroredPoints {
    float cx, cy; // centre
    float sx, sy; // new start = mirrored end point
    float ex, ey; // new end = mirrored start point
};

MirroredPoints MirrorArcPoints(const TAArc& arc, const TALine& axis) {
    MirroredPoints m{};
    MirrorPoint(axis, m.cx, m.cy, arc.X, arc.Y);
    MirrorPoint(axis, m.sx, m.sy, arc.EX, arc.EY);
    MirrorPoint(axis, m.ex, m.ey, arc.SX, arc.SY);
    return m;
}

float RaiseWhileNegative(float angle) {
    // SegmentAngle differences lie above -360, so one turn is enough for any finite value.
    if (angle < 0) angle += 360;
    if (angle < 0) angle += 360;
    return angle;
}

} // namespace

void MirrorArc(const TAArc& arc, const TALine& axis, TAArc& out) {
    const MirroredPoints m = MirrorArcPoints(arc, axis);
    float sa = 0, ea = 0, ta = 0;
    if (arc.Flatness == 1) {
        sa = SegmentAngle(m.cx, m.cy, m.sx, m.sy);
        ea = SegmentAngle(m.cx, m.cy, m.ex, m.ey);
        if (std::fmod(sa, 360.0f) == std::fmod(ea, 360.0f)) {
            sa = 0;
            ea = 360;
        }
    } else {
        const float tilt = std::fmod(arc.TA, 360.0f);
        const float absStart =
            std::fmod(static_cast<float>(static_cast<Real>(arc.SA) + arc.TA), 360.0f);
        const float absEnd =
            std::fmod(static_cast<float>(static_cast<Real>(arc.EA) + arc.TA), 360.0f);
        float tx = 0, ty = 0, px = 0, py = 0, qx = 0, qy = 0;
        PointOnArc(tx, ty, arc.X, arc.Y, arc.R, 1, tilt, 0);
        PointOnArc(px, py, arc.X, arc.Y, arc.R, 1, absStart, 0);
        PointOnArc(qx, qy, arc.X, arc.Y, arc.R, 1, absEnd, 0);
        MirrorPoint(axis, tx, ty, tx, ty);
        MirrorPoint(axis, px, py, px, py);
        MirrorPoint(axis, qx, qy, qx, qy);
        ta = SegmentAngle(m.cx, m.cy, tx, ty);
        sa = RaiseWhileNegative(
            static_cast<float>(static_cast<Real>(SegmentAngle(m.cx, m.cy, qx, qy)) - ta));
        ea = RaiseWhileNegative(
            static_cast<float>(static_cast<Real>(SegmentAngle(m.cx, m.cy, px, py)) - ta));
        ta = std::fmod(ta, 360.0f);
        sa = std::fmod(sa, 360.0f);
        ea = std::fmod(ea, 360.0f);
    }
    const float r = arc.R;
    const float flatness = arc.Flatness;
    out.X = m.cx;
    out.Y = m.cy;
    out.R = r;
    out.Flatness = flatness;
    out.SA = sa;
    out.EA = ea;
    out.TA = ta;
    out.SX = m.sx;
    out.SY = m.sy;
    out.EX = m.ex;
    out.EY = m.ey;
}

void ScaleEllipse(float a, float b, float start, float end, float tilt, float sx, float sy,
                  float& a2, float& b2, float& start2, float& end2, float& tilt2) {
    const auto unturned = [&] {
        a2 = static_cast<float>(static_cast<double>(sx) * a);
        b2 = static_cast<float>(static_cast<double>(sy) * b);
        start2 = start;
        end2 = end;
        tilt2 = tilt;
    };
    if (tilt == 0 || tilt == 180) return unturned();
    // diag(sx, sy) . rotation(t) . diag(a, b) = rotation(t') . diag(a', b') . rotation(alpha)
    const double t = tilt * kPi * (1.0 / 180);
    const double p = std::sin(t) * (static_cast<double>(sx) * b + static_cast<double>(sy) * a);
    const double q = std::cos(t) * (static_cast<double>(sx) * a + static_cast<double>(sy) * b);
    const double r1 = std::sin(t) * (static_cast<double>(sx) * b - static_cast<double>(sy) * a);
    const double s = std::cos(t) * (static_cast<double>(sx) * a - static_cast<double>(sy) * b);
    if ((p == 0 && q == 0) || (r1 == 0 && s == 0)) return unturned();
    const double phi1 = std::atan2(p, q);
    const double phi2 = std::atan2(r1, s);
    const double alpha = (phi1 + phi2) / 2;
    const double beta = (phi1 - phi2) / 2;
    // u and v are the lengths of (q, p) and (s, r1). Divide by the sine, or by the cosine when
    // the difference vanishes; a divisor that is exactly 0 means the length is the other
    // component itself, so take the other quotient rather than a length of 0.
    const auto length = [](double sinePart, double cosinePart, double phi, bool bySine) {
        const double sine = std::sin(phi);
        const double cosine = std::cos(phi);
        if (bySine ? sine != 0 : cosine == 0) return sinePart / sine;
        return cosinePart / cosine;
    };
    const bool bySine = static_cast<double>(sx) * b - static_cast<double>(sy) * a != 0;
    const double u = length(p, q, phi1, bySine);
    const double v = length(r1, s, phi2, bySine);
    a2 = static_cast<float>((u + v) / 2);
    b2 = static_cast<float>((u - v) / 2);
    tilt2 = static_cast<float>(beta * kRadToDegD);
    start2 = static_cast<float>(start + alpha * kRadToDegD);
    end2 = static_cast<float>(end + alpha * kRadToDegD);
}

bool NormalizeArc(TAArc& arc) {
    if (!std::isfinite(arc.SA) || !std::isfinite(arc.EA) || !std::isfinite(arc.TA)) return false;
    float sa = arc.SA;
    float ea = arc.EA;
    if (std::fabs(sa) > kOrdinaryAngle || std::fabs(ea) > kOrdinaryAngle) {
        // Whole turns do not change the stored result beyond the sign of the remainder.
        sa = std::fmod(sa, 360.0f);
        ea = std::fmod(ea, 360.0f);
    }
    while (ea <= sa)
        ea += 360; // at most 201 float steps, each of which registers
    arc.SA = std::fmod(sa, 360.0f);
    arc.EA = std::fmod(ea, 360.0f);
    arc.TA = std::fmod(arc.TA, 360.0f);
    PointOnArc(arc.SX, arc.SY, arc.X, arc.Y, arc.R, arc.Flatness, arc.SA, arc.TA);
    PointOnArc(arc.EX, arc.EY, arc.X, arc.Y, arc.R, arc.Flatness, arc.EA, arc.TA);
    return true;
}
