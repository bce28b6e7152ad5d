// Copy and move driven by clicks on a document window: the range protocol (corners, filter,
// picks, Enter, previous range), the displacement rule, continuous placing, mirror, the typed
// displacement and the back-steps.
#include "commands/edit/ProcessCopy.h"
#include "RangeEditing.h"
#include "document/NumericDisplacement.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"

#include <gtest/gtest.h>

namespace {

using TEnds = TRangeEditing::TEnds;
using TLines = std::vector<TEnds>;

// Corners in any order select the same shapes; with the inside filter a line with one end inside
// and a text with a corner outside stay behind.
TEST(ProcessCopy, RangeCornersInAnyOrderSelectWhatLiesWhollyInside) {
    struct Corners {
        float x1, y1, x2, y2;
    } const orders[] = {
        {-50, -50, 50, 50}, {50, 50, -50, -50}, {50, -50, -50, 50}, {-50, 50, 50, -50}};
    for (const Corners& c : orders) {
        TRangeEditing f(cmProcessCopy);
        f.AddLine(-10, 0, 10, 0);     // inside
        f.AddLine(40, 0, 80, 0);      // one end inside
        f.AddLine(-100, 90, -90, 90); // outside
        ASSERT_EQ(f.sc.AddText("ab", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 3, 1, 0, 2, 30, 0, 40, 30),
                  0); // reaches beyond the range's top
        f.Range(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(f.Step(), 3);
        f.Place(0, 0, 0, -100);
        EXPECT_EQ(
            f.Lines(),
            (TLines{{-100, 90, -90, 90}, {-10, -100, 10, -100}, {-10, 0, 10, 0}, {40, 0, 80, 0}}))
            << c.x1 << "," << c.y1;
        EXPECT_EQ(f.sc.Texts.Count(), 1);
        EXPECT_EQ(f.Step(), 0);
    }
}

// The displacement rule: axis locks, the fixed distance by command and button, and rotation with
// scale. The line (0,0)-(10,0) is taken from base point (0,0) to the destination.
TEST(ProcessCopy, PlacementFollowsLocksFixedDistanceRotationAndScale) {
    struct Case {
        const char* name;
        int mode;
        bool x, y, fixed, turn;
        int button;
        TEnds want; // the placed line
    } const cases[] = {
        {"both locks, diagonal: vertical",
         cmProcessCopy,
         true,
         true,
         false,
         false,
         mbLeft,
         {0, 30, 10, 30}},
        {"x lock", cmProcessCopy, true, false, false, false, mbLeft, {30, 0, 40, 0}},
        {"y lock", cmProcessMove, false, true, false, false, mbLeft, {0, 30, 10, 30}},
        {"copy, fixed, left", cmProcessCopy, false, false, true, false, mbLeft, {5, 7, 15, 7}},
        {"copy, fixed, right", cmProcessCopy, false, false, true, false, mbRight, {5, 7, 15, 7}},
        {"move, fixed, left", cmProcessMove, false, false, true, false, mbLeft, {5, 7, 15, 7}},
        {"move, fixed, right: the snapped point",
         cmProcessMove,
         false,
         false,
         true,
         false,
         mbRight,
         {30, 30, 40, 30}},
        {"scale (2,1), then turn 90, then move",
         cmProcessCopy,
         false,
         false,
         false,
         true,
         mbLeft,
         {30, 30, 30, 50}},
    };
    for (const Case& c : cases) {
        TRangeEditing f(c.mode);
        f.AddLine(0, 0, 10, 0);
        f.AddLine(30, 30, 30, 60); // the snapped destination is its end (30, 30)
        f.tools.XButton.Down = c.x;
        f.tools.YButton.Down = c.y;
        f.tools.SetDisButton.Down = c.fixed;
        f.tools.DistanceX = 5, f.tools.DistanceY = 7;
        f.tools.SetRotateButton.Down = f.tools.SetScaleButton.Down = c.turn;
        f.tools.RotateAngle = 90;
        f.tools.ScaleX = 2, f.tools.ScaleY = 1;
        f.Range(-5, -5, 15, 5);
        f.Place(0, 0, 30, 30, c.button);
        TLines want{{30, 30, 30, 60}, c.want};
        if (c.mode == cmProcessCopy) want.push_back({0, 0, 10, 0});
        std::sort(want.begin(), want.end());
        EXPECT_EQ(f.Lines(), want) << c.name;
    }
}

// Continuous copy leaves one copy per click; Esc takes back only the last and stays at step 4,
// a second Esc goes back to the base point and removes nothing.
TEST(ProcessCopy, ContinuousCopiesAreTakenBackOneEscAtATime) {
    TRangeEditing f(cmProcessCopy);
    f.AddLine(0, 0, 10, 0);
    f.tools.RenzokuButton.Down = true;
    f.Range(-5, -5, 15, 5);
    f.Left(0, 0);
    for (float y : {20, 40, 60})
        f.Left(0, y);
    EXPECT_EQ(f.sc.Lines.Count(), 4);
    EXPECT_EQ(f.Step(), 4);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 10, 0}, {0, 20, 10, 20}, {0, 40, 10, 40}}));
    EXPECT_EQ(f.Step(), 4);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.sc.Lines.Count(), 3);
    EXPECT_EQ(f.Step(), 3);
}

