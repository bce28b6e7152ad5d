// Tests of the containment and clipping functions, the point in polygon test, bounding boxes
// and the grid snap.
#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Gives the containment, clipping and snapping functions shapes with known answers, including
// borders, reversed boxes and values that are not finite. Boxes are used with their corners as
// given, so the order of the corners is part of the input. Functions that write through a
// parameter get recognisable start values, which shows whether a refused call left them alone. The
// polygon and bounding box tests keep their points in cells 1 to N, and PointInPolygon also writes
// the spare cells at both ends.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Containment, InsideTestsIncludeBordersAndNeverReorderTheBox) {
    const TABox box = MakeBox(0, 0, 4, 4);
    // The result is a pair of bits, 1 for the first end and 2 for the second, so 3 means that both
    // ends are inside.
    EXPECT_EQ(LineEndsInBox(MakeLine(0, 0, 5, 5), box), 1);
    EXPECT_EQ(LineEndsInBox(MakeLine(0, 0, 5, 5), MakeBox(0, 0, 5, 5)), 3);
    EXPECT_EQ(LineEndsInBox(MakeLine(9, 9, 1, 1), box), 2);
    EXPECT_TRUE(PointInBox(MakePoint(4, 0), box));
    const TABox reversed = MakeBox(4, 0, 0, 4);
    // With X1 = 4 and X2 = 0, no x is both at least 4 and at most 0, so a reversed box contains
    // nothing.
    EXPECT_FALSE(PointInBox(MakePoint(2, 2), reversed));
    EXPECT_FALSE(CircleInsideBox(MakeArc(2, 2, 1, 1, 0), reversed));
    EXPECT_TRUE(TextInsideBox(MakeQuad(1, 1, 1, 2, 3, 2, 3, 1), box));
    EXPECT_FALSE(TextInsideBox(MakeQuad(1, 1, 1, 2, 5, 2, 5, 1), box));
}

TEST(Containment, ArcInsideBox) {
    struct Case {
        const char* name;
        float sa, ea;
        TABox box;
        bool inside;
    } cases[] = {
        {"quadrant 2 to 4", 100, 280, MakeBox(-1, -1, 0.2f, 1), true},
        {"170..260: end x not checked", 170, 260, MakeBox(-1, -1, -0.5f, 1), true},
        {"170..260 needs the left extreme", 170, 260, MakeBox(-0.99f, -1, -0.5f, 1), false},
        {"full circle inside", 0, 360, MakeBox(-1, -1, 1, 1), true},
        {"full circle sticking out", 0, 360, MakeBox(-1, -1, 0.9f, 1), false},
        {"same quadrant small arc", 10, 80, MakeBox(0, 0, 1, 1), true},
        {"same quadrant, the long way", 80, 10, MakeBox(0, 0, 1, 1), false},
        {"4 to 1 through 0 degrees", 300, 60, MakeBox(0.4f, -1, 1, 1), true},
        {"4 to 1 needs the right extreme", 300, 60, MakeBox(0.4f, -1, 0.99f, 1), false},
    };
    // The arcs lie on the unit circle about the origin and run counter-clockwise, so what matters
    // is which of the extremes at 0, 90, 180 and 270 degrees they pass. From 170 to 260 the arc
    // passes 180 and reaches x = -1, which a left border of -0.99 cuts off. From 80 to 10 it goes
    // the long way round, through the other three quadrants.
    for (const Case& c : cases)
        EXPECT_EQ(ArcInsideBox(MakeArcFromAngles(0, 0, 1, c.sa, c.ea, 1, 0), c.box), c.inside)
            << c.name;
    TAArc bad = MakeArc(0, 0, 1, 1, 0);
    // Even a box with ample room gets a no when an angle is not finite.
    bad.SA = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ArcInsideBox(bad, MakeBox(-9, -9, 9, 9)));
}

