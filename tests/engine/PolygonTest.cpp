// The polygon element: its vertex list, the box test, the split by a cutting segment, the
// insertion of a segment's crossings, and union and intersection (pinned by area and vertex set,
// since the clipper may start an outline at any vertex).
#include "engine/Polygon.h"

#include "engine/GeometryValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<std::pair<float, float>>;

TAPolygon MakePolygon(const Points& points) {
    TAPolygon p;
    for (const auto& [x, y] : points)
        p.AddVertex(x, y);
    return p;
}

// Starts at the lower left corner and runs counter-clockwise with y up: bottom, right, top, then
// the closing left edge. The split and insertion tables list their vertices in the order this
// gives.
TAPolygon Square(float x, float y, float size) {
    return MakePolygon({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// Keeps only the coordinates, so the comparisons say nothing about the other data in a vertex.
Points VerticesOf(const TAPolygon& p) {
    Points points;
    for (const PolyPoint& v : p.Vertices)
        points.emplace_back(v.x, v.y);
    return points;
}

std::string Describe(const Points& points) {
    std::ostringstream s;
    for (const auto& [x, y] : points)
        s << "(" << x << ", " << y << ") ";
    return s.str();
}

// Shoelace sum. Taking the absolute value makes the direction of the outline irrelevant, and an
// empty polygon skips the loop, so there is no remainder by zero. For Square(0, 0, 10) the four
// terms are 0, 100, 100 and 0, which halve to 100.
double Area(const TAPolygon& p) {
    double twice = 0;
    for (int i = 0; i < p.Count(); ++i) {
        const PolyPoint& a = p.Vertex(i);
        const PolyPoint& b = p.Vertex((i + 1) % p.Count());
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::fabs(twice) / 2;
}

// Same points in any order and from any start, within the clipper's grid.
bool SameVertexSet(Points actual, Points expected) {
    // The sizes must agree before the loop indexes both lists. This also makes a repeated vertex
    // count as a difference.
    if (actual.size() != expected.size()) return false;
    // Both lists came in by value, so sorting them leaves the caller's order alone.
    std::sort(actual.begin(), actual.end());
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::fabs(actual[i].first - expected[i].first) > 1e-4f ||
            std::fabs(actual[i].second - expected[i].second) > 1e-4f)
            return false;
    return true;
}

TEST(PolygonElement, ConstructionDefaults) {
    const TAPolygon p;
    EXPECT_EQ(p.Count(), 0);
    // -1 stands for no current vertex, and ClearVertices must bring it back.
    EXPECT_EQ(p.CurrentVertex, -1);
    EXPECT_EQ(p.LColor, 1);
    EXPECT_EQ(p.BStyle, 1);
    EXPECT_EQ(p.BAlpha, 256);
    EXPECT_EQ(p.TextureWidth, 256.0f);
    EXPECT_EQ(p.TextureHeight, 256.0f);
    EXPECT_EQ(p.Flags, 0);
    EXPECT_EQ(p.PartFlags, 0);
}

TEST(PolygonElement, VertexListKeepsTheCurrentVertexAsAnIndex) {
    TAPolygon p;
    p.AddVertex(1, 2);
    p.AddVertex(PolyPoint{3, 4, 99});
    ASSERT_EQ(p.Count(), 2);
    EXPECT_EQ(p.CurrentVertex, 1);
    EXPECT_EQ(p.Vertex(1).x, 3);
    EXPECT_EQ(p.Vertex(1).y, 4);
    // Growing the list moves the cells; an index still names the vertex last appended.
    for (int i = 0; i < 100; ++i)
        p.AddVertex(static_cast<float>(i), 0);
    // The 2 vertices from before and 100 new ones make 102, so the last index is 101; its x is 99
    // because the loop counts from 0.
    EXPECT_EQ(p.CurrentVertex, 101);
    EXPECT_EQ(p.Vertex(p.CurrentVertex).x, 99);
    // Both ends are checked. The -1 that CurrentVertex holds on an empty list therefore throws
    // when used as an index.
    EXPECT_THROW(p.Vertex(p.Count()), std::out_of_range);
    EXPECT_THROW(p.Vertex(-1), std::out_of_range);
    p.ClearVertices();
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(p.CurrentVertex, -1);
}

// No single simple check passes all rows: the surrounding square has neither a vertex nor an edge
// in the box, and the crossing rows have an edge there but no vertex. Touching counts as meeting,
// as the corner row shows, and a polygon without vertices meets nothing.
TEST(PolygonMeetsBox, Cases) {
    const TABox box = MakeBox(0, 0, 10, 10);
    struct Case {
        const char* name;
        Points vertices;
        bool meets;
    } const cases[] = {
        {"surrounds the whole box, no edge inside", {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, true},
        {"triangle left of the box", {{-10, 0}, {-5, 0}, {-7, 5}}, false},
        {"triangle above the box", {{0, 20}, {10, 20}, {5, 30}}, false},
        {"inside the box", {{2, 2}, {4, 2}, {3, 4}}, true},
        {"one edge crosses the box", {{-5, 5}, {15, 5}, {5, 20}}, true},
        {"only the closing edge crosses", {{-5, 5}, {-5, 20}, {15, 20}, {15, 5}}, true},
        {"touches a box corner", {{10, 10}, {20, 10}, {20, 20}}, true},
        {"band below, as wide as the box", {{-5, -5}, {15, -5}, {15, -1}, {-5, -1}}, false},
        // The test may pass a polygon that wraps round the box without covering it: its bounds
        // enclose the box.
        {"wraps round the box",
         {{-5, -5}, {15, -5}, {15, -1}, {-1, -1}, {-1, 11}, {15, 11}, {15, 15}, {-5, 15}},
         true},
        {"no vertices", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonMeetsBox(MakePolygon(c.vertices), box), c.meets) << c.name;
}

// The parts are compared exactly, including order, starting vertex and repeated points.
struct SplitCase {
    const char* name;
    TALine line;
    int crossings;
    Points partA;
    Points partB;
};

// The lists fit a walk along the edges. An uncrossed edge adds its end to the current part; a
// crossed one adds its start and the crossing, then the crossing and its end go to the other part,
// which becomes current. For the vertical cut, the bottom edge gives A (0, 0), (5, 0) and B (5,
// 0), (10, 0); the right edge gives B (10, 10), and the top edge adds it again as its start, hence
// the repeat.
TEST(SplitPolygonByLine, SquareCases) {
    const SplitCase cases[] = {
        {"vertical cut",
         MakeLine(5, -1, 5, 11),
         2,
         {{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 0}},
         {{5, 0}, {10, 0}, {10, 10}, {10, 10}, {5, 10}}},
        {"diagonal through two corners",
         MakeLine(0, 0, 10, 10),
         2,
         {{0, 0}, {10, 10}, {0, 10}, {0, 0}},
         {{0, 0}, {10, 0}, {10, 10}, {10, 10}}},
        {"horizontal cut",
         MakeLine(-1, 5, 11, 5),
         2,
         {{10, 0}, {10, 0}, {10, 5}, {0, 5}, {0, 0}},
         {{10, 5}, {10, 10}, {0, 10}, {0, 10}, {0, 5}}},
        {"segment ending inside",
         MakeLine(5, -1, 5, 5),
         1,
         {{0, 0}, {5, 0}},
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"segment missing the square",
         MakeLine(20, 0, 20, 10),
         0,
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}},
         {}},
    };
    const TAPolygon square = Square(0, 0, 10);
    for (const SplitCase& c : cases) {
        TAPolygon a, b;
        // With no crossing the whole outline lands in part A, but it begins at (10, 0), because an
        // uncrossed edge contributes its end and not its start. In the diagonal row each corner
        // counts as one crossing, although two edges meet there.
        EXPECT_EQ(SplitPolygonByLine(square, c.line, a, b), c.crossings) << c.name;
        EXPECT_EQ(VerticesOf(a), c.partA) << c.name << ": part A " << Describe(VerticesOf(a));
        EXPECT_EQ(VerticesOf(b), c.partB) << c.name << ": part B " << Describe(VerticesOf(b));
    }
}

// No edges means no crossings, and neither output receives a vertex.
TEST(SplitPolygonByLine, EmptyPolygonHasNoCrossings) {
    TAPolygon a, b;
    EXPECT_EQ(SplitPolygonByLine(TAPolygon(), MakeLine(0, 0, 1, 1), a, b), 0);
    EXPECT_EQ(a.Count() + b.Count(), 0);
}

// The original vertices keep their order and each crossing goes in after the start of its edge, so
// an outline here has 4 + inserted vertices. A crossing on the closing edge therefore comes last.
// The cutter is a segment and not an endless line: one that stops inside the square crosses only
// once.
TEST(InsertLineCrossings, SquareCases) {
    struct Case {
        const char* name;
        TALine line;
        int inserted;
        Points outline;
    } const cases[] = {
        {"vertical cut",
         MakeLine(5, -1, 5, 11),
         2,
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
        {"segment ending inside",
         MakeLine(5, -1, 5, 5),
         1,
         {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"crossing on the closing edge",
         MakeLine(-1, 5, 5, 5),
         1,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}},
        // A crossing at an edge's start is that vertex; one at its end is inserted again.
        {"diagonal through two corners",
         MakeLine(0, 0, 10, 10),
         2,
         {{0, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}, {0, 0}}},
        {"segment missing the square",
         MakeLine(20, 0, 20, 10),
         0,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    const TAPolygon square = Square(0, 0, 10);
    for (const auto& c : cases) {
        // A new output for each row is needed because the function appends to what it is given.
        TAPolygon out;
        EXPECT_EQ(InsertLineCrossings(square, c.line, out), c.inserted) << c.name;
        EXPECT_EQ(VerticesOf(out), c.outline) << c.name << ": " << Describe(VerticesOf(out));
    }
}

TEST(InsertLineCrossings, AppendsAfterWhatTheOutputHolds) {
    TAPolygon out = MakePolygon({{-1, -1}});
    // The result counts the crossing alone, not the vertices written: 1 already there, 4 from the
    // square and 1 crossing make 6, with the last at index 5.
    EXPECT_EQ(InsertLineCrossings(Square(0, 0, 10), MakeLine(5, -1, 5, 5), out), 1);
    EXPECT_EQ(out.Count(), 6);
    EXPECT_EQ(out.CurrentVertex, 5);
}

// When input and output are the same object the result replaces the old outline. Plain appending
// would leave the 4 old vertices in front of the 6 new ones.
TEST(PolygonOperations, APolygonGivenAsItsOwnOutputIsReadFromACopy) {
    TAPolygon polygon = Square(0, 0, 10);
    EXPECT_EQ(InsertLineCrossings(polygon, MakeLine(5, -1, 5, 11), polygon), 2);
    EXPECT_EQ(VerticesOf(polygon), (Points{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}));

    // The same rule for the split, with the source reused as part A; both parts must match those
    // of the vertical cut into separate outputs.
    TAPolygon part = Square(0, 0, 10), other;
    EXPECT_EQ(SplitPolygonByLine(part, MakeLine(5, -1, 5, 11), part, other), 2);
    EXPECT_EQ(VerticesOf(part), (Points{{0, 0}, {5, 0}, {5, 10}, {0, 10}, {0, 0}}));
    EXPECT_EQ(VerticesOf(other), (Points{{5, 0}, {10, 0}, {10, 10}, {10, 10}, {5, 10}}));
}

enum class Op { Union, Intersection };

// The area and outline have defaults so that the table of empty results can leave them out.
struct ClipCase {
    const char* name;
    Op op;
    TAPolygon a;
    TAPolygon b;
    double area = 0;
    Points outline = {}; // as a set
};

// Both operations return the number of vertices they appended, which lets one loop check either.
int RunClip(Op op, const TAPolygon& a, const TAPolygon& b, TAPolygon& out) {
    return op == Op::Union ? PolygonUnion(a, b, out) : PolygonIntersection(a, b, out);
}

TEST(PolygonClip, OutlinesByAreaAndVertexSet) {
    // A U opening upwards and a bar across its top: their union has a hole.
    const TAPolygon cup =
        MakePolygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}});
    // Only one outline comes back, so several rows pin which one. A union of separate pieces keeps
    // the larger, and on a tie the polygon given first; an intersection with equal pieces keeps
    // the lower left. A hole is dropped: cup and bar cover 700 + 300 - 200 = 800, but the outer
    // outline encloses 900. Squares sharing an edge lose the points along the joined sides,
    // leaving 4 corners.
    const ClipCase cases[] = {
        {"union of overlapping squares",
         Op::Union,
         Square(0, 0, 10),
         Square(5, 5, 10),
         175,
         {{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}}},
        {"intersection of overlapping squares",
         Op::Intersection,
         Square(0, 0, 10),
         Square(5, 5, 10),
         25,
         {{5, 5}, {10, 5}, {10, 10}, {5, 10}}},
        {"union of squares sharing an edge",
         Op::Union,
         Square(0, 0, 10),
         Square(10, 0, 10),
         200,
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}}},
        {"union of disjoint squares keeps the larger, given first",
         Op::Union,
         Square(0, 0, 10),
         Square(20, 0, 5),
         100,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"union of disjoint squares keeps the larger, given second",
         Op::Union,
         Square(20, 0, 5),
         Square(0, 0, 10),
         100,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"union of equal disjoint squares keeps the first",
         Op::Union,
         Square(20, 0, 10),
         Square(0, 0, 10),
         100,
         {{20, 0}, {30, 0}, {30, 10}, {20, 10}}},
        {"union with a hole keeps the outer outline",
         Op::Union,
         cup,
         MakePolygon({{0, 20}, {30, 20}, {30, 30}, {0, 30}}),
         900,
         {{0, 0}, {30, 0}, {30, 30}, {0, 30}}},
        {"intersection in two equal pieces keeps the lower left",
         Op::Intersection,
         cup,
         MakePolygon({{0, 20}, {30, 20}, {30, 30}, {0, 30}}),
         100,
         {{0, 20}, {10, 20}, {10, 30}, {0, 30}}},
        {"off-grid coordinates",
         Op::Intersection,
         Square(0.1f, 0.1f, 1.3f),
         Square(0.7f, 0.7f, 2),
         0.49,
         {{0.7f, 0.7f}, {1.4f, 0.7f}, {1.4f, 1.4f}, {0.7f, 1.4f}}},
    };
    for (const ClipCase& c : cases) {
        TAPolygon out;
        const int count = RunClip(c.op, c.a, c.b, out);
        EXPECT_EQ(count, out.Count()) << c.name;
        // The tolerance grows with the area: 0.09 for 900, but only 0.000049 for 0.49. Area alone
        // cannot tell two equal pieces apart, so the vertex set is checked as well.
        EXPECT_NEAR(Area(out), c.area, 1e-4 * c.area) << c.name;
        EXPECT_TRUE(SameVertexSet(VerticesOf(out), c.outline))
            << c.name << ": " << Describe(VerticesOf(out));
    }
}

// Having nothing to return and refusing the input look the same to a caller: both give 0 and leave
// the output alone. Squares that share only an edge belong here too, because their intersection
// has no area.
TEST(PolygonClip, EmptyOrRefusedResultsAppendNothing) {
    const float huge = 1e13f; // beyond the clipper's integer range once scaled to its grid
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ClipCase cases[] = {
        {"intersection of disjoint squares", Op::Intersection, Square(0, 0, 10), Square(20, 0, 10)},
        {"intersection of squares sharing an edge", Op::Intersection, Square(0, 0, 10),
         Square(10, 0, 10)},
        {"union beyond the integer range", Op::Union, Square(0, 0, 10), Square(huge, 0, 10)},
        {"intersection beyond the integer range", Op::Intersection, Square(-huge, -huge, 1),
         Square(0, 0, 10)},
        {"union with a non-finite vertex", Op::Union, Square(0, 0, 10),
         MakePolygon({{0, 0}, {nan, 5}, {5, 5}})},
        {"union of empty polygons", Op::Union, TAPolygon(), TAPolygon()},
    };
    for (const ClipCase& c : cases) {
        // The output starts with one vertex, so the test can tell appending nothing from clearing
        // the list.
        TAPolygon out = MakePolygon({{7, 7}});
        EXPECT_EQ(RunClip(c.op, c.a, c.b, out), 0) << c.name;
        EXPECT_EQ(VerticesOf(out), (Points{{7, 7}})) << c.name;
    }
}

TEST(PolygonClip, LargeCoordinatesWithinRangeStillWork) {
    // Floats near this size are 0.0625 apart, so the offsets of 5 and 10 are still exact.
    const float far = 1e6f; // a kilometre of paper: well inside the range
    TAPolygon out = MakePolygon({{1, 1}});
    // The squares overlap by 5 and merge into one rectangle 15 wide, so 4 corners are appended and
    // the points along the long sides disappear.
    EXPECT_EQ(PolygonUnion(Square(far, far, 10), Square(far + 5, far, 10), out), 4);
    EXPECT_EQ(out.Count(), 5); // appended after the vertex already there
}

} // namespace
