// Offsets, the three-point arc, stretches, corner trims, merges, cuts, chamfers and fillets of
// the geometry kernel, as tables of cases with the results the editing commands rely on.
#include "engine/Trims.h"

#include "engine/GeometryValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks the line and arc functions of the kernel with tables of cases, each row holding an input,
// the expected return and the expected geometry. Outputs start from marker values such as -99 or
// -9, so that a refused call can be told from one that wrote a result, and a written field from
// one left alone. Coordinates and angles computed in float are compared within this tolerance,
// while copied fields are compared exactly. The last tests cover calls whose outputs are the input
// records themselves, and lines with infinite or NaN coordinates.
constexpr float kEps = 1e-4f;

// An aggregate, so that a table row can give a line as four numbers in braces. The order of the
// ends matters: a line running the other way does not compare equal.
struct Ends {
    float x1, y1, x2, y2;
};

TALine LineOf(Ends e) {
    return MakeLine(e.x1, e.y1, e.x2, e.y2);
}

// A line whose coordinates no function of the kernel would produce, to show an output untouched.
TALine Untouched() {
    return MakeLine(-99, -99, -99, -99);
}

// Compares end by end and puts the case name in each message, since the loops run many cases
// through these same four checks.
void ExpectEnds(const TALine& line, Ends e, const std::string& what) {
    EXPECT_NEAR(line.X1, e.x1, kEps) << what;
    EXPECT_NEAR(line.Y1, e.y1, kEps) << what;
    EXPECT_NEAR(line.X2, e.x2, kEps) << what;
    EXPECT_NEAR(line.Y2, e.y2, kEps) << what;
}

// Works only if the output was set with Untouched() before the call. The suffix in the message
// tells a stray write from a wrong result.
void ExpectUntouched(const TALine& line, const std::string& what) {
    ExpectEnds(line, {-99, -99, -99, -99}, what + " (untouched)");
}

// Takes the angles in degrees before flatness and tilt, whereas MakeArc takes flatness and tilt
// directly after the radius. The defaults give a plain circle; with -9 for every argument the
// tests also use it as a marker arc.
TAArc Circle(float x, float y, float r, float start, float end, float flatness = 1,
             float tilt = 0) {
    TAArc arc = MakeArc(x, y, r, flatness, tilt);
    arc.SA = start;
    arc.EA = end;
    return arc;
}

// The point chooses only the side, the distance alone says how far. For the slanted line from 0,0
// to 3,4 the length is 5 and the unit normal towards -4,3 is -0.8,0.6; times 5 it shifts both ends
// by -4,3. A point on the line names no side, so the copy coincides with the line although the
// distance is 2. The direction of the line is kept.
TEST(OffsetLineTest, CopyLiesOnThePointsSide) {
    struct Case {
        const char* name;
        Ends line;
        float px, py, distance;
        bool ok;
        Ends expected = {};
    } const cases[] = {
        {"point above", {0, 0, 10, 0}, 5, 3, 2, true, {0, 2, 10, 2}},
        {"point below", {0, 0, 10, 0}, 5, -3, 2, true, {0, -2, 10, -2}},
        {"point on the line", {0, 0, 10, 0}, 5, 0, 2, true, {0, 0, 10, 0}},
        {"reversed line, point above", {10, 0, 0, 0}, 5, 3, 2, true, {10, 2, 0, 2}},
        {"slanted line", {0, 0, 3, 4}, -4, 3, 5, true, {-4, 3, -1, 7}},
        {"line without length", {1, 1, 1, 1}, 5, 3, 2, false, {}},
    };
    for (const Case& c : cases) {
        TALine out = Untouched();
        EXPECT_EQ(OffsetLine(LineOf(c.line), out, c.px, c.py, c.distance), c.ok) << c.name;
        if (c.ok)
            ExpectEnds(out, c.expected, c.name);
        else
            ExpectUntouched(out, c.name);
    }
}

