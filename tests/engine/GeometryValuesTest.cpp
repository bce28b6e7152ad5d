// Tests of the kernel's first layer: angles, measures, the pick classification, the side of a
// point, the foot on a line, and the constant-time angle reduction.
#include "engine/GeometryValues.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The wrapping and raising calls below take doubles; widening keeps infinity infinite and NaN a
// NaN, so the float constants serve there too.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Angles run counterclockwise from the positive x axis in degrees and stay in 0 up to 360, so
// straight down is 270 and not -90.
TEST(GeometryValues, SegmentAngleCoversTheFullTurn) {
    // clang-format off
    struct Case {
        const char* name;
        float x2, y2;
        float expected;
    } cases[] = {
        {"right", 1, 0, 0},
        {"up", 0, 1, 90},
        {"left", -1, 0, 180},
        {"down", 0, -1, 270},
        {"down right", 1, -1, 315},
        {"up left", -1, 1, 135},
        {"too short", 1e-7f, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentAngle(0, 0, c.x2, c.y2), c.expected, 1e-4) << c.name;
    // A vector pointing right with a tiny negative dy lies just below a full turn.
    EXPECT_NEAR(SegmentAngle(0, 0, 1, -1e-6f), 360, 1e-3);
    // An exact comparison: both functions must give the same bits for the same ends, not just
    // values close to 315.
    EXPECT_EQ(DirectionAngle(0, 0, 1, -1), SegmentAngle(0, 0, 1, -1));
}

TEST(GeometryValues, SegmentAngleOfAHorizontalVectorIsExactWhateverTheRounding) {
    // The exact difference and the float-rounded one disagree in the last bit for many of these
    // ends; the angle must still be exactly 0 or 180, never NaN.
    for (float x = 0.1f; x < 20000; x = x * 1.37f + 0.013f) {
        // Both ends have y = 5, so dy is exactly 0 and only the rounding of dx and the length can
        // vary. If dx divided by the length came out one bit above 1, an arc cosine of it would be
        // NaN, and NaN fails EXPECT_EQ.
        EXPECT_EQ(SegmentAngle(0.1f, 5, x + 0.3f, 5), 0) << x;
        EXPECT_EQ(SegmentAngle(x + 0.3f, 5, 0.1f, 5), 180) << x;
    }
}

TEST(GeometryValues, AngleBetweenLinesAndTurnAngle) {
    // The order of the arguments counts: the angle is measured counterclockwise from the first
    // line to the second, so swapping them turns 90 into 360 - 90 = 270.
    const TALine east = MakeLine(0, 0, 1, 0), north = MakeLine(0, 0, 0, 1);
    EXPECT_NEAR(AngleBetweenLines(east, north), 90, 1e-4);
    EXPECT_NEAR(AngleBetweenLines(north, east), 270, 1e-4);
    EXPECT_NEAR(TurnAngle(MakeLine(0, 0, 5, 0), MakeLine(0, 0, 0, 5)), 90, 1e-4);
    EXPECT_NEAR(TurnAngle(MakeLine(0, 0, 0, 5), MakeLine(0, 0, 5, 0)), 270, 1e-4);
}

// The differences lose their fraction before the angle is taken: (0.9, 0.9) becomes (0, 0) and
// gives 0, where the true direction would be 45. The other rows lie on multiples of 45 degrees, so
// the table does not fix what a direction in between returns.
TEST(GeometryValues, PseudoAngleIsMonotonicAndTruncatesShortVectors) {
    // clang-format off
    struct Case {
        const char* name;
        float x, y, expected;
    } cases[] = {
        {"45", 3, 3, 45},
        {"135", -3, 3, 135},
        {"below 1 mm", 0.9f, 0.9f, 0},
        {"270", 0, -3, 270},
        {"225", -3, -3, 225},
        {"315", 3, -3, 315},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(PseudoAngle(MakePoint(0, 0), MakePoint(c.x, c.y)), c.expected, 1e-4) << c.name;
    // Huge and non-finite differences give a value, not undefined behaviour.
    EXPECT_NEAR(PseudoAngle(MakePoint(0, 0), MakePoint(3e38f, 0)), 0, 1e-4);
    // NaN is unequal even to itself, so neither EXPECT_EQ nor EXPECT_NEAR could check for it.
    EXPECT_TRUE(std::isnan(PseudoAngle(MakePoint(0, 0), MakePoint(kNaN, 1))));
}

TEST(GeometryValues, ClassifyNearLineTestsEndsBeforeTheBody) {
    struct Case {
        const char* name;
        float d1, d2, h;
        int expected;
    } cases[] = {
        {"end 1 wins over end 2", 0.5f, 0.5f, 0.5f, 1},
        {"end 2", 3, 0.8f, 0.5f, 2},
        {"body", 5, 5, 0.5f, 3},
        {"beyond end 2", 12, 2, 0.5f, -1},
        {"too far from the line", 5, 5, 1.5f, -1},
    };
    // The fixed arguments act as a reach of 1 and a line length of 10. With d1 = 12 the point lies
    // past the far end, so the result is -1 although h = 0.5 is within reach.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyNearLine(1, 10, c.d1, c.d2, c.h), c.expected) << c.name;
}

TEST(GeometryValues, MeasuresAndSides) {
    EXPECT_FLOAT_EQ(Distance(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(DistanceD(1, 1, 4, 5), 5);
    EXPECT_FLOAT_EQ(TriangleArea(0, 0, 4, 0, 0, 3), 6);
    // The height follows from area and base: 2 * 6 / 4 = 3.
    EXPECT_FLOAT_EQ(TriangleHeight(6, 4), 3);
    // A base this short counts as zero and gives height 0; dividing by it would give about 1.2e8.
    EXPECT_EQ(TriangleHeight(6, 1e-7f), 0);
    const TALine x = MakeLine(0, 0, 1, 0);
    // Left of the line's direction is 1, right is -1. A point 1e-6 off the line already counts as
    // lying on it, hence the 0 below.
    EXPECT_EQ(PointSide(x, 0, 1), 1);
    EXPECT_EQ(PointSide(x, 0, -1), -1);
    EXPECT_EQ(PointSide(x, 5, 0.000001f), 0);
}

TEST(GeometryValues, PointAtParamAndPerpendicularFoot) {
    // Starting at -1 shows that the 0 found in y was really written.
    float x = -1, y = -1;
    EXPECT_TRUE(PointAtParam(MakeLine(0, 0, 10, 0), x, y, 0.25f));
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_FLOAT_EQ(y, 0);
    x = y = -1;
    EXPECT_FALSE(PointAtParam(MakeLine(1, 1, 1.001f, 1), x, y, 0.5f));
    EXPECT_EQ(x, -1); // nothing written
    EXPECT_EQ(y, -1);

    float fx = -1, fy = -1;
    // The return value is the parameter along the line: (5, 5) drops to (5, 0), half of the length
    // 10, so 0.5.
    EXPECT_FLOAT_EQ(PerpendicularFoot(MakeLine(0, 0, 10, 0), fx, fy, 5, 5), 0.5f);
    EXPECT_FLOAT_EQ(fx, 5);
    EXPECT_FLOAT_EQ(fy, 0);
    // Unlike PointAtParam, a line that is too short does write its outputs here: fx held 5 from
    // the call above and must now be 0.
    EXPECT_EQ(PerpendicularFoot(MakeLine(1, 1, 1, 1.0005f), fx, fy, 5, 5), 0);
    EXPECT_EQ(fx, 0);
    EXPECT_EQ(fy, 0);
}

TEST(GeometryValues, WrapAngleMatchesSteppingAndNeverHangs) {
    // clang-format off
    struct Case {
        const char* name;
        double angle, period, expected;
    } cases[] = {
        {"negative", -30, 360, 330},
        {"one turn over", 370, 360, 10},
        {"exactly a turn", 360, 360, 0},
        {"many turns", 360.0 * 1000 + 5, 360, 5},
        {"radians", -1, 2 * kPi, 2 * kPi - 1},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(WrapAngle(c.angle, c.period), c.expected, 1e-9) << c.name;
    // Ordinary values give exactly what stepping gives.
    for (double a = -2000.25; a < 2000; a += 77.125) {
        // Every value is a multiple of 1/8, so adding or taking away 360 is exact and EXPECT_EQ is
        // fair. For example, -2000.25 + 6 * 360 = 159.75.
        double stepped = a;
        while (stepped < 0)
            stepped += 360;
        while (stepped >= 360)
            stepped -= 360;
        EXPECT_EQ(WrapAngle(a, 360), stepped) << a;
    }
    // Declared before the calls so that it is alive for all of them. Near 1e300 adding or
    // subtracting 360 does not change a double, so a loop of single steps would never end.
    const THangGuard guard("angles wrapped from huge or non-finite values");
    const double huge = WrapAngle(1e300, 360);
    EXPECT_GE(huge, 0);
    EXPECT_LT(huge, 360);
    EXPECT_TRUE(std::isnan(WrapAngle(kInf, 360)));
    EXPECT_TRUE(std::isnan(WrapAngle(kNaN, 360)));
    EXPECT_TRUE(std::isnan(RaiseAngleAbove(-kInf, 0, 360)));
    const double raised = RaiseAngleAbove(-1e300, 10, 360);
    // The result lies above the limit by at most one period: more than 10, no more than 10 + 360.
    EXPECT_GT(raised, 10);
    EXPECT_LE(raised, 370);
    // One turn is enough: 10 + 360 = 370 is the first value above 350.
    EXPECT_EQ(RaiseAngleAbove(10, 350, 360), 370);
    EXPECT_EQ(RaiseAngleAbove(1e20, 10, 360), 1e20); // already above: unchanged
}

} // namespace