// A typed copy of (10, 0) three times places at 10, 20 and 30; one Esc takes all three back.
// Cancelling the count box copies nothing, and Esc then removes nothing either.
TEST(ProcessCopy, TypedCopyPlacesCountCopiesAndOneEscRemovesThemAll) {
    TRangeEditing f(cmProcessCopy);
    f.AddLine(0, 0, 0, 10);
    f.Range(-5, -5, 5, 15);
    f.questions.Inputs = {QStringLiteral("3")};
    ASSERT_TRUE(ApplyNumericDisplacement(*f.doc, 10, 0));
    EXPECT_EQ(f.Lines(),
              (TLines{{0, 0, 0, 10}, {10, 0, 10, 10}, {20, 0, 20, 10}, {30, 0, 30, 10}}));
    EXPECT_EQ(f.Step(), 0);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 0, 10}}));
    EXPECT_EQ(f.Step(), 0);
    EXPECT_FALSE(f.Esc()) << "nothing left to take back";

    f.Range(-5, -5, 5, 15);
    f.questions.Inputs = {std::nullopt};
    ASSERT_TRUE(ApplyNumericDisplacement(*f.doc, 10, 0));
    EXPECT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 0, 10}}));
}

// A mirrored move mirrors everything but the picture, which stays; Esc puts the sources back.
TEST(ProcessCopy, MirroredMoveLeavesThePictureAndEscRestores) {
    TRangeEditing f(cmProcessMove);
    f.AddLine(10, 0, 20, 10);
    f.AddLine(-50, -100, -50, 100); // the mirror line x = -50
    ASSERT_EQ(f.sc.AddImage("absent.bmp", 0, 30, 0, 40, 10, 0, 1, 1), 0);
    f.tools.SetHantenButton.Down = true;
    f.Range(0, -5, 45, 15);
    f.Left(-50, 50);
    EXPECT_EQ(f.Lines(), (TLines{{-110, 0, -120, 10}, {-50, -100, -50, 100}}));
    ASSERT_EQ(f.sc.Images.Count(), 1);
    EXPECT_FLOAT_EQ(f.sc.Images[0]->X1, 30);
    EXPECT_EQ(f.Step(), 0);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{-50, -100, -50, 100}, {10, 0, 20, 10}}));
    EXPECT_EQ(f.sc.Images.Count(), 1);
    EXPECT_FALSE(f.Esc());
}