// With radius 5 a point outside gives 5 + 2 = 7 and one inside 5 - 2 = 3. Inside with distance 5
// nothing would be left, so the call is refused. A point exactly at the centre is refused too,
// even though distance 1 would leave a radius of 4.
TEST(OffsetArcTest, RadiusGrowsOutsideAndShrinksInside) {
    struct Case {
        const char* name;
        float px, py, distance;
        bool ok;
        float radius;
    } const cases[] = {
        {"point outside", 10, 0, 2, true, 7},
        {"point inside", 1, 0, 2, true, 3},
        {"inside, distance reaches the radius", 1, 0, 5, false, 0},
        {"point at the centre", 0, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        TAArc arc = Circle(0, 0, 5, 10, 80);
        // A marker no end point of this arc could have, since the radius is 5. It must still stand
        // after the radius has changed, so a caller that needs the end points has to compute them
        // afterwards.
        arc.SX = 42;
        TAArc out = arc;
        // A radius that no success gives, so a refused call shows by leaving it in place.
        out.R = -1;
        EXPECT_EQ(OffsetArc(arc, out, c.px, c.py, c.distance), c.ok) << c.name;
        EXPECT_FLOAT_EQ(out.R, c.ok ? c.radius : -1) << c.name;
        EXPECT_EQ(out.SA, 10) << c.name;
        EXPECT_EQ(out.SX, 42) << c.name << ": end points are not recomputed";
    }
}

// The centre and radius come from all three points, the angles from the first and the last: 5,3
// and 1,3 around the centre 3,3 give 0 and 180. The same points in clockwise order are refused,
// not swapped, so the caller has to order them.
TEST(ArcThroughThreePointsTest, CounterClockwisePointsOnly) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2, x3, y3;
        bool ok;
        float cx = 0, cy = 0, r = 0, start = 0, end = 0;
    } const cases[] = {
        {"counter-clockwise", 1, 0, 0, 1, -1, 0, true, 0, 0, 1, 0, 180},
        {"off-centre", 5, 3, 3, 5, 1, 3, true, 3, 3, 2, 0, 180},
        {"clockwise", -1, 0, 0, 1, 1, 0, false},
        {"collinear", 0, 0, 1, 1, 2, 2, false},
        {"first two coincide", 1, 0, 1, 0, -1, 0, false},
        {"first and last coincide", 1, 0, 0, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        // Flatness and tilt hold -9 as well, so the checks for 1 and 0 below prove that a success
        // writes them instead of relying on what the record held.
        TAArc out = Circle(-9, -9, -9, -9, -9, -9, -9);
        EXPECT_EQ(ArcThroughThreePoints(out, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(out.X, -9) << c.name;
            EXPECT_EQ(out.R, -9) << c.name;
            continue;
        }
        EXPECT_NEAR(out.X, c.cx, kEps) << c.name;
        EXPECT_NEAR(out.Y, c.cy, kEps) << c.name;
        EXPECT_NEAR(out.R, c.r, kEps) << c.name;
        EXPECT_NEAR(out.SA, c.start, kEps) << c.name;
        EXPECT_NEAR(out.EA, c.end, kEps) << c.name;
        EXPECT_EQ(out.Flatness, 1) << c.name;
        EXPECT_EQ(out.TA, 0) << c.name;
    }
}

// The target is projected onto the line, as 15,1 gives x 15. With the target inside, the part
// holding the reference at x 8 goes: target 5 keeps end 1, target 9 keeps end 2. Beyond an end,
// the line grows to the target from the opposite end. The kept end is written first, so the result
// may run against the original line, as from 10 to -3.
TEST(StretchLineToPointTest, KeepsTheEndAwayFromTheReference) {
    struct Case {
        const char* name;
        float targetX, targetY;
        Ends expected;
    } const cases[] = {
        {"beyond end 2: end 2 moves out", 15, 1, {0, 0, 15, 0}},
        {"inside, before the reference", 5, 0, {0, 0, 5, 0}},
        {"inside, past the reference", 9, 0, {10, 0, 9, 0}},
        {"before end 1: end 1 moves out", -3, 0, {10, 0, -3, 0}},
    };
    for (const Case& c : cases) {
        TALine out = Untouched();
        ASSERT_TRUE(StretchLineToPoint(MakeLine(0, 0, 10, 0), out, 8, 0, c.targetX, c.targetY))
            << c.name;
        ExpectEnds(out, c.expected, c.name);
    }
    TALine out = Untouched();
    EXPECT_FALSE(StretchLineToPoint(MakeLine(2, 2, 2, 2), out, 8, 0, 5, 0));
    ExpectUntouched(out, "line without length");
}

// The reference selects the end, the target gives its new angle. Angles are not brought into 0 to
// 360, so the start becomes -45, not 315. For the ellipse the y of the target is divided by the
// flatness first: 1,1 becomes 1,2, whose angle is 63.43. With a tilt of 90 the target -1,0 lies at
// 180 in the drawing and at 90 in the arc's own frame.
TEST(StretchArcToPointTest, MovesTheEndNearerTheReference) {
    const float s45 = std::sqrt(0.5f);
    struct Case {
        const char* name;
        TAArc arc;
        float refX, refY, targetX, targetY;
        float start, end;
    } const cases[] = {
        {"start moves, angle not reduced", Circle(0, 0, 1, 0, 90), 1, 0.1f, s45, -s45, -45, 90},
        {"end moves", Circle(0, 0, 1, 0, 90), 0.1f, 1, -s45, s45, 0, 135},
        {"ellipse: parameter angle of the target", Circle(0, 0, 2, 0, 90, 0.5f), 0, 0.5f, 1, 1, 0,
         63.434948f},
        {"tilted arc: target turned into the arc's frame", Circle(0, 0, 1, 0, 90, 1, 90), 0, 1, -1,
         -0.0f, 90, 90},
        {"target on the centre gives angle 0", Circle(3, 3, 1, 30, 90), 3, 4, 3, 3, 30, 0},
    };
    for (const Case& c : cases) {
        TAArc out = c.arc;
        // Both angles are spoiled, so the end that does not move must be written from the input
        // arc too. Radius and tilt stay as copied.
        out.SA = out.EA = -999;
        ASSERT_TRUE(StretchArcToPoint(c.arc, out, c.refX, c.refY, c.targetX, c.targetY)) << c.name;
        EXPECT_NEAR(out.SA, c.start, kEps) << c.name;
        EXPECT_NEAR(out.EA, c.end, kEps) << c.name;
        EXPECT_EQ(out.R, c.arc.R) << c.name;
        EXPECT_EQ(out.TA, c.arc.TA) << c.name;
    }
}

// One corner of two lines. The pick points tell which part of each line to keep; the expected
// lines run from the kept end to the corner. A refused case leaves them out.
struct CornerCase {
    const char* name;
    Ends a, b;
    float pickAX, pickAY, pickBX, pickBY;
    bool ok;
    Ends expectedA = {}, expectedB = {};
};

// Both lines end in the crossing, here 5,0, whatever their direction was. Picking A at 2,0 keeps
// its left part as 0,0 to 5,0; picking it at 8,0 keeps the right part, turned round as 10,0 to
// 5,0. In the third case B spans y 2 to 6 above the corner: its far end 5,6 stays and the near one
// moves down to y 0.
TEST(CornerLinesTest, TrimsOrExtendsBothLinesToTheirCrossing) {
    const CornerCase cases[] = {
        {"crossing, picks on the near parts",
         {0, 0, 10, 0},
         {5, -5, 5, 5},
         2,
         0,
         5,
         3,
         true,
         {0, 0, 5, 0},
         {5, 5, 5, 0}},
        {"crossing, picks on the far parts",
         {0, 0, 10, 0},
         {5, -5, 5, 5},
         8,
         0,
         5,
         -3,
         true,
         {10, 0, 5, 0},
         {5, -5, 5, 0}},
        {"lines short of the corner are extended",
         {0, 0, 3, 0},
         {5, 2, 5, 6},
         1,
         0,
         5,
         4,
         true,
         {0, 0, 5, 0},
         {5, 6, 5, 0}},
        {"parallel lines", {0, 0, 10, 0}, {0, 1, 10, 1}, 2, 0, 2, 1, false},
    };
    for (const CornerCase& c : cases) {
        TALine outA = Untouched(), outB = Untouched();
        EXPECT_EQ(CornerLines(LineOf(c.a), LineOf(c.b), outA, outB, c.pickAX, c.pickAY, c.pickBX,
                              c.pickBY),
                  c.ok)
            << c.name;
        if (!c.ok) {
            ExpectUntouched(outA, c.name);
            ExpectUntouched(outB, c.name);
            continue;
        }
        ExpectEnds(outA, c.expectedA, std::string(c.name) + ", A");
        ExpectEnds(outB, c.expectedB, std::string(c.name) + ", B");
    }
}

TEST(CornerLinesTest, WritesNeitherOutputWhenTheSecondLineHasNoLength) {
    // Not parallel by the absolute test (A is long), but B is too short to trim.
    TALine outA = Untouched(), outB = Untouched();
    // The cross product of the directions is 1000 * 0.0008 = 0.8, so the lines do count as
    // crossing, while B itself is only 0.0008 long. Line A could be trimmed, so both lines have to
    // be judged before either output is written.
    EXPECT_FALSE(CornerLines(MakeLine(0, 0, 1000, 0), MakeLine(5, -0.0004f, 5, 0.0004f), outA, outB,
                             2, 0, 5, 0.0003f));
    ExpectUntouched(outA, "out A");
    ExpectUntouched(outB, "out B");
}

// The result spans the outermost ends, so a gap between 2 and 6 is closed without notice. Ends are
// put in ascending x, or ascending y for a vertical line. The nearly collinear case shows that
// ends are taken over as they are: the merged line gets y 0 from A and 0.0009 from B.
TEST(MergeCollinearLinesTest, JoinsCollinearLinesAcrossGaps) {
    struct Case {
        const char* name;
        Ends a, b;
        bool ok;
        Ends expected = {}, canonicalB = {};
    } const cases[] = {
        {"overlapping, B reversed", {0, 0, 5, 0}, {8, 0, 3, 0}, true, {0, 0, 8, 0}, {3, 0, 8, 0}},
        {"B inside A", {0, 0, 10, 0}, {2, 0, 4, 0}, true, {0, 0, 10, 0}, {2, 0, 4, 0}},
        {"gap between them", {6, 0, 9, 0}, {0, 0, 2, 0}, true, {0, 0, 9, 0}, {0, 0, 2, 0}},
        {"vertical, decided on y", {0, 5, 0, 0}, {0, 3, 0, 9}, true, {0, 0, 0, 9}, {0, 3, 0, 9}},
        {"within the area tolerance",
         {0, 0, 10, 0},
         {5, 0.0009f, 12, 0.0009f},
         true,
         {0, 0, 12, 0.0009f},
         {5, 0.0009f, 12, 0.0009f}},
        {"parallel but apart", {0, 0, 5, 0}, {6, 1, 9, 1}, false, {}, {6, 1, 9, 1}},
        {"A without length", {1, 1, 1, 1}, {0, 0, 5, 0}, false, {}, {0, 0, 5, 0}},
    };
    for (const Case& c : cases) {
        TALine a = LineOf(c.a), b = LineOf(c.b), out = Untouched();
        EXPECT_EQ(MergeCollinearLines(a, b, out), c.ok) << c.name;
        // The second line is an input that the function rewrites with its ends in ascending order:
        // 8,0 to 3,0 comes back as 3,0 to 8,0. A caller that needs the old direction must keep a
        // copy. In the refused cases B is already in order, so it is expected unchanged.
        ExpectEnds(b, c.canonicalB, std::string(c.name) + ", B in place");
        if (c.ok)
            ExpectEnds(out, c.expected, c.name);
        else
            ExpectUntouched(out, c.name);
    }
}

// The points lie at 30 and 60 degrees on the full circle; what remains is one arc from 60 round
// through 0 to 30. On the half circle the points at 30 and 150 leave 0 to 30 and 150 to 180. In
// the tilted case the points lie at 120 and 240 in the drawing, which less the tilt of 90 are
// again 30 and 150.
TEST(CutArcBetweenPointsTest, FullTurnGivesOneArcElseTwo) {
    const float c30 = std::cos(kPi / 6), s30 = 0.5f;
    struct Case {
        const char* name;
        TAArc arc;
        float x1, y1, x2, y2;
        int count;
        float start1 = 0, end1 = 0, start2 = 0, end2 = 0;
    } const cases[] = {
        {"full circle stored 0..0", Circle(0, 0, 1, 0, 0), c30, s30, s30, c30, 1, 60, 30, 60, 30},
        {"full circle stored 0..360", Circle(0, 0, 1, 0, 360), c30, s30, s30, c30, 1, 60, 30, 60,
         30},
        {"half circle", Circle(0, 0, 1, 0, 180), c30, s30, -c30, s30, 2, 0, 30, 150, 180},
        {"tilted half circle", Circle(0, 0, 1, 0, 180, 1, 90), -s30, c30, -s30, -c30, 2, 0, 30, 150,
         180},
        {"coincident points", Circle(0, 0, 1, 0, 180), c30, s30, c30, s30, 0},
    };
    for (const Case& c : cases) {
        TAArc out1 = c.arc, out2 = c.arc;
        // Both pieces start with angles that no cut gives, so a count of 0 can be checked to have
        // written nothing to the first. With a count of 1 the second output is still expected to
        // hold the same angles as the first.
        out1.SA = out2.SA = -999;
        EXPECT_EQ(CutArcBetweenPoints(c.arc, out1, out2, c.x1, c.y1, c.x2, c.y2), c.count)
            << c.name;
        if (c.count == 0) {
            EXPECT_EQ(out1.SA, -999) << c.name;
            continue;
        }
        EXPECT_NEAR(out1.SA, c.start1, kEps) << c.name;
        EXPECT_NEAR(out1.EA, c.end1, kEps) << c.name;
        EXPECT_NEAR(out2.SA, c.start2, kEps) << c.name;
        EXPECT_NEAR(out2.EA, c.end2, kEps) << c.name;
        EXPECT_EQ(out2.TA, c.arc.TA) << c.name;
    }
}

// The gap is taken on each side of the foot, so the opening is twice as wide: foot 4 and gap 1 end
// piece 1 at 3 and start piece 2 at 5. Only the foot must lie on the line, not the ends of the
// gap: foot 1 with gap 2 gives a first piece from 0 to -1, running backwards, and the count is
// still 2.
TEST(CutLineTest, CutAtPointLeavesAGapAroundTheFoot) {
    struct Case {
        const char* name;
        Ends line;
        float px, py, gap;
        int count;
        Ends expected1 = {}, expected2 = {};
    } const cases[] = {
        {"gap 1 around the foot", {0, 0, 10, 0}, 4, 2, 1, 2, {0, 0, 3, 0}, {5, 0, 10, 0}},
        {"gap 0", {0, 0, 0, 10}, 3, 4, 0, 2, {0, 0, 0, 4}, {0, 4, 0, 10}},
        {"gap wider than the piece runs back",
         {0, 0, 10, 0},
         1,
         0,
         2,
         2,
         {0, 0, -1, 0},
         {3, 0, 10, 0}},
        {"foot beyond end 2", {0, 0, 10, 0}, 12, 0, 0, 0},
        {"foot before end 1", {0, 0, 10, 0}, -0.5f, 1, 0, 0},
        {"line without length", {3, 3, 3, 3}, 3, 3, 0, 0},
    };
    for (const Case& c : cases) {
        TALine out1 = Untouched(), out2 = Untouched();
        EXPECT_EQ(CutLineAtPoint(LineOf(c.line), out1, out2, c.px, c.py, c.gap), c.count) << c.name;
        if (c.count == 0) {
            ExpectUntouched(out1, c.name);
            ExpectUntouched(out2, c.name);
            continue;
        }
        ExpectEnds(out1, c.expected1, std::string(c.name) + ", piece 1");
        ExpectEnds(out2, c.expected2, std::string(c.name) + ", piece 2");
    }
}

// The two points are not treated alike when one is off the line. The first foot must lie on it: 11
// then 5 gives 0 although 5 is inside. The second may lie outside, and the cut then runs to the
// end on that side. A first foot exactly at end 2 removes nothing and returns the whole line as
// one piece.
TEST(CutLineTest, CutBetweenPointsRemovesThePieceBetweenTheFeet) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        int count;
        Ends expected1 = {}, expected2 = {};
    } const cases[] = {
        {"both inside", 3, 0, 6, 0, 2, {0, 0, 3, 0}, {6, 0, 10, 0}},
        {"both inside, given far first", 6, 0, 3, 0, 2, {0, 0, 3, 0}, {6, 0, 10, 0}},
        {"second beyond end 2", 3, 0, 12, 0, 1, {0, 0, 3, 0}},
        {"second before end 1", 6, 0, -2, 0, 1, {6, 0, 10, 0}},
        {"first at end 2", 10, 0, 12, 0, 1, {0, 0, 10, 0}},
        {"first beyond the line", 11, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        TALine out1 = Untouched(), out2 = Untouched();
        EXPECT_EQ(CutLineBetweenPoints(MakeLine(0, 0, 10, 0), out1, out2, c.x1, c.y1, c.x2, c.y2),
                  c.count)
            << c.name;
        if (c.count == 0) {
            ExpectUntouched(out1, c.name);
            continue;
        }
        ExpectEnds(out1, c.expected1, std::string(c.name) + ", piece 1");
        // A single remaining piece is in the first output, whichever end of the line it comes
        // from. The second output means something only when the count is 2.
        if (c.count == 2) ExpectEnds(out2, c.expected2, std::string(c.name) + ", piece 2");
    }
}

