// Tests of the point and arc transforms and of the normalisation of stored arcs.
#include "engine/Transforms.h"
#include "engine/GeometryValues.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Transforms, PointTransforms) {
    // The point is changed in place and angles are in degrees: a turn of +90 takes (1, 0) to (0,
    // 1).
    float x = 1, y = 0;
    RotatePoint(x, y, 0, 0, 90);
    // A cosine of 90 degrees is rarely an exact zero in floating point, and EXPECT_FLOAT_EQ allows
    // only a few units in the last place, so results near zero need an absolute tolerance.
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_FLOAT_EQ(y, 1);
    x = 1, y = 0;
    RotatePoint(x, y, 0, 0, -90);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_FLOAT_EQ(y, -1);
    double dx = 2, dy = 1;
    RotatePointD(dx, dy, 1, 1, 180);
    EXPECT_NEAR(dx, 0, 1e-12);
    EXPECT_NEAR(dy, 1, 1e-12);

    x = 3, y = 4;
    // Each call from here on works on the result of the one before. About (1, 1) the point (3, 4)
    // becomes 1 + 2 * 2 = 5 and 1 + 3 * 0.5 = 2.5, then (10, -5), then (0, 0).
    ScalePointAbout(x, y, 1, 1, 2, 0.5f);
    EXPECT_FLOAT_EQ(x, 5);
    EXPECT_FLOAT_EQ(y, 2.5f);
    ScalePoint(x, y, 2, -2);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_FLOAT_EQ(y, -5);
    MovePoint(x, y, -10, 5);
    EXPECT_FLOAT_EQ(x, 0);
    EXPECT_FLOAT_EQ(y, 0);
}

// The remembered turn is the one asked for, whatever came before: repeats, a change back, zero
// after the start, minus zero (whose sine is minus zero), a NaN and the angle after it.
TEST(Transforms, CosSinOfGivesTheLibraryValuesForEveryAngleInTurn) {
    // Angles are in radians, and their order is part of the test: 0.0 and -0.0 compare equal, so a
    // lookup by plain equality would hand back the sine with the wrong sign.
    const double angles[] = {0.0,
                             1.5707963267948966,
                             1.5707963267948966,
                             -0.25,
                             0.0,
                             -0.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             -0.25,
                             1e6};
    for (const double a : angles) {
        const TCosSin turn = CosSinOf(a);
        // NaN is unequal even to itself, so it needs this check in place of the comparisons below.
        if (std::isnan(a)) {
            EXPECT_TRUE(std::isnan(turn.Cos) && std::isnan(turn.Sin));
            continue;
        }
        EXPECT_EQ(turn.Cos, std::cos(a)) << a;
        EXPECT_EQ(turn.Sin, std::sin(a)) << a;
        // EXPECT_EQ treats 0.0 and -0.0 as equal; only the sign bit tells them apart.
        EXPECT_EQ(std::signbit(turn.Sin), std::signbit(std::sin(a))) << a;
    }
}

TEST(Transforms, MirrorPoint) {
    struct Case {
        const char* name;
        TALine axis;
        float px, py, ex, ey;
    } cases[] = {
        {"x axis", MakeLine(0, 0, 1, 0), 2, 3, 2, -3},
        {"diagonal", MakeLine(0, 0, 1, 1), 2, 3, 3, 2},
        {"axis too short: through the origin", MakeLine(1, 1, 1, 1.0005f), 2, 3, -2, -3},
    };
    // The last axis has points only 0.0005 apart and gives no usable direction. The result is then
    // (-2, -3), a reflection through the origin and not through the axis point (1, 1), which would
    // give (0, -1).
    for (const Case& c : cases) {
        float x = 0, y = 0;
        MirrorPoint(c.axis, x, y, c.px, c.py);
        EXPECT_NEAR(x, c.ex, 1e-5) << c.name;
        EXPECT_NEAR(y, c.ey, 1e-5) << c.name;
    }
}

TEST(Transforms, PointOnArcUsesTheParameterAngleInTheTiltedFrame) {
    float x = 9, y = 9;
    // With radius 2 and flatness 0.5 the point at 90 is (0, 2 * 0.5) = (0, 1). The tilt of 90 in
    // the second call then turns it to (-1, 0).
    PointOnArc(x, y, 0, 0, 2, 0.5f, 90, 0);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_FLOAT_EQ(y, 1);
    PointOnArc(x, y, 0, 0, 2, 0.5f, 90, 90);
    EXPECT_FLOAT_EQ(x, -1);
    EXPECT_NEAR(y, 0, 1e-6);
}

