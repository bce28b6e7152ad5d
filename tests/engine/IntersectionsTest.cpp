// Tests of the kernel's intersections and of the near-arc test, including the guards that keep
// degenerate and non-finite input from hanging a scan.
#include "engine/Intersections.h"
#include "engine/GeometryValues.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Both constants serve below as radii and angles; a scan whose step or bound is computed from such
// a value might never reach its end.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal start and end angles mean a full turn, as the 30..30 circle in PointNearArc also shows;
// the last two arguments are flatness 1 and tilt 0.
TAArc Circle(float x, float y, float r) {
    return MakeArcFromAngles(x, y, r, 0, 0, 1, 0);
}

// Each pair is tried twice: as endless lines and as segments. The segment range is not symmetric:
// a parameter of -5e-7 is still accepted, -1e-5 is not, and 1.0001 is refused, while exactly 1
// counts as a hit.
TEST(Intersections, LinesAndSegments) {
    struct Case {
        const char* name;
        TALine a, b;
        bool line, segment;
        float x, y;
    } cases[] = {
        {"parallel", MakeLine(0, 0, 1, 0), MakeLine(0, 1, 1, 1), false, false, 0, 0},
        {"crossing", MakeLine(0, 0, 2, 0), MakeLine(1, -1, 1, 1), true, true, 1, 0},
        {"parameter exactly 1", MakeLine(0, 0, 1, 0), MakeLine(1, -1, 1, 1), true, true, 1, 0},
        {"just beyond end 2", MakeLine(0, 0, 1, 0), MakeLine(1.0001f, -1, 1.0001f, 1), true, false,
         1.0001f, 0},
        {"lower bound has the tolerance", MakeLine(0, 0, 1, 0), MakeLine(-5e-7f, -1, -5e-7f, 1),
         true, true, -5e-7f, 0},
        {"before end 1", MakeLine(0, 0, 1, 0), MakeLine(-1e-5f, -1, -1e-5f, 1), true, false, -1e-5f,
         0},
    };
    for (const Case& c : cases) {
        // 99 occurs in no expected result, so finding it afterwards proves that a failed call left
        // the output alone.
        float x = 99, y = 99;
        // ASSERT stops the whole test at the first wrong answer, because the coordinates checked
        // next have no meaning if the return value is wrong.
        ASSERT_EQ(LineIntersection(x, y, c.a, c.b), c.line) << c.name;
        if (c.line) {
            EXPECT_NEAR(x, c.x, 1e-6) << c.name;
            EXPECT_NEAR(y, c.y, 1e-6) << c.name;
        } else {
            EXPECT_EQ(x, 99) << c.name; // nothing written on failure
        }
        x = y = 99;
        ASSERT_EQ(SegmentIntersection(x, y, c.a, c.b), c.segment) << c.name;
        if (c.segment) {
            EXPECT_NEAR(x, c.x, 1e-6) << c.name;
        } else {
            EXPECT_EQ(x, 99) << c.name;
        }
    }
    float x = 0, y = 0, t = 0;
    // The parameter belongs to the first line: x = 1 of 4 gives 0.25. Along the second line the
    // same point would be 0.5, so mixing up the lines would show.
    ASSERT_TRUE(LineIntersectionWithParam(x, y, t, MakeLine(0, 0, 4, 0), MakeLine(1, -1, 1, 1)));
    EXPECT_FLOAT_EQ(t, 0.25f);
}