// The distances are measured from the corner 5,0 back along the kept parts: 1 along A gives 4,0
// and 2 along B gives 5,2, and the chamfer joins them from A to B. Distances of 0 still succeed,
// with a chamfer of no length at the corner. A distance is not limited by the line: 5 - 7 = -2
// passes the kept end at 0, and A runs backwards.
TEST(ChamferLinesTest, CutsTheCornerAtTheTwoDistances) {
    struct Case {
        const char* name;
        float distanceA, distanceB;
        Ends expectedA, expectedB, chamfer;
    } const cases[] = {
        {"distances 1 and 2", 1, 2, {0, 0, 4, 0}, {5, 5, 5, 2}, {4, 0, 5, 2}},
        {"distance 0 gives the plain corner", 0, 0, {0, 0, 5, 0}, {5, 5, 5, 0}, {5, 0, 5, 0}},
        {"distance past the kept end", 7, 1, {0, 0, -2, 0}, {5, 5, 5, 1}, {-2, 0, 5, 1}},
    };
    for (const Case& c : cases) {
        TALine outA = Untouched(), outB = Untouched(), chamfer = Untouched();
        ASSERT_TRUE(ChamferLines(MakeLine(0, 0, 10, 0), MakeLine(5, -5, 5, 5), outA, outB, chamfer,
                                 2, 0, 5, 3, c.distanceA, c.distanceB))
            << c.name;
        ExpectEnds(outA, c.expectedA, std::string(c.name) + ", A");
        ExpectEnds(outB, c.expectedB, std::string(c.name) + ", B");
        ExpectEnds(chamfer, c.chamfer, std::string(c.name) + ", chamfer");
    }
    TALine outA = Untouched(), outB = Untouched(), chamfer = Untouched();
    EXPECT_FALSE(ChamferLines(MakeLine(0, 0, 10, 0), MakeLine(0, 2, 10, 2), outA, outB, chamfer, 1,
                              0, 1, 2, 1, 1));
    ExpectUntouched(chamfer, "parallel lines");
}