TEST(Transforms, MirrorArc) {
    TAArc quarter = MakeArcFromAngles(0, 0, 1, 0, 90, 1, 0);
    quarter.COLOR = 7;
    TAArc out;
    out.COLOR = 3;
    // Mirroring reverses the direction, so start and end change places: in the y axis 0 becomes
    // 180 and 90 stays 90, giving an arc from 90 to 180.
    MirrorArc(quarter, MakeLine(0, -1, 0, 1), out);
    EXPECT_NEAR(out.SA, 90, 1e-4);
    EXPECT_NEAR(out.EA, 180, 1e-4);
    EXPECT_NEAR(out.SX, 0, 1e-6);
    EXPECT_NEAR(out.SY, 1, 1e-6);
    EXPECT_NEAR(out.EX, -1, 1e-6);
    EXPECT_NEAR(out.EY, 0, 1e-6);
    EXPECT_EQ(out.TA, 0);
    EXPECT_EQ(out.COLOR, 3); // fields it does not name are left alone

    // Equal start and end angles mean a full turn, which comes out as 0 to 360 whatever the start
    // was.
    const TAArc full = MakeArcFromAngles(5, 5, 2, 30, 30, 1, 0);
    MirrorArc(full, MakeLine(0, 0, 1, 0), out);
    EXPECT_EQ(out.SA, 0);
    EXPECT_EQ(out.EA, 360);
    EXPECT_FLOAT_EQ(out.Y, -5);

    // An ellipse mirrored in the x axis: the tilt and the angles reflect, the points swap.
    const TAArc ellipse = MakeArcFromAngles(0, 0, 4, 10, 80, 0.5f, 30);
    // The tilt 30 becomes -30, stored as 330. The angles 10 and 80 become -10 and -80, which swap
    // and are stored as 280 and 350.
    MirrorArc(ellipse, MakeLine(-1, 0, 1, 0), out);
    EXPECT_NEAR(out.TA, 330, 1e-3);
    EXPECT_NEAR(out.SA, 280, 1e-3);
    EXPECT_NEAR(out.EA, 350, 1e-3);
    EXPECT_FLOAT_EQ(out.SX, ellipse.EX);
    EXPECT_FLOAT_EQ(out.SY, -ellipse.EY);
    // MirrorArc of the same record in place reads everything before writing.
    TAArc inPlace = ellipse;
    MirrorArc(inPlace, MakeLine(-1, 0, 1, 0), inPlace);
    EXPECT_EQ(inPlace.SA, out.SA);
    EXPECT_EQ(inPlace.SX, out.SX);
}

// The refitted ellipse carries every point of the scaled arc: scaled PointOnArc(theta) equals
// the new ellipse's point at theta shifted by the change of the start angle.
TEST(Transforms, ScaleEllipseKeepsThePointsOfTheScaledArc) {
    struct Case {
        const char* name;
        float a, b, tilt, sx, sy;
    } cases[] = {
        {"tilt 30, stretch x", 2, 1, 30, 3, 1},
        {"tilt 90, uniform", 2, 1, 90, 2, 2},
        {"tilt 45, squash y", 5, 2, 45, 1, 0.25f},
        {"tilt 120, shrink", 3, 3, 120, 0.5f, 2},
        {"tilt 30, opposite signs where sx.b = -sy.a", 2, 1, 30, 2, -1},
    };
    for (const Case& c : cases) {
        float a2 = 0, b2 = 0, s2 = 0, e2 = 0, t2 = 0;
        // The sweep starts at 10, so s2 - 10 below is the shift of the parameter angle, and the
        // sweep of 90 degrees must survive the scaling.
        ScaleEllipse(c.a, c.b, 10, 100, c.tilt, c.sx, c.sy, a2, b2, s2, e2, t2);
        EXPECT_NEAR(e2 - s2, 90, 1e-3) << c.name;
        for (float theta = 0; theta < 360; theta += 37) {
            float x = 0, y = 0, nx = 0, ny = 0;
            PointOnArc(x, y, 0, 0, c.a, c.b / c.a, theta, c.tilt);
            // PointOnArc takes the ratio of the axes, and a zero a2 must not be divided by. In the
            // case with opposite signs the scaling is a reflection, so a2 and b2 differ in sign
            // and this ratio is negative.
            const float flat = a2 == 0 ? 1 : b2 / a2;
            PointOnArc(nx, ny, 0, 0, a2, flat, theta + (s2 - 10), t2);
            EXPECT_NEAR(nx, x * c.sx, 2e-4) << c.name << " at " << theta;
            EXPECT_NEAR(ny, y * c.sy, 2e-4) << c.name << " at " << theta;
        }
    }
    float a2 = 0, b2 = 0, s2 = 0, e2 = 0, t2 = 0;
    // Without tilt the axes scale directly, 2 * 3 = 6 and 1 * 1 = 1, and the angles must come back
    // exactly.
    ScaleEllipse(2, 1, 10, 20, 0, 3, 1, a2, b2, s2, e2, t2);
    EXPECT_EQ(a2, 6);
    EXPECT_EQ(b2, 1);
    EXPECT_EQ(s2, 10);
    EXPECT_EQ(e2, 20);
    EXPECT_EQ(t2, 0);
    ScaleEllipse(2, 1, 10, 20, 90, 2, 2, a2, b2, s2, e2, t2);
    EXPECT_FLOAT_EQ(a2, 4);
    EXPECT_FLOAT_EQ(b2, 2);
    EXPECT_FLOAT_EQ(t2, 90);
}