TEST(Containment, MayMeetTests) {
    const TABox box = MakeBox(0, 0, 10, 10);
    // The line satisfies x + y = 25, while the box reaches 20 at most. Its ends do not lie beyond
    // one common side, so it passes here, and ClipLineToBox rejects the same line below.
    EXPECT_TRUE(LineMayMeetBox(MakeLine(-5, 30, 30, -5), box)); // misses, but not culled
    EXPECT_FALSE(LineMayMeetBox(MakeLine(-5, -5, -1, 20), box));
    // Arcs: a circle around the whole box has no probe inside but reaches the corners.
    EXPECT_TRUE(ArcMeetsBox(MakeArcFromAngles(5, 5, 8, 0, 0, 1, 0), box));
    // The circle reaches back to x = 12 - 3 = 9, inside the right border.
    EXPECT_TRUE(ArcMeetsBox(MakeArcFromAngles(12, 5, 3, 0, 0, 1, 0), box));
    EXPECT_FALSE(ArcMeetsBox(MakeArcFromAngles(20, 20, 3, 0, 0, 1, 0), box));
    TAGazou picture;
    picture.X1 = -100, picture.Y1 = -100, picture.X2 = 100, picture.Y2 = 100;
    EXPECT_TRUE(ImageMeetsBox(picture, box)); // the box lies inside the picture
    picture.X1 = 20, picture.Y1 = 20, picture.X2 = 30, picture.Y2 = 30;
    EXPECT_FALSE(ImageMeetsBox(picture, box));
    // No corner of the text is inside the box, since the strip from y = 5 to 6 runs right across
    // it.
    EXPECT_TRUE(TextMeetsBox(MakeQuad(-5, 5, -5, 6, 20, 6, 20, 5), box));
    EXPECT_TRUE(TextMeetsBox(MakeQuad(-50, -50, -50, 50, 50, 50, 50, -50), box));
    EXPECT_FALSE(TextMeetsBox(MakeQuad(-5, 20, -5, 21, 20, 21, 20, 20), box));
    // Turned texts: all corners beyond one side miss; corners beyond two sides whose edge
    // passes the box's corner meet it; a corner on the border meets it.
    EXPECT_FALSE(TextMeetsBox(MakeQuad(-9, -3, -4, 2, -6, 4, -11, -1), box));
    EXPECT_TRUE(TextMeetsBox(MakeQuad(8, 12, 12, 8, 14, 10, 10, 14), box));
    EXPECT_TRUE(TextMeetsBox(MakeQuad(10, 5, 14, 1, 16, 3, 12, 7), box));
    // Moving the edge from x + y = 20 to 20.5 takes it just past the box's corner (10, 10), so the
    // text no longer meets the box.
    EXPECT_FALSE(TextMeetsBox(MakeQuad(8.5f, 12, 12, 8.5f, 14, 10, 10, 14), box));
}