// The corner is at 0,0 with a right angle, so each line is shortened by the radius: radius 2 gives
// tangent points -2,0 and 0,-2 and the centre -2,-2. Arcs run counter-clockwise, so on the right
// turn the arc starts at B's tangent point, at 0, and ends at A's, at 90. On the left turn it
// starts at A's, at 270. A radius that is too large is reduced, not refused: 6 becomes 5 here, so
// callers must read the radius back from the arc.
TEST(FilletLinesTest, RoundsTheCornerWithTheShortArc) {
    struct Case {
        const char* name;
        Ends b;
        float pickBX, pickBY, radius;
        Ends expectedA, expectedB;
        float cx, cy, r, start, end;
    } const cases[] = {
        {"right turn, radius 2",
         {0, 0, 0, -10},
         0,
         -5,
         2,
         {-2, 0, -10, 0},
         {0, -2, 0, -10},
         -2,
         -2,
         2,
         0,
         90},
        {"radius 6 reduced to half of h = 10",
         {0, 0, 0, -10},
         0,
         -5,
         6,
         {-5, 0, -10, 0},
         {0, -5, 0, -10},
         -5,
         -5,
         5,
         0,
         90},
        {"left turn swaps the ends of the arc",
         {0, 0, 0, 10},
         0,
         5,
         2,
         {-2, 0, -10, 0},
         {0, 2, 0, 10},
         -2,
         2,
         2,
         270,
         0},
    };
    for (const Case& c : cases) {
        TALine outA = Untouched(), outB = Untouched();
        TAArc arc = Circle(-9, -9, -9, -9, -9, -9, -9);
        ASSERT_TRUE(FilletLines(MakeLine(-10, 0, 0, 0), LineOf(c.b), outA, outB, arc, -5, 0,
                                c.pickBX, c.pickBY, c.radius))
            << c.name;
        ExpectEnds(outA, c.expectedA, std::string(c.name) + ", A");
        ExpectEnds(outB, c.expectedB, std::string(c.name) + ", B");
        EXPECT_NEAR(arc.X, c.cx, kEps) << c.name;
        EXPECT_NEAR(arc.Y, c.cy, kEps) << c.name;
        EXPECT_NEAR(arc.R, c.r, kEps) << c.name;
        // Angles as directions: a tangent point a rounding below the centre's y reads 360 for 0.
        EXPECT_NEAR(std::remainder(arc.SA - c.start, 360.0f), 0, kEps) << c.name;
        EXPECT_NEAR(std::remainder(arc.EA - c.end, 360.0f), 0, kEps) << c.name;
        EXPECT_EQ(arc.Flatness, 1) << c.name;
        EXPECT_EQ(arc.TA, 0) << c.name;
    }
}

