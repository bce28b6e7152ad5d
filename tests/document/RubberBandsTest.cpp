// The rubber bands on a real canvas at one pixel per millimetre: every mode's band drawn twice
// leaves the control as it was, the line band's angle steps, the fixed-size circle, the copy
// band's change to the ghost, and the ghost outputs.
#include "document/RubberBands.h"

#include "engine/GeometryValues.h"
#include "support/PointerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct BandFixture : TA3PointerFixture {
    TRubberBands& bands = mouse.Bands;

    // The command state every band can read: two picked points, a range corner, a base point,
    // a measuring point, a line and an arc in the work buffer for the ghosts, and a picked base
    // line in the undo copy for the offset.
    void PickPoints() {
        engine.GX1 = 100, engine.GY1 = 100;
        engine.GX2 = 220, engine.GY2 = 60;
        engine.RangeBox = {90, 0, 80, 0};
        bands.Inputs.BasePointX = 150, bands.Inputs.BasePointY = 150;
        bands.Inputs.MeasureX1 = 50, bands.Inputs.MeasureY1 = 50;
        sc.AddLineToBuffer(1, 0, 120, 120, 180, 160, 0, 1, 1);
        sc.AddArcToBuffer(2, 0, 150, 150, 30, 0, 0, 1, 0, 0, 1, 1);
        engine.Undo.LastChangeKind = ckLine;
        engine.Undo.SavedLines[1] = MakeLine(100, 100, 220, 60);
    }
    void Mode(int mode, int step) {
        engine.CommandMode = mode;
        engine.CommandStep = step;
    }
    TPoint Pixel(float x, float y) const { return sc.WorldToPixel(x, y); }
    bool Marked(float x, float y) const {
        const TPoint p = Pixel(x, y);
        return sc.ControlSurface.Pixel(p.X, p.Y) != sc.Palette[0];
    }
    void PaintAt(float x, float y) { bands.Paint(pmNotXor, Pixel(x, y)); }
};

// The tool-state variants the painters branch on.
struct ToolVariant {
    const char* name;
    std::function<void(TToolState&)> set;
};

TEST(RubberBands, EveryBandDrawnTwiceLeavesTheControlAsItWas) {
    const ToolVariant variants[] = {
        {"no buttons", [](TToolState&) {}},
        {"x lock, fixed length, angle ticked",
         [](TToolState& t) {
             t.XButton.Down = true;
             t.SetLengthButton.Down = true;
             t.SetAngleButton.Checked = true;
             t.BaseAngle = 10;
         }},
        {"angle step, rotation, scale, displacement",
         [](TToolState& t) {
             t.SetAngleButton.Down = true;
             t.AngleStep = 30;
             t.SetRotateButton.Down = true;
             t.RotateAngle = 20;
             t.SetScaleButton.Down = true;
             t.ScaleX = 0.5f;
             t.ScaleY = 2;
             t.SetDisButton.Down = true;
             t.PolygonSides = 6;
         }},
        {"both locks", [](TToolState& t) { t.XButton.Down = t.YButton.Down = true; }},
    };
    for (const ToolVariant& v : variants) {
        for (int mode = 0; mode <= kLastCommandMode + 1; ++mode) {
            for (int step = 0; step <= 4; ++step) {
                BandFixture f;
                v.set(f.tools);
                f.PickPoints();
                f.Mode(mode, step);
                const QImage before = f.sc.ControlSurface.Image();
                f.PaintAt(260, 200);
                const bool drew = f.sc.ControlSurface.Image() != before;
                // The offset shows a band only at the fixed distance, the text edit only for a
                // picked text (none here), the print frame only in a document window (none
                // here).
                const bool shows = TRubberBands::HasBand(mode) &&
                                   (mode != cmAddOffsetLine || f.tools.SetLengthButton.Down) &&
                                   mode != cmProcessTextEdit && mode != cmFilePrint;
                EXPECT_EQ(drew, shows) << v.name << ", mode " << mode << ", step " << step;
                f.PaintAt(260, 200);
                EXPECT_TRUE(f.sc.ControlSurface.Image() == before)
                    << v.name << ", mode " << mode << ", step " << step;
            }
        }
    }
}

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
