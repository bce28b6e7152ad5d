// The polyline command driven by clicks on a document window: the angle lock it starts with,
// chains ended by Quit, and back-steps that walk back segment by segment into earlier chains.
#include "commands/draw/AddPolyLine.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

namespace {

struct AddPolyLineTest : TDocumentWindowFixture, ::testing::Test {
    AddPolyLineTest() {
        InstallCommandList();
        // As the polyline action leaves the tool state: the angle lock on, step 90, base 0.
        tools.SetAngleButton = {true, true};
        tools.AngleStep = 90;
        tools.BaseAngle = 0;
        Start(cmAddPolyLine);
    }
    ~AddPolyLineTest() override { ModeHandlers().Clear(); }

    void Quit() {
        ASSERT_EQ(doc->CommandStep, 1);
        doc->Finish();
    }
    void ExpectSegment(int i, float x1, float y1, float x2, float y2) {
        ASSERT_LT(i, sc.Lines.Count());
        EXPECT_FLOAT_EQ(Line(i).X1, x1) << i;
        EXPECT_FLOAT_EQ(Line(i).Y1, y1) << i;
        EXPECT_NEAR(Line(i).X2, x2, 1e-4) << i;
        EXPECT_NEAR(Line(i).Y2, y2, 1e-4) << i;
    }
};

// With the lock at 90 degrees a point at (10, 3) from (0, 0) gives the line to (10, 0), for the
// free point and for the snapped one alike.
TEST_F(AddPolyLineTest, LockedSegmentForBothButtons) {
    for (int button : {mbLeft, mbRight}) {
        SCOPED_TRACE(button);
        sc.ClearShapes();
        sc.AddPoint(1, 0, 10, 3, 1, 1);
        Start(cmAddPolyLine);
        Left(0, 0);
        EXPECT_TRUE(frame.Enabled("ProcessQuitAction"));
        Click(button, 10, 3);
        ASSERT_EQ(sc.Lines.Count(), 1);
        ExpectSegment(0, 0, 0, 10, 0);
        EXPECT_EQ(doc->PointCount, 1);
        EXPECT_EQ(doc->CommandStep, 1);
        EXPECT_FLOAT_EQ(doc->GX1, 10); // the chain goes on from the segment's end
        EXPECT_FLOAT_EQ(doc->GY1, 0);
    }
}

// Three segments, Quit, two Esc: the chain is open again after its first segment, its end the
// start of the next one; further Esc walk back into the chain ended before, newest first.
TEST_F(AddPolyLineTest, QuitAndBackStepsAcrossChains) {
    Left(-100, -100); // an earlier chain of one segment
    Left(-50, -100);
    Quit();
    EXPECT_FALSE(frame.Enabled("ProcessQuitAction"));
    Left(0, 0);
    Left(20, 0);
    Left(20, 30);
    Left(50, 30);
    Quit();
    ASSERT_EQ(sc.Lines.Count(), 4);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(frame.prompt, TMode(cmAddPolyLine, 0).Prompt);
    EXPECT_EQ(doc->PointCount, 4);

    ASSERT_TRUE(Esc());
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(frame.prompt, TMode(cmAddPolyLine, 1).Prompt);
    EXPECT_FLOAT_EQ(doc->GX1, 20);
    EXPECT_FLOAT_EQ(doc->GY1, 0);
    EXPECT_EQ(doc->BandPoint1.X, Pixel(20, 0).X);
    EXPECT_EQ(doc->BandPoint1.Y, Pixel(20, 0).Y);
    Left(20, -40); // the chain goes on from there
    ExpectSegment(2, 20, 0, 20, -40);

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Esc()) << i;
    EXPECT_EQ(sc.Lines.Count(), 0);
    EXPECT_EQ(doc->PointCount, 0);
    EXPECT_FLOAT_EQ(doc->GX1, -100); // back at the start of the first chain
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(Esc());
}

// Esc right after the chain's first point cancels the chain and leaves the drawing alone.
TEST_F(AddPolyLineTest, BackStepAfterTheFirstPointCancelsTheChain) {
    sc.AddLine(1, 1, -100, -100, -50, -100, 0, 1, 1);
    Left(0, 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_FALSE(doc->EscEnabled);
}

// A second click on the chain's end adds nothing and counts nothing: Esc still takes back the
// segment before it, and only that one.
TEST_F(AddPolyLineTest, DoubleClickAddsNothingAndKeepsTheBackStep) {
    sc.AddLine(1, 1, -100, -100, -50, -100, 0, 1, 1);
    Left(0, 0);
    Left(30, 0);
    Left(30, 0);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_EQ(doc->PointCount, 1);
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(Line(0).X1, -100);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(doc->CommandStep, 0);
}

// The rubber band follows the mouse in NOT-XOR and every handler erases it before it changes the
// chain: after segments, a back-step and Quit the control shows what the back buffer holds, but
// for the square mark at the chain's start.
TEST_F(AddPolyLineTest, RubberBandLeavesNoTrace) {
    Left(0, 0);
    Move(50, 50);
    Move(60, 5);
    Left(60, 5);
    Move(70, 60);
    Left(62, 60);
    Move(-30, 70);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_GT(ControlTraces(0, 0, 5), 0) << "the band shows";
    ASSERT_TRUE(Esc());
    Move(10, 80);
    Quit();
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(ControlTraces(0, 0, 5), 0);
}

// A back-step takes back the segment its click added: a line drawn since by other means stays,
// and the chain's end goes back to the start of the taken-back segment.
TEST_F(AddPolyLineTest, BackStepTakesBackItsOwnSegmentOnly) {
    Left(0, 0);
    Left(50, 0);
    sc.AddLine(1, 1, -100, -100, -90, -100, 0, 1, 1); // not the command's, and the newest
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_FLOAT_EQ(Line(0).X1, -100);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_FLOAT_EQ(doc->GX1, 0);
    EXPECT_FLOAT_EQ(doc->GY1, 0);
}

} // namespace