// An infinite radius has to be refused rather than reduced as a radius of 6 is. NaN needs care
// because every ordered comparison with it is false, so a test such as radius <= 0 alone would let
// it through.
TEST(FilletLinesTest, RefusesWithoutWritingAnything) {
    struct Case {
        const char* name;
        Ends b;
        float radius;
    } const cases[] = {
        {"parallel lines", {-10, 3, 0, 3}, 2},
        {"radius 0", {0, 0, 0, -10}, 0},
        {"negative radius", {0, 0, 0, -10}, -2},
        {"radius not a number", {0, 0, 0, -10}, std::nanf("")},
        {"infinite radius", {0, 0, 0, -10}, INFINITY},
    };
    for (const Case& c : cases) {
        TALine outA = Untouched(), outB = Untouched();
        TAArc arc = Circle(-9, -9, -9, -9, -9, -9, -9);
        EXPECT_FALSE(FilletLines(MakeLine(-10, 0, 0, 0), LineOf(c.b), outA, outB, arc, -5, 0, 0, -5,
                                 c.radius))
            << c.name;
        ExpectUntouched(outA, c.name);
        ExpectUntouched(outB, c.name);
        EXPECT_EQ(arc.R, -9) << c.name;
    }
}

// The editing commands may pass a record as input and output at once, so a function has to read
// all it needs before its first write. In the corner call, an A stored too early would change the
// input from which B is still to be trimmed.
TEST(TrimsTest, OutputsMayBeTheInputRecords) {
    TALine line = MakeLine(0, 0, 10, 0);
    line.COLOR = 5;
    ASSERT_TRUE(OffsetLine(line, line, 5, 3, 2));
    ExpectEnds(line, {0, 2, 10, 2}, "offset in place");
    EXPECT_EQ(line.COLOR, 5) << "attributes are the caller's";

    TALine a = MakeLine(0, 0, 10, 0), b = MakeLine(5, -5, 5, 5);
    ASSERT_TRUE(CornerLines(a, b, a, b, 2, 0, 5, 3));
    ExpectEnds(a, {0, 0, 5, 0}, "corner in place, A");
    ExpectEnds(b, {5, 5, 5, 0}, "corner in place, B");

    TALine piece = MakeLine(0, 0, 10, 0), rest = Untouched();
    // The first piece overwrites the input, yet the second still needs the old end 10,0.
    ASSERT_EQ(CutLineAtPoint(piece, piece, rest, 4, 0, 1), 2);
    ExpectEnds(piece, {0, 0, 3, 0}, "cut in place, piece 1");
    ExpectEnds(rest, {5, 0, 10, 0}, "cut in place, piece 2");
}