TEST(Intersections, SegmentIntersectionDPrefersCoincidentEnds) {
    double x = 0, y = 0, t = -1;
    // Touching ends are found before any crossing test.
    ASSERT_TRUE(SegmentIntersectionD(x, y, MakeLine(0, 0, 1, 0), MakeLine(1, 0, 1, 5)));
    // Compared exactly, since the answer is the shared end itself and not a computed crossing.
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(SegmentIntersectionParamD(x, y, t, MakeLine(0, 0, 1, 0), MakeLine(1, 5, 1, 0)));
    // The shared point is end 2 of the first line as well, so its parameter there is also 1.
    EXPECT_EQ(t, 1); // b's end 2
    ASSERT_TRUE(SegmentIntersectionParamD(x, y, t, MakeLine(0, 0, 4, 0), MakeLine(1, -1, 1, 1)));
    // Here no ends touch, so the crossing test decides; the parameter is again that of the first
    // line.
    EXPECT_DOUBLE_EQ(t, 0.25);
    // The upper bound of the double variant has the tolerance too.
    ASSERT_TRUE(
        SegmentIntersectionD(x, y, MakeLine(0, 0, 1, 0), MakeLine(1.0000005f, -1, 1.0000005f, 1)));
    // Parallel lines without a common end have neither a touching end nor a crossing.
    EXPECT_FALSE(SegmentIntersectionD(x, y, MakeLine(0, 0, 1, 0), MakeLine(0, 1, 1, 1)));
}

TEST(Intersections, LineArcIntersection) {
    // refX and refY say which of two crossings is wanted. With (3, 1) the point (2, 0) is nearer
    // than (-2, 0). A line that touches a circle is found, but one that only touches an ellipse is
    // not: y = 1 meets the top of the 2 by 1 ellipse and the result is false.
    struct Case {
        const char* name;
        TALine line;
        TAArc arc;
        float refX, refY;
        bool found;
        float x, y;
    } cases[] = {
        {"nearer to the right", MakeLine(-5, 0, 5, 0), Circle(0, 0, 2), 3, 1, true, 2, 0},
        {"nearer to the left", MakeLine(-5, 0, 5, 0), Circle(0, 0, 2), -3, 0, true, -2, 0},
        {"touching", MakeLine(-5, 2, 5, 2), Circle(0, 0, 2), 3, 1, true, 0, 2},
        {"missing", MakeLine(-5, 3, 5, 3), Circle(0, 0, 2), 3, 1, false, 0, 0},
        {"degenerate line", MakeLine(1, 1, 1, 1), Circle(0, 0, 2), 3, 1, false, 0, 0},
        {"ellipse crossed", MakeLine(-5, 0, 5, 0), MakeArcFromAngles(0, 0, 2, 0, 0, 0.5f, 0), 3, 1,
         true, 2, 0},
        {"ellipse only touched", MakeLine(-5, 1, 5, 1), MakeArcFromAngles(0, 0, 2, 0, 0, 0.5f, 0),
         0, 2, false, 0, 0},
        {"tilted ellipse", MakeLine(0, -5, 0, 5), MakeArcFromAngles(0, 0, 2, 0, 0, 0.5f, 90), 0, 3,
         true, 0, 2},
    };
    for (const Case& c : cases) {
        // x and y go in as the reference point and come out as the crossing. When nothing is found
        // they must still hold the reference, which the two checks below compare against.
        float x = c.refX, y = c.refY;
        ASSERT_EQ(LineArcIntersection(x, y, c.line, c.arc), c.found) << c.name;
        EXPECT_NEAR(x, c.found ? c.x : c.refX, 1e-5) << c.name;
        EXPECT_NEAR(y, c.found ? c.y : c.refY, 1e-5) << c.name;
    }
}

TEST(Intersections, LineEllipseIntersections) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(LineEllipseIntersections(2, 1, 0, 0, -5, 0, 5, 0, x1, y1, x2, y2), 2);
    // The order of the two crossings is left open: the test asks only for a magnitude of 2 and for
    // opposite signs.
    EXPECT_NEAR(std::fabs(x1), 2, 1e-12);
    EXPECT_NEAR(x1, -x2, 1e-12);
    // Unlike LineArcIntersection on an ellipse, touching counts here: y = 1 is the top of the
    // ellipse and gives one point.
    EXPECT_EQ(LineEllipseIntersections(2, 1, 0, 0, -5, 1, 5, 1, x1, y1, x2, y2), 1);
    EXPECT_EQ(LineEllipseIntersections(2, 1, 0, 0, -5, 2, 5, 2, x1, y1, x2, y2), 0);
    // NaN makes every ordered comparison false, so the count must not end up in a branch that
    // assumes one or two crossings.
    EXPECT_EQ(LineEllipseIntersections(2, 1, 0, 0, kNaN, 0, 5, 0, x1, y1, x2, y2), 0);
}

