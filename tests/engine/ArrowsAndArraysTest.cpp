// Arrow heads, double-line corners and point arrays of the geometry kernel: the points the line
// family and the double-line command draw, and the sorts, areas and perimeters of vertex cells.
#include "engine/ArrowsAndArrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Calls the geometry kernel on small arrays whose answers can be worked out by hand and compares
// the cells it writes. Cells fills an array with points and rising tags. ExpectCells compares
// coordinates alone, so tags are checked separately where they matter. Refused input is shown by
// filling the cells beforehand and finding them unchanged. kEps is an absolute tolerance, which
// suits the small coordinates used here.
constexpr float kEps = 1e-5f;

struct Xy {
    float x, y;
};

// Cells carrying a tag, to show that the spare bytes never move or change.
std::vector<PolyPoint> Cells(std::initializer_list<Xy> points) {
    std::vector<PolyPoint> cells;
    // Tags start at 100, so cell i carries 100 + i, which the sort test counts on.
    std::int32_t tag = 100;
    for (const Xy& p : points)
        cells.push_back({p.x, p.y, tag++});
    return cells;
}

// Checks as many cells as the list has points, so an empty list checks nothing and the array must
// be at least as long as the list.
void ExpectCells(const PolyPoint* cells, std::initializer_list<Xy> expected,
                 const std::string& what) {
    int i = 0;
    for (const Xy& p : expected) {
        EXPECT_NEAR(cells[i].x, p.x, kEps) << what << ", cell " << i;
        EXPECT_NEAR(cells[i].y, p.y, kEps) << what << ", cell " << i;
        ++i;
    }
}

TEST(ArrowHeadPointsTest, BarbsMakeTheHalfAngleWithTheShaft) {
    const double r2 = std::sqrt(2.0);
    struct Case {
        const char* name;
        double tailX, tailY, tipX, tipY, halfAngle, length;
        int result;
        std::initializer_list<Xy> expected;
    } const cases[] = {
        {"shaft along -x", 10, 0, 0, 0, 45, 1, 1, {{0, 0}, {1, 1}, {1, -1}}},
        {"shaft along +y, half-angle 0", 3, -7, 3, 2, 0, 2, 1, {{3, 2}, {3, 0}, {3, 0}}},
        {"diagonal shaft", 0, 0, 5, 5, 45, r2, 1, {{5, 5}, {5, 3}, {3, 5}}},
        {"negative half-angle", 10, 0, 0, 0, -1, 1, 0, {}},
        {"half-angle not a number", 10, 0, 0, 0, std::nan(""), 1, 0, {}},
        {"tail on the tip", 4, 4, 4, 4, 30, 1, 0, {}},
        {"tail nearer than the tolerance", 4, 4, 4 + 5e-7, 4 - 5e-7, 30, 1, 0, {}},
    };
    // The length runs along the shaft, not along the barb: with 45 degrees and length 1, the tip
    // (0, 0) of a shaft from (10, 0) gets barbs at (1, 1) and (1, -1), each 1 back and 1 aside.
    // Cell 0 is the tip, cell 1 the barb to the right of the way from tail to tip, cell 2 the left
    // one. A tail about 7e-7 from the tip counts as lying on it, since such a shaft has no usable
    // direction.
    for (const Case& c : cases) {
        std::vector<PolyPoint> cells = Cells({{-9, -9}, {-9, -9}, {-9, -9}});
        EXPECT_EQ(
            ArrowHeadPoints(cells.data(), c.tailX, c.tailY, c.tipX, c.tipY, c.halfAngle, c.length),
            c.result)
            << c.name;
        if (c.result == 1)
            ExpectCells(cells.data(), c.expected, c.name);
        else
            ExpectCells(cells.data(), {{-9, -9}, {-9, -9}, {-9, -9}}, c.name);
        // The tag must survive in both outcomes, when the cell is written and when the call is
        // refused.
        EXPECT_EQ(cells[1].tag, 101) << c.name;
    }
}

TEST(DoubleLineTest, CornersFollowThePathOnBothSides) {
    PolyPoint a[3] = {}, b[3] = {};
    ASSERT_EQ(DoubleLineCorner(0, 0, 10, 0, 10, 10, 1, 1, a, b), 1);
    // Side A lies to the right of the path and side B to the left. The outer cells are plain
    // offsets of the path's ends, and the middle one is where the two offset lines meet: y = -1
    // and x = 11 give (11, -1).
    ExpectCells(a, {{0, -1}, {11, -1}, {11, 10}}, "first corner, side A (outside the turn)");
    ExpectCells(b, {{0, 1}, {9, 1}, {9, 10}}, "first corner, side B (inside the turn)");

    // The arrays go in still holding the first corner. Its middle cells come back as the new first
    // cells, (11, -1) and not (11, 0), the plain offset of (10, 0), so the pieces join without a
    // gap.
    ASSERT_EQ(DoubleLineCorner(10, 0, 10, 10, 0, 10, 1, 1, a, b), 1);
    ExpectCells(a, {{11, -1}, {11, 11}, {0, 11}}, "second corner, side A");
    ExpectCells(b, {{9, 1}, {9, 9}, {0, 9}}, "second corner, side B");
}

TEST(DoubleLineTest, DistancesOfTheTwoSidesDiffer) {
    PolyPoint a[3] = {}, b[3] = {};
    // Each side uses its own distance: B is 3 to the left of both segments, so its corner is (10 -
    // 3, 0 + 3) = (7, 3).
    ASSERT_EQ(DoubleLineCorner(0, 0, 10, 0, 10, 10, 1, 3, a, b), 1);
    ExpectCells(a, {{0, -1}, {11, -1}, {11, 10}}, "side A at 1");
    ExpectCells(b, {{0, 3}, {7, 3}, {7, 10}}, "side B at 3");
}

