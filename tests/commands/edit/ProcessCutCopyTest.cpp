// Cut-copy driven by clicks on a document window: the inside pieces of the lines meeting the
// range (visible ones, searchable or not), whole shapes inside, continuous placings by the fixed
// distance, the mirror without polygons, and an Esc that leaves the drawing as it was.
#include "commands/edit/ProcessCutCopy.h"
#include "RangeEditing.h"
#include "document/ToolState.h"
#include "files/Scalecanvasio.h"

#include <gtest/gtest.h>

namespace {

using TEnds = TRangeEditing::TEnds;
using TLines = std::vector<TEnds>;

// The range (0,0)-(20,20): a line through it, one that cannot be searched, an arc half inside,
// an arc wholly inside.
struct CutCopy : TRangeEditing, ::testing::Test {
    CutCopy() : TRangeEditing(cmProcessCutCopy) {
        AddLine(-10, 10, 30, 10);
        AddLine(10, -10, 10, 30, 0);
        EXPECT_EQ(sc.AddArc(1, 1, 20, 10, 5, 0, 360, 1, 0, 0, 1, 1), 0); // half inside
        EXPECT_EQ(sc.AddArc(1, 1, 5, 5, 2, 0, 360, 1, 0, 0, 1, 1), 0);   // inside
    }
};

TEST_F(CutCopy, CopiesTheInsidePiecesAndTheWholeShapesInside) {
    Range(0, 0, 20, 20);
    Place(0, 0, 100, 0);
    EXPECT_EQ(
        Lines(),
        (TLines{{-10, 10, 30, 10}, {10, -10, 10, 30}, {100, 10, 120, 10}, {110, 0, 110, 20}}));
    ASSERT_EQ(sc.Arcs.Count(), 3);
    EXPECT_FLOAT_EQ(sc.Arcs[2]->X, 105);
    EXPECT_FLOAT_EQ(sc.Arcs[2]->R, 2);
}

TEST_F(CutCopy, ContinuousPlacingsLieTheFixedDistanceTimesTheirNumberAway) {
    tools.RenzokuButton.Down = true;
    tools.SetDisButton.Down = true;
    tools.DistanceX = 20, tools.DistanceY = 0;
    Range(0, 0, 20, 20);
    Left(0, 0);
    Left(70, 70);
    Right(30, 10); // snapped, and still the fixed distance
    const TLines lines = Lines();
    for (const TEnds& piece : {TEnds{20, 10, 40, 10}, TEnds{40, 10, 60, 10}})
        EXPECT_NE(std::find(lines.begin(), lines.end(), piece), lines.end()) << piece[0];
    EXPECT_EQ(lines.size(), 6u);
    EXPECT_EQ(Step(), 4);
}

TEST_F(CutCopy, MirroredCutCopyPlacesNoPolygon) {
    std::vector<PolyPoint> cells(4);
    const float corners[4][2] = {{2, 12}, {2, 18}, {8, 18}, {8, 12}};
    for (int i = 0; i < 4; ++i)
        cells[size_t(i)].x = corners[i][0], cells[size_t(i)].y = corners[i][1];
    ASSERT_EQ(sc.AddPolygon(cells, 4, 1, 1, 2, 0, 0, 1, 1, "", 1, 1, 0), 0);
    AddLine(-50, -100, -50, 100); // the mirror line x = -50
    tools.SetHantenButton.Down = true;
    Range(0, 0, 20, 20);
    Left(-50, 50);
    EXPECT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(sc.Arcs.Count(), 3);
    EXPECT_EQ(sc.Lines.Count(), 5);
    EXPECT_EQ(Step(), 0);
}

// Esc after a placement leaves a drawing whose saved file is the one saved before.
TEST_F(CutCopy, EscAfterAPlacementGivesTheDrawingBack) {
    TScaleCanvasIO io(sc);
    const std::string before = io.DrawingBytes();
    Range(0, 0, 20, 20, mbLeft);
    Enter();
    Place(0, 0, 100, 0);
    ASSERT_NE(io.DrawingBytes(), before);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(io.DrawingBytes(), before);
    EXPECT_EQ(Step(), 4) << "the same cut-out can be placed again";
}

} // namespace
