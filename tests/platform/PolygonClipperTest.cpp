// The polygon clipper wrapper: contours with their hole flag and area, and the refusal of
// coordinates the integer grid cannot hold.
#include "platform/PolygonClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Corners run (x1,y1), (x2,y1), (x2,y2), (x1,y2) and are not sorted, so x2 below x1 yields a
// rectangle wound the other way.
std::vector<ClipPoint> Rect(double x1, double y1, double x2, double y2) {
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
}

TEST(PolygonClipper, UnionWithAHoleReportsBothContours) {
    const std::vector<ClipPoint> cup = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                        {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    std::vector<ClipContour> result;
    // The cup's notch spans x 10 to 20 and y 10 to 30. The bar over y 20 to 30 closes its upper
    // part and leaves a hole of 10 by 10, hence area 100.
    ASSERT_TRUE(ClipPolygons(cup, Rect(0, 20, 30, 30), ClipOperation::Union, result));
    ASSERT_EQ(result.size(), 2u);
    const auto hole =
        std::find_if(result.begin(), result.end(), [](const ClipContour& c) { return c.IsHole; });
    ASSERT_NE(hole, result.end());
    EXPECT_NEAR(hole->Area, 100, 1e-9);
    const auto outer =
        std::find_if(result.begin(), result.end(), [](const ClipContour& c) { return !c.IsHole; });
    ASSERT_NE(outer, result.end());
    // The outer contour's area is that of the full 30 by 30 square; the hole is not subtracted
    // from it.
    EXPECT_NEAR(outer->Area, 900, 1e-9);
}

TEST(PolygonClipper, KeepsTheMicrometreGrid) {
    std::vector<ClipContour> result;
    ASSERT_TRUE(
        ClipPolygons(Rect(0, 0, 1, 1), Rect(0.5, 0.25, 2, 2), ClipOperation::Intersection, result));
    ASSERT_EQ(result.size(), 1u);
    // The overlap runs from 0.5 to 1 and from 0.25 to 1, so 0.5 * 0.75 = 0.375.
    EXPECT_NEAR(result[0].Area, 0.375, 1e-12);
    for (const ClipPoint& p : result[0].Points) {
        EXPECT_NEAR(p.x * 1e6, std::round(p.x * 1e6), 1e-6);
        EXPECT_NEAR(p.y * 1e6, std::round(p.y * 1e6), 1e-6);
    }
}

TEST(PolygonClipper, RefusesCoordinatesOffTheGrid) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x;
    } const cases[] = {
        {"beyond the integer range", 1e13},
        {"beyond it below zero", -1e13},
        {"largest double", std::numeric_limits<double>::max()},
        {"infinite", inf},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Case& c : cases) {
        // Starting with one contour shows that a refused call empties the result instead of
        // leaving it as it was.
        std::vector<ClipContour> result(1);
        EXPECT_FALSE(
            ClipPolygons(Rect(0, 0, 1, 1), Rect(0, 0, c.x, 1), ClipOperation::Union, result))
            << c.name;
        EXPECT_TRUE(result.empty()) << c.name;
    }
}

TEST(PolygonClipper, DisjointIntersectionIsAnEmptySuccess) {
    std::vector<ClipContour> result;
    // No overlap returns true with no contours, which callers can tell from a refusal by the
    // return value.
    EXPECT_TRUE(
        ClipPolygons(Rect(0, 0, 1, 1), Rect(5, 5, 6, 6), ClipOperation::Intersection, result));
    EXPECT_TRUE(result.empty());
}

} // namespace