TEST(DoubleLineTest, RefusedCornersLeaveBothArraysAlone) {
    struct Case {
        const char* name;
        double x0, y0, x1, y1, x2, y2;
    } const cases[] = {
        {"collinear, straight through", 0, 0, 5, 0, 10, 0},
        {"collinear, doubling back", 0, 0, 5, 0, 2, 0},
        {"first segment without length", 5, 5, 5, 5, 10, 0},
        {"second segment without length", 0, 0, 5, 5, 5 + 1e-7, 5},
    };
    // Collinear segments give parallel offset lines with no single meeting point, and a segment
    // without length has no direction to offset from. The length is tested with a tolerance, as
    // 1e-7 is already refused.
    for (const Case& c : cases) {
        PolyPoint a[3] = {{1, 2, 7}, {3, 4, 7}, {5, 6, 7}},
                  b[3] = {{1, 2, 7}, {3, 4, 7}, {5, 6, 7}};
        EXPECT_EQ(DoubleLineCorner(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, 1, 1, a, b), 0) << c.name;
        ExpectCells(a, {{1, 2}, {3, 4}, {5, 6}}, std::string(c.name) + ", side A");
        ExpectCells(b, {{1, 2}, {3, 4}, {5, 6}}, std::string(c.name) + ", side B");
    }
}

TEST(DoubleLineTest, EndOffsetsTheFirstSegment) {
    PolyPoint a[2] = {}, b[2] = {};
    ASSERT_EQ(DoubleLineEnd(0, 0, 10, 0, 1, 2, a, b), 1);
    ExpectCells(a, {{0, -1}, {10, -1}}, "side A right of the path");
    ExpectCells(b, {{0, 2}, {10, 2}}, "side B left of the path");
    // Going down, the right-hand side is towards -x, so side A stands at x = -1.
    ASSERT_EQ(DoubleLineEnd(0, 0, 0, -4, 1, 1, a, b), 1);
    ExpectCells(a, {{-1, 0}, {-1, -4}}, "downward path, side A");
    EXPECT_EQ(DoubleLineEnd(3, 3, 3, 3, 1, 1, a, b), 0);
    // The arrays still hold the result of the call before, which shows that the refused call wrote
    // nothing.
    ExpectCells(a, {{-1, 0}, {-1, -4}}, "segment without length leaves the cells");
}

TEST(SortPointsTest, DescendingWithSpareBytesInPlace) {
    struct Case {
        const char* name;
        bool byY;
        std::initializer_list<Xy> input, expected;
    } const cases[] = {
        {"by y", true, {{1, 3}, {2, 7}, {3, 5}}, {{2, 7}, {3, 5}, {1, 3}}},
        {"by x", false, {{-1, 0}, {4, 1}, {2, 2}, {4.5f, 3}}, {{4.5f, 3}, {4, 1}, {2, 2}, {-1, 0}}},
        {"already descending", false, {{9, 0}, {8, 1}}, {{9, 0}, {8, 1}}},
        {"single cell", true, {{5, 5}}, {{5, 5}}},
        // The exchange sort moves equal keys: ties end in this order, not the input order.
        {"ties", true, {{1, 0}, {2, 5}, {3, 0}, {4, 5}}, {{2, 5}, {4, 5}, {3, 0}, {1, 0}}},
    };
    // Coordinates alone change places. The row of ties runs like this: (1,0) changes with (2,5),
    // giving 2, 1, 3, 4 by x. The second place then changes with (4,5), giving 2, 4, 3, 1. Equal
    // keys are not exchanged with each other, but they can be carried past one another.
    for (const Case& c : cases) {
        std::vector<PolyPoint> cells = Cells(c.input);
        const int n = static_cast<int>(cells.size());
        if (c.byY)
            SortPointsByY(cells.data(), n);
        else
            SortPointsByX(cells.data(), n);
        ExpectCells(cells.data(), c.expected, c.name);
        // The tag belongs to the place in the array, not to the point that moves through it.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(cells[i].tag, 100 + i) << c.name << ", cell " << i;
    }
    SortPointsByX(nullptr, 0); // nothing to sort, nothing touched
}

TEST(PolygonMeasuresTest, AreaAndPerimeterOfClosedCells) {
    struct Case {
        const char* name;
        std::initializer_list<Xy> cells;
        double area;
        float perimeter;
    } const cases[] = {
        {"rectangle counter-clockwise", {{0, 0}, {4, 0}, {4, 3}, {0, 3}}, 12, 14},
        {"rectangle clockwise", {{0, 0}, {0, 3}, {4, 3}, {4, 0}}, 12, 14},
        {"right triangle away from the origin", {{10, 10}, {13, 10}, {13, 14}}, 6, 12},
        {"two cells: a segment there and back", {{0, 0}, {3, 4}}, 0, 10},
        {"one cell", {{5, 5}}, 0, 0},
        {"no cells", {}, 0, 0},
    };
    // The edge from the last cell back to the first is implied: two cells 5 apart have a perimeter
    // of 10, and the right triangle has 3 + 4 + 5 = 12. The area is positive in either direction
    // of travel, and both measures are 0 for one cell or none.
    for (const Case& c : cases) {
        const std::vector<PolyPoint> cells = Cells(c.cells);
        const int n = static_cast<int>(cells.size());
        EXPECT_DOUBLE_EQ(PolygonArea(cells.data(), n), c.area) << c.name;
        EXPECT_FLOAT_EQ(PolygonPerimeter(cells.data(), n), c.perimeter) << c.name;
    }
}

} // namespace
