// The line and centre-line commands driven by clicks on a document window: the direction locks,
// the fixed length, the centre line's mirrored end, arrowheads, the on-line constraint, and
// back-steps that take back exactly what the last commit added.
#include "commands/draw/AddLine.h"
#include "commands/CommandList.h"
#include "document/ClickPoints.h"
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "support/DocumentWindowFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

struct AddLineTest : TDocumentWindowFixture, ::testing::Test {
    AddLineTest() {
        InstallCommandList();
        Start(cmAddLine);
    }
    ~AddLineTest() override { ModeHandlers().Clear(); }
};

// The tool state a case sets before its two clicks.
struct TLockSetUp {
    bool X = false, AngleDown = false, AngleChecked = false, Length = false;
    float Base = 0, Step = 90;
};

void Apply(TToolState& t, const TLockSetUp& s) {
    t.XButton.Down = s.X;
    t.SetAngleButton.Down = s.AngleDown;
    t.SetAngleButton.Checked = s.AngleChecked;
    t.SetLengthButton.Down = s.Length;
    t.BaseAngle = s.Base;
    t.AngleStep = s.Step;
    t.FixedLength = 100;
}

// The first point at the origin; the second by a button at (rx, ry), where a right click finds
// the point shape put there. The line must end at the polar point (length, angle).
TEST_F(AddLineTest, DirectionLocksAndFixedLength) {
    const double r50 = std::hypot(64.0, 77.0);           // (64, 77) lies at 50.26 degrees
    const double a50 = std::atan2(77.0, 64.0) / kDegree; //
    const double r100 = std::hypot(17.0, 98.0);          // (-17, 98) lies at 99.84 degrees
    struct Case {
        const char* name;
        TLockSetUp lock;
        int button;
        float rx, ry;
        double length, angle;
    } const cases[] = {
        {"vertical/horizontal line, free point: 45 degrees at the cursor distance",
         {false, true, true, false, 0, 15},
         mbLeft,
         64,
         77,
         r50,
         45},
        {"vertical/horizontal line, snapped point: its projection on 45 degrees",
         {false, true, true, false, 0, 15},
         mbRight,
         64,
         77,
         r50 * std::cos((a50 - 45) * kDegree),
         45},
        {"base 30, step 90: a cursor at 100 degrees gives 120",
         {false, true, true, false, 30, 90},
         mbLeft,
         -17,
         98,
         r100,
         120},
        {"X lock with base 30: k = 1 from the base's rounding, the line at 15",
         {true, false, true, false, 30, 90},
         mbLeft,
         64,
         77,
         r50,
         15},
        {"X lock wins over the angle lock",
         {true, true, false, false, 0, 90},
         mbLeft,
         64,
         77,
         r50,
         45},
        {"fixed length without a lock: along the cursor",
         {false, false, false, true, 0, 90},
         mbLeft,
         64,
         77,
         100,
         a50},
        {"fixed length on the first point: along +x",
         {false, false, false, true, 0, 90},
         mbLeft,
         0,
         0,
         100,
         0},
        {"fixed length under a lock", {false, true, false, true, 0, 90}, mbLeft, -17, 98, 100, 90},
        {"no lock: the cursor itself", {}, mbLeft, 64, 77, r50, a50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        Start(cmAddLine);
        Apply(tools, c.lock);
        if (c.button == mbRight) sc.AddPoint(1, 0, c.rx, c.ry, 1, 1);
        Left(0, 0);
        ASSERT_EQ(doc->CommandStep, 1);
        Click(c.button, c.rx, c.ry);
        ASSERT_EQ(sc.Lines.Count(), 1);
        const TALine& l = Line(0);
        EXPECT_NEAR(l.X1, 0, 1e-4);
        EXPECT_NEAR(l.Y1, 0, 1e-4);
        EXPECT_NEAR(l.X2, c.length * std::cos(c.angle * kDegree), 1e-3);
        EXPECT_NEAR(l.Y2, c.length * std::sin(c.angle * kDegree), 1e-3);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
        EXPECT_EQ(frame.prompt, TMode(cmAddLine, 0).Prompt);
    }
}

// The centre line runs from the mirror of the second point to it; arrow style 1 puts its two
// arrow lines at that far start, before the main line.
TEST_F(AddLineTest, CentreLineWithArrowAtItsStart) {
    Start(cmAddCLine);
    tools.ArrowStyle = 1;
    Left(0, 0);
    Left(10, 5);
    ASSERT_EQ(sc.Lines.Count(), 3);
    const TALine& main = Line(2);
    EXPECT_FLOAT_EQ(main.X1, -10);
    EXPECT_FLOAT_EQ(main.Y1, -5);
    EXPECT_FLOAT_EQ(main.X2, 10);
    EXPECT_FLOAT_EQ(main.Y2, 5);
    for (int i : {0, 1}) {
        EXPECT_FLOAT_EQ(Line(i).X1, -10) << i;
        EXPECT_FLOAT_EQ(Line(i).Y1, -5) << i;
        EXPECT_NEAR(Distance(Line(i).X1, Line(i).Y1, Line(i).X2, Line(i).Y2),
                    2 / std::cos(15 * kDegree), 1e-3)
            << i;
    }
}

// With the fixed length each half of the centre line is that long.
TEST_F(AddLineTest, CentreLineWithFixedLengthHasTwoSuchHalves) {
    Start(cmAddCLine);
    tools.SetLengthButton.Down = true;
    tools.FixedLength = 100;
    Left(10, 10);
    Left(10, 40);
    ASSERT_EQ(sc.Lines.Count(), 1);
    EXPECT_NEAR(Line(0).X1, 10, 1e-4);
    EXPECT_NEAR(Line(0).Y1, -90, 1e-4);
    EXPECT_NEAR(Line(0).X2, 10, 1e-4);
    EXPECT_NEAR(Line(0).Y2, 110, 1e-4);
}

// Each back-step after a commit takes back what that commit added, whatever the arrow style says
// at the time of the back-step, and leaves the lines drawn before; the first point stays.
TEST_F(AddLineTest, BackStepTakesBackExactlyTheLastCommit) {
    struct Case {
        const char* name;
        int styleAtCommit;
        int styleAtEsc;
        float arrowAngle; // the document's arrow half-angle
        int added;
    } const cases[] = {
        {"arrows at both ends: five lines", 3, 3, 15, 5},
        {"arrow at the end: three lines", 2, 2, 15, 3},
        {"no arrows, style switched to both before Esc", 0, 3, 15, 1},
        {"arrows at both ends, style switched off before Esc", 3, 0, 15, 5},
        {"arrowheads refused by a negative half-angle", 3, 3, -15, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        sc.AddLine(2, 1, -100, -100, -50, -100, 0, 1, 1); // older lines of the drawing
        sc.AddLine(2, 1, -100, -90, -50, -90, 0, 1, 1);
        sc.DocumentSettings().DimensionSettings.Floats[3] = c.arrowAngle;
        Start(cmAddLine);
        tools.ArrowStyle = c.styleAtCommit;
        Left(0, 0);
        Left(40, 30);
        const int added = sc.Lines.Count() - 2;
        if (c.added >= 0) {
            EXPECT_EQ(added, c.added);
        }
        EXPECT_GE(added, 1);
        tools.ArrowStyle = c.styleAtEsc;
        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Lines.Count(), 2);
        EXPECT_FLOAT_EQ(Line(0).Y1, -100);
        EXPECT_FLOAT_EQ(Line(1).Y1, -90);
        EXPECT_EQ(doc->CommandStep, 1);
        EXPECT_EQ(frame.prompt, TMode(cmAddLine, 1).Prompt);
        EXPECT_TRUE(doc->EscEnabled);
        tools.ArrowStyle = c.styleAtCommit;
        Left(-40, 30); // a new second point for the same first point
        ASSERT_EQ(sc.Lines.Count(), 2 + added);
        EXPECT_FLOAT_EQ(Line(sc.Lines.Count() - 1).X1, 0);
        EXPECT_FLOAT_EQ(Line(sc.Lines.Count() - 1).X2, -40);
    }
    sc.DocumentSettings().DimensionSettings.Floats[3] = 15;
}

// The back-step at the second point drops the first one; a second Esc is not offered.
TEST_F(AddLineTest, BackStepAtTheSecondPointDropsTheFirst) {
    Left(0, 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_FALSE(frame.Enabled("ESCAction"));
    EXPECT_EQ(sc.Lines.Count(), 0);
}

// Two right clicks on one search point: the line is refused, the command is back at its first
// point and offers no back-step; a right click on nothing does nothing at all.
TEST_F(AddLineTest, RefusedAndMissedRightClicks) {
    sc.AddPoint(1, 0, 20, 20, 1, 1);
    Right(20, 20);
    ASSERT_EQ(doc->CommandStep, 1);
    EXPECT_FLOAT_EQ(doc->GX1, 20);
    Right(21, 19);
    EXPECT_EQ(sc.Lines.Count(), 0);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(doc->EscEnabled);

    Right(-150, -120); // far from every shape
    EXPECT_EQ(doc->CommandStep, 0);
    Left(0, 0);
    Right(-150, -120);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(sc.Lines.Count(), 0);
    EXPECT_EQ(tools.SnapKind, skIntersection);
}

// Shift with the right button on a line records it: the first point becomes the foot of the
// second on that line, so the new line stands perpendicular on it.
TEST_F(AddLineTest, OnLineConstraintGivesAPerpendicular) {
    sc.AddLine(1, 1, -150, -50, 150, -50, 0, 1, 1);
    Right(0, -50, ssShift);
    ASSERT_EQ(doc->CommandStep, 1);
    EXPECT_TRUE(HasConstraint(*doc));
    Left(30, 40);
    ASSERT_EQ(sc.Lines.Count(), 2);
    const TALine& l = Line(1);
    EXPECT_FLOAT_EQ(l.X1, 30);
    EXPECT_FLOAT_EQ(l.Y1, -50);
    EXPECT_FLOAT_EQ(l.X2, 30);
    EXPECT_FLOAT_EQ(l.Y2, 40);
}

// A committed line is drawn at once on the control and into the back buffer; its back-step
// erases it from both and shows the rubber band from the first point again.
TEST_F(AddLineTest, CommitDrawsAndBackStepErases) {
    const TColor background = sc.Palette[0];
    Left(-100, 0);
    Left(100, 0);
    const TPoint mid = Pixel(0, 0);
    EXPECT_NE(sc.BackBuffer.Pixel(mid.X, mid.Y), background);
    EXPECT_NE(sc.ControlSurface.Pixel(mid.X, mid.Y), background);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.BackBuffer.Pixel(mid.X, mid.Y), background);
    // The control shows the rubber band for a new second point where the line was; painted
    // again, it leaves the background.
    EXPECT_EQ(sc.ControlSurface.Pixel(mid.X, mid.Y), TColor(0x0000FF));
    window->Commands->DrawRubberBand();
    EXPECT_EQ(sc.ControlSurface.Pixel(mid.X, mid.Y), background);
}

// The band follows the mouse in NOT-XOR and the handlers erase it before every change of step,
// also the fixed-length band painted at the first click: at the end the control shows what the
// back buffer holds, but for the square mark at the first point.
TEST_F(AddLineTest, RubberBandLeavesNoTrace) {
    for (const bool fixedLength : {false, true}) {
        SCOPED_TRACE(fixedLength ? "fixed length" : "free length");
        tools.SetLengthButton.Down = fixedLength;
        Start(cmAddLine);
        Left(0, 0);
        Move(50, 50);
        Move(40, 35);
        Left(40, 30);
        ASSERT_TRUE(Esc()); // the band again from the first point
        Move(-60, 20);
        EXPECT_GT(ControlTraces(0, 0, 5), 0) << "the band shows";
        ASSERT_TRUE(Esc());
        EXPECT_EQ(ControlTraces(0, 0, 5), 0);
    }
}

} // namespace