// Esc right after the start does nothing; previous range after a copy takes the copies, so they
// can be copied at once; single picks at step 2 take a shape out before Enter.
TEST(ProcessCopy, PreviousRangeAndPicksShapeTheSelection) {
    TRangeEditing f(cmProcessCopy);
    f.AddLine(0, 0, 10, 0);
    f.AddLine(0, 5, 10, 5);
    EXPECT_FALSE(f.Esc());
    f.Range(-5, -5, 15, 10, mbLeft);
    ASSERT_EQ(f.Step(), 2);
    f.Left(5, 5); // takes the upper line out
    f.Enter();
    ASSERT_EQ(f.Step(), 3);
    f.Place(0, 0, 0, 50);
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 10, 0}, {0, 5, 10, 5}, {0, 50, 10, 50}}));
    f.doc->ReArea();
    ASSERT_EQ(f.Step(), 2);
    f.Enter();
    f.Place(0, 50, 0, 100);
    EXPECT_EQ(f.Lines(),
              (TLines{{0, 0, 10, 0}, {0, 5, 10, 5}, {0, 50, 10, 50}, {0, 100, 10, 100}}));
}

// A continuous move that is taken back by Esc keeps its shapes in the drawing at every step: at
// the placement before, then where they came from; nothing lives only in the work buffer.
TEST(ProcessCopy, ContinuousMoveNeverLosesItsShapesToEsc) {
    TRangeEditing f(cmProcessMove);
    f.AddLine(0, 0, 10, 0);
    f.tools.RenzokuButton.Down = true;
    f.Range(-5, -5, 15, 5);
    f.Left(0, 0);
    f.Left(0, 20);
    f.Left(0, 40);
    EXPECT_EQ(f.Lines(), (TLines{{0, 40, 10, 40}}));
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{0, 20, 10, 20}}));
    EXPECT_EQ(f.Step(), 4);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 10, 0}}));
    EXPECT_EQ(f.Step(), 4);
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Step(), 3);
    ASSERT_TRUE(f.Esc());
    ASSERT_TRUE(f.Esc());
    EXPECT_EQ(f.Step(), 0);
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 10, 0}}));
    // A new run moves the shape again.
    f.Range(-5, -5, 15, 5);
    f.tools.RenzokuButton.Down = false;
    f.Place(0, 0, 0, -30);
    EXPECT_EQ(f.Lines(), (TLines{{0, -30, 10, -30}}));
}

// A copy's destination snapped on a line (Shift, the on-line kind) is the foot on that line, as a
// move's is.
TEST(ProcessCopy, OnLineDestinationIsProjectedOntoTheLine) {
    for (const int mode : {cmProcessCopy, cmProcessMove}) {
        TRangeEditing f(mode);
        f.AddLine(0, 0, 10, 0);
        f.AddLine(-100, 50, 100, 50); // the target line y = 50
        f.Range(-5, -5, 15, 5);
        f.Left(0, 0);
        f.Right(30, 52, 1); // Shift: on the line
        const TLines lines = f.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), TEnds{30, 50, 40, 50}), lines.end())
            << mode;
    }
}

// The ghost follows the cursor at step 4 in NOT-XOR and leaves nothing behind once the copy is
// placed.
TEST(ProcessCopy, GhostFollowsTheCursorAndLeavesNoTrace) {
    TRangeEditing f(cmProcessCopy);
    f.AddLine(0, 0, 40, 0);
    f.window->RedrawAll();
    f.Range(-5, -5, 45, 5);
    f.Left(0, 0);
    f.Move(20, 60);
    f.Move(30, 80);
    EXPECT_GT(f.ControlTraces(0, 0, 50), 20) << "the ghost at (30, 80)";
    f.Left(30, 80);
    EXPECT_EQ(f.ControlTraces(0, 0, 0), 0);
    EXPECT_EQ(f.Lines(), (TLines{{0, 0, 40, 0}, {30, 80, 70, 80}}));
}

} // namespace
