// The rubber band painters on a real canvas at one pixel per millimetre: the line band's angle
// steps, the fixed-size circle, the copy band's change to the ghost, the ghost outputs, and the
// band drawn and erased at the steps whose prompt shows one. Every mode's band of the program's
// commands is checked with the command list installed, in the commands tests.
#include "document/RubberBands.h"

#include "LocalCommandRows.h"
#include "support/BandFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The painters on local rows of the line, circle and copy modes.
struct BandFixture : TBandFixture {
    TLocalCommandRows rows;
};

// The band shows the direction the line command then takes: the base shifts only the rounding.
TEST(RubberBands, LineBandRunsInFifteenDegreeStepsRoundedFromTheBaseWithTheXLock) {
    BandFixture f;
    f.tools.XButton.Down = true;
    f.tools.SetAngleButton.Checked = true; // the base counts while its action is ticked
    f.tools.BaseAngle = 10;
    f.engine.GX1 = 100, f.engine.GY1 = 100;
    f.Mode(cmAddLine, 1);
    const double rad = 3.14159265358979 / 180;
    f.PaintAt(float(100 + 150 * std::cos(52 * rad)), float(100 + 150 * std::sin(52 * rad)));
    // 52 degrees is 42 from the base, three whole steps: the band runs at 45 degrees, not 55.
    EXPECT_TRUE(
        f.Marked(float(100 + 120 * std::cos(45 * rad)), float(100 + 120 * std::sin(45 * rad))));
    EXPECT_FALSE(
        f.Marked(float(100 + 120 * std::cos(55 * rad)), float(100 + 120 * std::sin(55 * rad))));
    EXPECT_FALSE(
        f.Marked(float(100 + 120 * std::cos(52 * rad)), float(100 + 120 * std::sin(52 * rad))));

    // Without the action ticked the base is 0: 52 degrees goes to 45.
    BandFixture g;
    g.tools.XButton.Down = true;
    g.tools.BaseAngle = 10;
    g.engine.GX1 = 100, g.engine.GY1 = 100;
    g.Mode(cmAddLine, 1);
    g.PaintAt(float(100 + 150 * std::cos(52 * rad)), float(100 + 150 * std::sin(52 * rad)));
    EXPECT_TRUE(
        g.Marked(float(100 + 120 * std::cos(45 * rad)), float(100 + 120 * std::sin(45 * rad))));
}

TEST(RubberBands, LineBandStartsOnTheConstraint) {
    BandFixture f;
    f.mouse.Constraint.Kind = TSnapConstraint::Line;
    f.mouse.Constraint.OnLine = MakeLine(0, 50, 400, 50);
    f.engine.GX1 = 300, f.engine.GY1 = 250; // not used while a constraint is recorded
    f.Mode(cmAddLine, 1);
    f.PaintAt(200, 150);
    EXPECT_TRUE(f.Marked(200, 60)) << "the foot of the cursor on the constraint line";
    EXPECT_FALSE(f.Marked(260, 210)) << "not from the picked point";
}

TEST(RubberBands, CircleBandAndItsRadius) {
    BandFixture f;
    f.engine.GX1 = 100, f.engine.GY1 = 100;
    f.Mode(cmAddCircle, 1);
    f.PaintAt(140, 130);
    EXPECT_FLOAT_EQ(f.engine.GhostDX, 50);
    EXPECT_TRUE(f.Marked(150, 100)) << "centred on the first point";

    // With the fixed size the circle sits on the cursor.
    BandFixture g;
    g.tools.SetLengthButton.Down = true;
    g.tools.FixedWidth = 40;
    g.engine.GX1 = 100, g.engine.GY1 = 100;
    g.Mode(cmAddCircle, 1);
    g.PaintAt(250, 150);
    EXPECT_FLOAT_EQ(g.engine.GhostDX, 40);
    EXPECT_TRUE(g.Marked(290, 150));
    EXPECT_TRUE(g.Marked(210, 150));
    EXPECT_FALSE(g.Marked(140, 100));
}

TEST(RubberBands, CopyBandIsARectangleUntilStepThreeThenTheGhost) {
    BandFixture f;
    f.PickPoints();
    f.Mode(cmProcessCopy, 2);
    f.PaintAt(200, 160);
    EXPECT_TRUE(f.Marked(150, 160)) << "the rectangle's top side";
    f.PaintAt(200, 160);

    f.Mode(cmProcessCopy, 3);
    f.PaintAt(200, 160);
    EXPECT_FLOAT_EQ(f.engine.GhostDX, 50);
    EXPECT_FLOAT_EQ(f.engine.GhostDY, 10);
    EXPECT_FALSE(f.Marked(150, 160));
    EXPECT_TRUE(f.Marked(200, 150)) << "the buffer line moved by the displacement";
    f.PaintAt(200, 160);

    // With the X lock only the x displacement counts.
    f.tools.XButton.Down = true;
    f.PaintAt(200, 160);
    EXPECT_FLOAT_EQ(f.engine.GhostDX, 50);
    EXPECT_FLOAT_EQ(f.engine.GhostDY, 0);
}

TEST(RubberBands, DrawAndResetFollowTheStepsBandFlag) {
    BandFixture f;
    f.engine.GX1 = 100, f.engine.GY1 = 100;
    f.Mode(cmAddLine, 0); // the first point is awaited: no band
    const QImage clean = f.sc.ControlSurface.Image();
    f.bands.Reset(200, 100);
    f.bands.Draw();
    EXPECT_TRUE(f.sc.ControlSurface.Image() == clean);
    f.Mode(cmAddLine, 1);
    f.bands.Reset(200, 100);
    EXPECT_EQ(f.engine.BandCursor, (TPoint{200, 100}));
    EXPECT_FALSE(f.sc.ControlSurface.Image() == clean);
    f.bands.Draw();
    EXPECT_TRUE(f.sc.ControlSurface.Image() == clean);

    // Mouse moves without a button erase at the old cursor and draw at the new one.
    f.bands.Draw();
    f.mouse.MouseMove({mbLeft, 0, 250, 50});
    EXPECT_EQ(f.engine.BandCursor, (TPoint{250, 50}));
    f.bands.Draw();
    EXPECT_TRUE(f.sc.ControlSurface.Image() == clean);
}

} // namespace