TEST(Containment, ClipLineToBox) {
    const TABox box = MakeBox(0, 0, 10, 10);
    struct Case {
        const char* name;
        TALine line;
        bool visible;
        float x1, y1, x2, y2;
    } cases[] = {
        {"horizontal", MakeLine(-5, 2, 15, 2), true, 0, 2, 10, 2},
        {"outside to the left", MakeLine(-5, -5, -1, 20), false, 0, 0, 0, 0},
        {"vertical", MakeLine(5, -5, 5, 20), true, 5, 0, 5, 10},
        {"vertical reversed", MakeLine(5, 20, 5, -5), true, 5, 10, 5, 0},
        {"inside", MakeLine(1, 2, 3, 4), true, 1, 2, 3, 4},
        {"diagonal through corners", MakeLine(-5, -5, 15, 15), true, 0, 0, 10, 10},
        {"passing a corner", MakeLine(-5, 30, 30, -5), false, 0, 0, 0, 0},
        {"NaN end", MakeLine(std::nanf(""), 2, 3, 4), false, 0, 0, 0, 0},
        {"infinite end", MakeLine(1, 2, INFINITY, 4), false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The start value 99 must still be there when the line is not visible.
        TALine out = MakeLine(99, 99, 99, 99);
        // Clipping keeps the direction of the line: the reversed vertical comes out from y = 10 to
        // y = 0. The line passing a corner is at x = 15 when it comes down to y = 10, already
        // right of the box, so nothing of it is left.
        ASSERT_EQ(ClipLineToBox(box, c.line, out), c.visible) << c.name;
        const float expected[4] = {c.visible ? c.x1 : 99, c.visible ? c.y1 : 99,
                                   c.visible ? c.x2 : 99, c.visible ? c.y2 : 99};
        EXPECT_NEAR(out.X1, expected[0], 1e-5) << c.name;
        EXPECT_NEAR(out.Y1, expected[1], 1e-5) << c.name;
        EXPECT_NEAR(out.X2, expected[2], 1e-5) << c.name;
        EXPECT_NEAR(out.Y2, expected[3], 1e-5) << c.name;
    }
}

TEST(Containment, ClipLineToBoxStopsAfterEightRounds) {
    // A box given upside down gives codes that clipping can never clear: the rounds are capped
    // and the working segment written as it then stands.
    const TABox upsideDown = MakeBox(0, 10, 10, 0);
    TALine out;
    const THangGuard guard("ClipLineToBox on an upside-down box");
    // 81 lines at different slopes. The result is ignored, because the test asks just that each
    // call ends.
    for (float y = -20; y <= 20; y += 0.5f)
        ClipLineToBox(upsideDown, MakeLine(-5, y, 15, -y), out);
}

TEST(Containment, CcwAndSegmentsIntersect) {
    const PolyPoint o{0, 0, 0}, a{2, 0, 0};
    EXPECT_EQ(Ccw(o, a, PolyPoint{1, 1, 0}), 1);
    EXPECT_EQ(Ccw(o, a, PolyPoint{1, -1, 0}), -1);
    EXPECT_EQ(Ccw(o, a, PolyPoint{-1, 0, 0}), -1); // behind p0
    EXPECT_EQ(Ccw(o, a, PolyPoint{3, 0, 0}), 1);   // beyond p1
    EXPECT_EQ(Ccw(o, a, PolyPoint{1, 0, 0}), 0);   // between
    EXPECT_TRUE(SegmentsIntersect(o, a, PolyPoint{1, -1, 0}, PolyPoint{1, 1, 0}));
    EXPECT_TRUE(SegmentsIntersect(o, a, PolyPoint{2, 0, 0}, PolyPoint{2, 1, 0})); // touching
    // The second segment's ends lie on opposite sides of the line through o and a, but o and a are
    // both left of x = 3. Both segments have to be tested against each other.
    EXPECT_FALSE(SegmentsIntersect(o, a, PolyPoint{3, -1, 0}, PolyPoint{3, 1, 0}));
}

TEST(Containment, PointInPolygonUsesCellsOneToN) {
    // For N vertices the array needs N + 2 cells: the vertices stand in cells 1 to N, and the
    // function fills cells 0 and N + 1 itself. The pointer passed is to cell 0, not to the first
    // vertex.
    std::vector<PolyPoint> square = {{0, 0, 0},   {0, 0, 0},  {10, 0, 0},
                                     {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
    struct Case {
        const char* name;
        float x, y;
        int inside;
    } cases[] = {
        {"centre", 5, 5, 1},
        {"right of it", 15, 5, 0},
        {"level with a vertex, inside", 5, 10 - 1e-3f, 1},
        {"level with two vertices, outside", -5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointInPolygon(square.data(), 4, PolyPoint{c.x, c.y, 0}), c.inside) << c.name;
    // Closing copies: cell 0 holds vertex N and cell N+1 vertex 1.
    EXPECT_EQ(square[0].x, 0);
    // Cell 0 started as (0, 0), so this 10 was written by the calls above.
    EXPECT_EQ(square[0].y, 10);
    EXPECT_EQ(square[5].x, 0);
    EXPECT_EQ(square[5].y, 0);

    // A concave outline whose vertex (5, 5) lies on the test ray of points level with it.
    std::vector<PolyPoint> notch = {{0, 0, 0}, {0, 0, 0},  {10, 0, 0}, {10, 10, 0},
                                    {5, 5, 0}, {0, 10, 0}, {0, 0, 0}};
    // Both edges at (5, 5) go upwards, so the ray merely touches that vertex. The one crossing
    // left is at x = 10, and an odd count means inside.
    EXPECT_EQ(PointInPolygon(notch.data(), 5, PolyPoint{2, 5, 0}), 1);
    EXPECT_EQ(PointInPolygon(notch.data(), 5, PolyPoint{5, 8, 0}), 0);
    EXPECT_EQ(PointInPolygon(notch.data(), 0, PolyPoint{5, 8, 0}), 0);

    // A point level with the apex of a triangle, outside it: the apex only touches the ray.
    std::vector<PolyPoint> triangle = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {5, 10, 0}, {0, 0, 0}};
    EXPECT_EQ(PointInPolygon(triangle.data(), 3, PolyPoint{-5, 10, 0}), 0);
    // At half height the ray crosses both slanted sides, and an even count means outside.
    EXPECT_EQ(PointInPolygon(triangle.data(), 3, PolyPoint{-5, 5, 0}), 0);
    EXPECT_EQ(PointInPolygon(triangle.data(), 3, PolyPoint{5, 5, 0}), 1);

    // A turned box whose corner (130, 130) juts past the point on its test ray: joining the
    // corner's neighbours instead would leave the point outside.
    std::vector<PolyPoint> turned = {{0, 0, 0},     {100, 100, 0}, {90, 110, 0},
                                     {120, 140, 0}, {130, 130, 0}, {0, 0, 0}};
    // The corner's neighbours (120, 140) and (100, 100) lie on opposite sides of the ray, so the
    // corner counts as one crossing at x = 130, right of the point. A straight line between the
    // neighbours would cross at x = 115, left of it, and be missed.
    EXPECT_EQ(PointInPolygon(turned.data(), 4, PolyPoint{125, 130, 0}), 1);
    EXPECT_EQ(PointInPolygon(turned.data(), 4, PolyPoint{131, 130, 0}), 0);
}

TEST(Containment, PointsBoundingBox) {
    // The 99s stand in cells 0 and 4, outside cells 1 to 3, and would show up in the box if they
    // were read.
    const PolyPoint cells[] = {{99, 99, 0}, {3, 1, 0}, {-2, 5, 0}, {4, -1, 0}, {99, 99, 0}};
    TABox box = MakeBox(7, 7, 7, 7);
    ASSERT_TRUE(PointsBoundingBox(cells, 3, box));
    EXPECT_EQ(box.X1, -2);
    EXPECT_EQ(box.Y1, -1);
    EXPECT_EQ(box.X2, 4);
    EXPECT_EQ(box.Y2, 5);
    const PolyPoint same[] = {{0, 0, 0}, {3, 1, 0}, {3, 1, 0}};
    box = MakeBox(7, 7, 7, 7);
    // Points that all coincide span no box, so the call reports false.
    EXPECT_FALSE(PointsBoundingBox(same, 2, box));
    EXPECT_EQ(box.X1, 7); // nothing written
}

TEST(Containment, RoundHalfDown) {
    struct Case {
        const char* name;
        int n;
        double x, expected;
    } cases[] = {
        {"half rounds down", 0, 2.5, 2},
        {"above half", 0, 2.6, 3},
        {"negative half", 0, -2.5, -3},
        {"one decimal", 1, 0.25, 0.2},
        {"beyond 64-bit integers", 0, 1e30, 1e30},
    };
    // A half goes towards minus infinity: 2.5 becomes 2 and -2.5 becomes -3. The first argument is
    // the number of decimals, so 0.25 with one decimal becomes 0.2.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RoundHalfDown(c.n, c.x), c.expected) << c.name;
    EXPECT_TRUE(std::isnan(RoundHalfDown(0, kNaN)));
}

TEST(Containment, SnapToGrid) {
    struct Case {
        const char* name;
        double x, y, tolerance, x0, y0, sx, sy;
        bool snapped;
        double ex, ey;
    } cases[] = {
        {"too far", 7.4, 3.5, 2, 0, 0, 5, 5, false, 7.4, 3.5},
        {"within reach", 7.4, 3.5, 3, 0, 0, 5, 5, true, 5, 5},
        {"half rounds down", 2.5, 0, 3, 0, 0, 5, 5, true, 0, 0},
        {"shifted origin", 3.4, 0.9, 1, 1, 1, 2, 2, true, 3, 1},
        {"spacing too small", 1, 1, 3, 0, 0, 1e-7, 5, false, 1, 1},
        {"non-finite point", kNaN, 1, 3, 0, 0, 5, 5, false, kNaN, 1},
    };
    // The nearest grid point is found on each axis from the origin: 7.4 / 5 = 1.48 gives 1 and 3.5
    // / 5 = 0.7 gives 1, so (5, 5). It is 2.4 and 1.5 away, too far for a tolerance of 2 and near
    // enough for 3. With the origin at 1 and spacing 2, 3.4 gives (3.4 - 1) / 2 = 1.2, so 1 step
    // and x = 3.
    for (const Case& c : cases) {
        // Both are changed in place when the point snaps and must keep their values when it does
        // not.
        double x = c.x, y = c.y;
        ASSERT_EQ(SnapToGrid(x, y, c.tolerance, c.x0, c.y0, c.sx, c.sy), c.snapped) << c.name;
        // NaN differs from everything, itself included, so it cannot go through the comparison by
        // distance.
        if (std::isnan(c.ex)) {
            EXPECT_TRUE(std::isnan(x)) << c.name;
        } else {
            EXPECT_NEAR(x, c.ex, 1e-12) << c.name;
        }
        EXPECT_NEAR(y, c.ey, 1e-12) << c.name;
    }
}

} // namespace