TEST(Transforms, NormalizeArcOnAdd) {
    struct Case {
        const char* name;
        float sa, ea, ta;
        float expectSa, expectEa, expectTa;
    } cases[] = {
        {"through 0 degrees kept", 350, 10, 0, 350, 10, 0},
        {"a full turn past the start", 10, 370, 0, 10, 10, 0},
        {"negative start keeps its sign", -30, 30, 0, -30, 30, 0},
        {"end below a negative start", -30, -60, 0, -30, 300, 0},
        {"tilt reduced", 0, 90, 400, 0, 90, 40},
        {"negative tilt keeps its sign", 0, 90, -400, 0, 90, -40},
        {"end far below", 10, -710, 0, 10, 10, 0},
    };
    // Whole turns are taken off and the remainder keeps its sign, so a tilt of -400 gives -40. A
    // negative end is lifted above the start: -60 becomes 300, and -710 becomes -350 and then 10.
    // An end of 10 after a start of 350 stays, as the arc runs through 0.
    for (const Case& c : cases) {
        TAArc arc = MakeArc(1, 2, 5, 1, c.ta);
        arc.SA = c.sa;
        arc.EA = c.ea;
        ASSERT_TRUE(NormalizeArc(arc)) << c.name;
        EXPECT_FLOAT_EQ(arc.SA, c.expectSa) << c.name;
        EXPECT_FLOAT_EQ(arc.EA, c.expectEa) << c.name;
        EXPECT_FLOAT_EQ(arc.TA, c.expectTa) << c.name;
        float sx = 0, sy = 0;
        PointOnArc(sx, sy, 1, 2, 5, 1, arc.SA, arc.TA);
        // The stored start point must match the normalised angles exactly, since it is compared
        // without tolerance.
        EXPECT_EQ(arc.SX, sx) << c.name;
        EXPECT_EQ(arc.SY, sy) << c.name;
    }
}

TEST(Transforms, NormalizeArcWithHugeOrNonFiniteAnglesReturnsPromptly) {
    const THangGuard guard("NormalizeArc on huge or non-finite angles");
    TAArc huge = MakeArc(0, 0, 1, 1, 1e30f);
    // Neighbouring floats at this size lie far more than 360 apart, so subtracting 360 changes
    // nothing and a loop doing so would never end.
    huge.SA = 1e30f;
    huge.EA = -1e30f;
    ASSERT_TRUE(NormalizeArc(huge));
    for (float v : {huge.SA, huge.EA, huge.TA}) {
        EXPECT_GT(v, -360);
        EXPECT_LT(v, 360);
    }
    for (float bad : {kInf, -kInf, kNaN}) {
        TAArc arc = MakeArc(0, 0, 1, 1, 0);
        arc.SA = 0;
        arc.EA = bad;
        // The true start of this arc has x = 1, so 42 survives only if the refused arc is not
        // written to.
        arc.SX = 42;
        EXPECT_FALSE(NormalizeArc(arc));
        EXPECT_EQ(arc.SX, 42); // left unchanged
    }
}

} // namespace