// NaN and infinity spread through the crossing without any error, so the functions must test for
// them. The three calls share the outputs and the checks follow the last one, so a write to A by
// any of them shows.
TEST(CornerLinesTest, NonFiniteCoordinatesGiveNoCorner) {
    const float inf = INFINITY, nan = std::nanf("");
    struct Case {
        const char* name;
        Ends a, b;
    } const cases[] = {
        {"infinite end of A", {0, 0, inf, 0}, {5, -5, 5, 5}},
        {"infinite end of B", {0, 0, 10, 0}, {5, -5, 5, inf}},
        {"NaN in A", {0, nan, 10, 0}, {5, -5, 5, 5}},
    };
    for (const Case& c : cases) {
        TALine outA = Untouched(), outB = Untouched(), chamfer = Untouched();
        TAArc arc;
        EXPECT_FALSE(CornerLines(LineOf(c.a), LineOf(c.b), outA, outB, 2, 0, 5, 3)) << c.name;
        EXPECT_FALSE(ChamferLines(LineOf(c.a), LineOf(c.b), outA, outB, chamfer, 2, 0, 5, 3, 1, 1))
            << c.name;
        EXPECT_FALSE(FilletLines(LineOf(c.a), LineOf(c.b), outA, outB, arc, 2, 0, 5, 3, 1))
            << c.name;
        ExpectUntouched(outA, c.name);
        ExpectUntouched(chamfer, c.name);
    }
}

} // namespace