TEST(Intersections, LineCircleIntersectionsForTheHatchClipping) {
    // Only crossings within the segment count. From x = -5 to 5 the unit circle is met at
    // parameters 0.4 and 0.6, and the larger comes first, so (1, 0) precedes (-1, 0). A segment
    // wholly inside the circle has none, and one that starts at the centre keeps only (1, 0).
    struct Case {
        const char* name;
        TALine line;
        int count;
        float x1, y1, x2, y2;
    } cases[] = {
        {"spanning: larger parameter first", MakeLine(-5, 0, 5, 0), 2, 1, 0, -1, 0},
        {"inside", MakeLine(-0.5f, 0, 0.5f, 0), 0, 0, 0, 0, 0},
        {"end 1 inside", MakeLine(0, 0, 5, 0), 1, 1, 0, 0, 0},
        {"end 2 inside", MakeLine(-5, 0, 0, 0), 1, -1, 0, 0, 0},
        {"touching", MakeLine(-5, 1, 5, 1), 1, 0, 1, 0, 0},
        {"missing", MakeLine(-5, 2, 5, 2), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(LineCircleIntersections(x1, y1, x2, y2, c.line, Circle(0, 0, 1)), c.count)
            << c.name;
        // Coordinates are compared only for as many points as were counted; the zeros in the other
        // columns are fillers.
        if (c.count >= 1) {
            EXPECT_NEAR(x1, c.x1, 1e-6) << c.name;
            EXPECT_NEAR(y1, c.y1, 1e-6) << c.name;
        }
        if (c.count == 2) {
            EXPECT_NEAR(x2, c.x2, 1e-6) << c.name;
        }
    }
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The same line would cross this flattened shape at x = -1 and 1, so the 0 comes from the
    // flatness and not from the position.
    EXPECT_EQ(LineCircleIntersections(x1, y1, x2, y2, MakeLine(-5, 0, 5, 0),
                                      MakeArcFromAngles(0, 0, 1, 0, 0, 0.5f, 0)),
              0); // ellipses are not intersected
}

TEST(Intersections, CircleIntersection) {
    // Two unit circles with centres 1 apart meet at x = 0.5 and y = +-sqrt(1 - 0.25) =
    // +-0.8660254; the sign of refY picks one. A circle of radius 0 is refused even though its
    // centre (1, 0) lies on the first circle.
    struct Case {
        const char* name;
        TAArc b;
        float refX, refY;
        bool found;
        float x, y;
    } cases[] = {
        {"touching", Circle(2, 0, 1), 0, 5, true, 1, 0},
        {"apart", Circle(3, 0, 1), 0, 5, false, 0, 0},
        {"same centre", Circle(0, 0, 2), 0, 5, false, 0, 0},
        {"zero radius", Circle(1, 0, 0), 0, 5, false, 0, 0},
        {"upper crossing", Circle(1, 0, 1), 0, 5, true, 0.5f, 0.8660254f},
        {"lower crossing", Circle(1, 0, 1), 0, -5, true, 0.5f, -0.8660254f},
    };
    for (const Case& c : cases) {
        // As in LineArcIntersection, the reference goes in through x and y and stays there when no
        // crossing is found.
        float x = c.refX, y = c.refY;
        ASSERT_EQ(CircleIntersection(x, y, Circle(0, 0, 1), c.b), c.found) << c.name;
        EXPECT_NEAR(x, c.found ? c.x : c.refX, 1e-5) << c.name;
        EXPECT_NEAR(y, c.found ? c.y : c.refY, 1e-5) << c.name;
    }
}

TEST(Intersections, EllipseIntersection) {
    const TAArc wide = MakeArcFromAngles(0, 0, 10, 0, 0, 0.5f, 0);  // 10 x 5
    const TAArc tall = MakeArcFromAngles(0, 0, 10, 0, 0, 0.5f, 90); // 5 x 10
    // They cross where x^2/100 + y^2/25 = 1 and x^2/25 + y^2/100 = 1: |x| = |y| = sqrt(20).
    const float c = std::sqrt(20.0f);
    // The tolerance limits how far the crossing may lie from the reference. From (4, 4) to (4.472,
    // 4.472) it is about 0.67, within 1; from (0, 0) it is about 6.3, so that row finds nothing. A
    // radius of -10 flips the sign of both half axes, which leaves the curve itself unchanged.
    struct Case {
        const char* name;
        TAArc e2;
        float refX, refY, tolerance;
        bool found;
    } cases[] = {
        {"first quadrant", tall, 4, 4, 1, true},
        {"third quadrant", tall, -4, -4, 1, true},
        {"reference too far from any", tall, 0, 0, 1, false},
        {"negative radius scans forwards", MakeArcFromAngles(0, 0, -10, 0, 0, 0.5f, 90), -4, 4, 1,
         true},
    };
    for (const Case& k : cases) {
        float x = k.refX, y = k.refY;
        ASSERT_EQ(EllipseIntersection(x, y, wide, k.e2, k.tolerance), k.found) << k.name;
        if (k.found) {
            EXPECT_NEAR(std::fabs(x), c, 1e-3) << k.name;
            EXPECT_NEAR(std::fabs(y), c, 1e-3) << k.name;
        } else {
            EXPECT_EQ(x, k.refX) << k.name;
        }
    }
    // Barely overlapping: both crossings fall between two scan samples, and the refinement of
    // the sampled minimum finds the dip below zero near (10, 0).
    float x = 9.5f, y = 0.5f;
    // The circle reaches left to 14.9999 - 5 = 9.9999, only 0.0001 inside the wide ellipse's end
    // at x = 10. The reference (9.5, 0.5) is about 0.71 from there, within the tolerance of 1.
    EXPECT_TRUE(EllipseIntersection(x, y, wide, MakeArcFromAngles(14.9999f, 0, 5, 0, 0, 1, 0), 1));
    EXPECT_NEAR(x, 10, 1e-3);
    EXPECT_NEAR(y, 0, 0.05); // the crossings lie at y = +-0.03
    // The implicit value and the scan point.
    EXPECT_NEAR(EllipseValue(10, 0, wide), 0, 1e-9);
    // The sign tells the side: negative inside, zero on the curve, positive outside. (0, 6) lies
    // above the top of the ellipse at y = 5.
    EXPECT_LT(EllipseValue(0, 0, wide), 0);
    EXPECT_GT(EllipseValue(0, 6, wide), 0);
    // Scan parameter 0 is the top of the second curve, not its right end: centre (1, 2) and radius
    // 3 give (1, 5).
    EXPECT_NEAR(EllipseScanPointX(0, wide, MakeArcFromAngles(1, 2, 3, 0, 0, 1, 0)), 1, 1e-6);
    EXPECT_NEAR(EllipseScanPointY(0, wide, MakeArcFromAngles(1, 2, 3, 0, 0, 1, 0)), 5, 1e-6);
}

TEST(Intersections, EllipseScansWithDegenerateRadiiReturnPromptly) {
    const TAArc wide = MakeArcFromAngles(0, 0, 10, 0, 0, 0.5f, 0);
    const THangGuard guard("ellipse scans with degenerate radii");
    for (float r : {0.0f, 1e30f, -1e30f, kInf, kNaN, 1e-30f}) {
        float x = 0, y = 0;
        // The results are ignored; only returning counts. The bad curve goes in both places
        // because the two arguments have different roles: the scan points are taken from the
        // second one.
        EllipseIntersection(x, y, wide, MakeArcFromAngles(0, 0, r, 0, 0, 0.5f, 0), 1);
        EllipseIntersection(x, y, MakeArcFromAngles(0, 0, r, 0, 0, 0.5f, 0), wide, 1);
    }
}

TEST(Intersections, PointNearArc) {
    // The start may be larger than the end: the range then runs through 0, so it covers 20 degrees
    // and not 340.
    const TAArc across0 = MakeArcFromAngles(0, 0, 10, 350, 10, 1, 0);
    const TAArc half = MakeArcFromAngles(0, 0, 10, 0, 180, 1, 0);
    // Equal start and end angles mean the full turn, not an empty range.
    const TAArc fullCircle = MakeArcFromAngles(0, 0, 10, 30, 30, 1, 0);
    const TAArc ellipseArc = MakeArcFromAngles(0, 0, 10, 0, 90, 0.5f, 0);
    const TAArc fullEllipse = MakeArcFromAngles(0, 0, 10, 45, 45, 0.5f, 30);
    // All rows use a tolerance of 0.5, so 10.6 is 0.6 outside the radius and fails. The point at
    // 355 degrees is 10 * (cos 355, sin 355). (-8.66025, -5) is the far end of the long axis, at
    // 30 + 180 = 210 degrees. The point (3, 2) has 0.09 + 0.16 = 0.25 on the 10 by 5 ellipse,
    // which puts it halfway to the curve.
    struct Case {
        const char* name;
        TAArc arc;
        float x, y;
        bool near;
    } cases[] = {
        {"350..10 at 0 degrees", across0, 10, 0, true},
        {"350..10 at 90 degrees", across0, 0, 10, false},
        {"350..10 too far out", across0, 10.6f, 0, false},
        {"350..10 at 355 degrees", across0, 9.9619f, -0.8716f, true},
        {"half circle below", half, 0, -10, false},
        {"half circle end", half, -10, 0, true},
        {"full circle", fullCircle, 0, -10, true},
        {"centre of a full circle", fullCircle, 0, 0, false},
        {"ellipse arc on its curve", ellipseArc, 0, 5, true},
        {"ellipse arc outside its range", ellipseArc, 0, -5, false},
        {"ellipse arc inside", ellipseArc, 3, 2, false},
        {"full tilted ellipse", fullEllipse, -8.66025f, -5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointNearArc(MakePoint(c.x, c.y), c.arc, 0.5f), c.near) << c.name;
}

TEST(Intersections, PointNearArcWithHugeOrNonFiniteAnglesReturnsPromptly) {
    const THangGuard guard("PointNearArc on huge or non-finite angles");
    for (float bad : {1e30f, -1e30f, 3e38f, kInf, -kInf, kNaN}) {
        // Flatness 1 gives a circle and 0.5 an ellipse, so each bad angle is tried on both kinds.
        for (float flatness : {1.0f, 0.5f}) {
            TAArc arc = MakeArc(0, 0, 10, flatness, 0);
            // The field is set directly so that the bad value reaches PointNearArc as it is. One
            // field is spoiled at a time and the previous one is put back first, so each of the
            // three angles is tested alone.
            arc.SA = bad;
            arc.EA = 10;
            PointNearArc(MakePoint(10, 0), arc, 0.5f);
            arc.SA = 0;
            arc.EA = bad;
            PointNearArc(MakePoint(10, 0), arc, 0.5f);
            arc.EA = 10;
            arc.TA = bad;
            PointNearArc(MakePoint(10, 0), arc, 0.5f);
        }
    }
    // A huge but finite start still walks the right range: 720000 + 0..90 degrees.
    TAArc turned = MakeArc(0, 0, 10, 0.5f, 0);
    // 720000 is 2000 full turns, and a float holds both angles exactly, so the range equals 0..90.
    // (0, 5) is at its upper end; (0, -5) is at 270 and outside.
    turned.SA = 720000;
    turned.EA = 720090;
    EXPECT_TRUE(PointNearArc(MakePoint(0, 5), turned, 0.5f));
    EXPECT_FALSE(PointNearArc(MakePoint(0, -5), turned, 0.5f));
}

} // namespace
