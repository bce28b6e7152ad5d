// The two argument orders of the pastes: the all-kinds paste, given centre, factors, angle and
// move, places every kind's copies exactly where that kind's own paste, given move, centre,
// angle and factors, places them. Seven distinct values make any swap show.
#include "engine/ScaleCanvas.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr float kCx = 12, kCy = -8, kSx = 1.5f, kSy = 0.75f, kAngle = 30, kDx = 40, kDy = -25;

// One line, point, arc and polygon in the work buffers of a fresh pixel canvas.
void FillBuffers(TScaleCanvas& sc) {
    MakePixelCanvas(sc, 400, 300);
    sc.AddLineToBuffer(3, 1, 10, 20, 60, 35, 0, 1, 1);
    sc.AddPointToBuffer(2, 0, -15, 45, 1, 1);
    sc.AddArcToBuffer(4, 1, 30, 40, 10, 0, 90, 1, 0, 0, 1, 1);
    const std::array<PolyPoint, 3> triangle = {{{0, 0, 0}, {20, 5, 0}, {7, 30, 0}}};
    sc.AddPolygonToBuffer(triangle, 3, 1, 1, 2, 1, 0, 1, 1, "", 0, 0, 0);
}

TEST(PlacementOrders, AllKindsPasteMatchesEachKindsOwnPaste) {
    TScaleCanvas together, apart;
    FillBuffers(together);
    FillBuffers(apart);
    ASSERT_EQ(together.PasteBuffer(kCx, kCy, kSx, kSy, kAngle, kDx, kDy), 0);
    ASSERT_EQ(apart.PasteLineBuffer(kDx, kDy, kCx, kCy, kAngle, kSx, kSy), 0);
    ASSERT_EQ(apart.PastePointBuffer(kDx, kDy, kCx, kCy, kAngle, kSx, kSy), 0);
    ASSERT_EQ(apart.PasteArcBuffer(kDx, kDy, kCx, kCy, kAngle, kSx, kSy), 0);
    ASSERT_EQ(apart.PastePolygonBuffer(kDx, kDy, kCx, kCy, kAngle, kSx, kSy), 0);

    ASSERT_EQ(together.GetLineCount(), 1);
    ASSERT_EQ(apart.GetLineCount(), 1);
    const TALine& l1 = *together.GetLine(1);
    const TALine& l2 = *apart.GetLine(1);
    EXPECT_FLOAT_EQ(l1.X1, l2.X1);
    EXPECT_FLOAT_EQ(l1.Y1, l2.Y1);
    EXPECT_FLOAT_EQ(l1.X2, l2.X2);
    EXPECT_FLOAT_EQ(l1.Y2, l2.Y2);
    // The line really moved: a swap of move and centre would put it elsewhere.
    float x = 10, y = 20;
    TPlacement::CentreFirst(kCx, kCy, kSx, kSy, kAngle, kDx, kDy).Apply(x, y);
    EXPECT_FLOAT_EQ(l1.X1, x);
    EXPECT_FLOAT_EQ(l1.Y1, y);

    ASSERT_EQ(together.GetPointCount(), 1);
    EXPECT_FLOAT_EQ(together.GetPoint(1)->X, apart.GetPoint(1)->X);
    EXPECT_FLOAT_EQ(together.GetPoint(1)->Y, apart.GetPoint(1)->Y);

    ASSERT_EQ(together.GetArcCount(), 1);
    const TAArc& a1 = *together.GetArc(1);
    const TAArc& a2 = *apart.GetArc(1);
    EXPECT_FLOAT_EQ(a1.X, a2.X);
    EXPECT_FLOAT_EQ(a1.Y, a2.Y);
    EXPECT_FLOAT_EQ(a1.R, a2.R);
    EXPECT_FLOAT_EQ(a1.Flatness, a2.Flatness);
    EXPECT_FLOAT_EQ(a1.TA, a2.TA);

    ASSERT_EQ(together.GetPolygonCount(), 1);
    const TAPolygon& p1 = *together.GetPolygon(1);
    const TAPolygon& p2 = *apart.GetPolygon(1);
    ASSERT_EQ(p1.Vertices.size(), p2.Vertices.size());
    for (size_t i = 0; i < p1.Vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(p1.Vertices[i].x, p2.Vertices[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(p1.Vertices[i].y, p2.Vertices[i].y) << "vertex " << i;
    }
}

} // namespace
