// The centre arc and the three-point arc driven by clicks on a document window: the arc between
// the start and end points' parameter angles, the tool's angles and the fixed radius, the status
// text, the side of the third point, and back-steps and steps that take back only what these
// commands added, and the previews that give back what they covered.
#include "commands/draw/AddArc.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct AddArcTest : TDocumentWindowFixture, ::testing::Test {
    AddArcTest() { InstallCommandList(); }
    ~AddArcTest() override { ModeHandlers().Clear(); }
    const TAArc& Arc(int i) { return *sc.Arcs[i]; }
    void Clicks(std::initializer_list<TFloatPoint> points) {
        for (const TFloatPoint& p : points)
            Left(p.X, p.Y);
    }
};

// Centre (0, 0), a point on the circle, then the start and end points: the arc replaces the
// temporary circle and runs between the points' parameter angles.
TEST_F(AddArcTest, CentreArcBetweenItsPoints) {
    struct Case {
        const char* name;
        float flatness;
        TFloatPoint onCircle, start, end;
        float r, sa, ea;
    } const cases[] = {
        {"a quarter from 90 to 180", 1, {10, 0}, {0, 5}, {-5, 0}, 10, 90, 180},
        {"below the x axis: -90 to 0", 1, {10, 0}, {0, -5}, {5, 0}, 10, -90, 0},
        {"flatness 0.5: (10, 10) lies at the parameter angle atan2(1, 0.5)",
         0.5f,
         {10, 0},
         {10, 10},
         {-5, 0},
         10,
         63.43495f,
         180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        tools.SetScaleButton.Down = c.flatness != 1;
        tools.ScaleX = c.flatness;
        Start(cmAddArc);
        Clicks({{0, 0}, c.onCircle});
        ASSERT_EQ(doc->CommandStep, 2);
        ASSERT_EQ(sc.Arcs.Count(), 1); // the temporary circle
        Clicks({c.start});
        EXPECT_FALSE(doc->EscEnabled);
        Clicks({c.end});
        ASSERT_EQ(sc.Arcs.Count(), 1);
        const TAArc& a = Arc(0);
        EXPECT_NEAR(a.R, c.r, 1e-4);
        EXPECT_NEAR(a.SA, c.sa, 1e-3);
        EXPECT_NEAR(a.EA, c.ea, 1e-3);
        EXPECT_FLOAT_EQ(a.Flatness, c.flatness);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
        EXPECT_EQ(frame.status[0], ArcStatusText(a));
    }
}

TEST_F(AddArcTest, StatusTextOfTheArc) {
    TAArc a;
    a.X = 10, a.Y = 20, a.R = 5, a.SA = 0, a.EA = 90, a.Flatness = 1, a.TA = 0;
    a.COLOR = 7, a.STYLE = 1, a.LAYAR = 0;
    EXPECT_EQ(ArcStatusText(a),
              "-X:10.00-Y:20.00-R:5.00-SA:0.00-EA:90.00-ASP:1.00-TA:0.00-COLOR:7-STYLE:1-LAY:0");
    a.R = 123.456f;
    EXPECT_TRUE(ArcStatusText(a).contains("-R:123.50-"));
}

// With the angle tool the arc has the tool's angles at once; with the fixed radius as well, every
// click places one and Esc takes back only the last, once.
TEST_F(AddArcTest, ToolAnglesAndFixedRadius) {
    tools.SetAngleButton.Down = true;
    tools.StartAngle = 30;
    tools.EndAngle = 120;
    Start(cmAddArc);
    Clicks({{0, 0}, {0, 8}});
    ASSERT_EQ(sc.Arcs.Count(), 1);
    EXPECT_NEAR(Arc(0).R, 8, 1e-4);
    EXPECT_NEAR(Arc(0).SA, 30, 1e-4);
    EXPECT_NEAR(Arc(0).EA, 120, 1e-4);
    EXPECT_EQ(doc->CommandStep, 0);

    tools.SetLengthButton.Down = true;
    tools.FixedWidth = 6;
    Clicks({{50, 0}, {50, 50}, {-50, 50}});
    ASSERT_EQ(sc.Arcs.Count(), 3);
    EXPECT_FLOAT_EQ(Arc(2).X, -50);
    EXPECT_FLOAT_EQ(Arc(2).R, 6);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Arcs.Count(), 2);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_FALSE(Esc());
}

// Refusals never touch an older arc: a circle of radius 0 keeps the centre waiting for another
// point; start and end points that coincide keep the circle and the step; the back-step from the
// temporary circle takes back the circle alone.
TEST_F(AddArcTest, RefusalsLeaveOlderArcs) {
    sc.AddArc(2, 1, -80, -80, 10, 0, 90, 1, 0, 0, 1, 1); // an older arc of the drawing
    Start(cmAddArc);
    Clicks({{0, 0}, {0, 0}});
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(sc.Arcs.Count(), 1);
    Clicks({{10, 0}, {0, 5}, {0, 5}});
    EXPECT_EQ(doc->CommandStep, 3);
    ASSERT_EQ(sc.Arcs.Count(), 2);
    EXPECT_NEAR(Arc(1).R, 10, 1e-4);
    Clicks({{-5, 0}});
    ASSERT_EQ(sc.Arcs.Count(), 2);
    EXPECT_FLOAT_EQ(Arc(0).X, -80);
    EXPECT_NEAR(Arc(1).SA, 90, 1e-3);

    Clicks({{0, 0}, {20, 0}});
    ASSERT_EQ(doc->CommandStep, 2);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_EQ(sc.Arcs.Count(), 2);
    EXPECT_NEAR(Arc(1).R, 10, 1e-4);
}

// Three points: the counter-clockwise arc through the third, starting at the first end when the
// third lies right of the chord, else at the second; points in one line add nothing.
TEST_F(AddArcTest, ThreePointArcBySideOfTheThirdPoint) {
    struct Case {
        const char* name;
        TFloatPoint third;
        bool made;
        float startX, startY;
    } const cases[] = {
        {"upper half from (1, 0)", {0, 1}, true, 1, 0},
        {"lower half from (-1, 0)", {0, -1}, true, -1, 0},
        {"on the chord", {0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        Start(cmAddArc2);
        // Ten times the case's size: a click lands on a whole pixel.
        Clicks({{-10, 0}, {10, 0}, {c.third.X * 10, c.third.Y * 10}});
        ASSERT_EQ(sc.Arcs.Count(), c.made ? 1 : 0);
        EXPECT_EQ(doc->CommandStep, c.made ? 0 : 2);
        if (!c.made) continue;
        const TAArc& a = Arc(0);
        EXPECT_NEAR(a.X, 0, 1e-3);
        EXPECT_NEAR(a.Y, 0, 1e-3);
        EXPECT_NEAR(a.R, 10, 1e-3);
        EXPECT_NEAR(a.SX, c.startX * 10, 1e-3);
        EXPECT_NEAR(a.SY, c.startY * 10, 1e-3);
        EXPECT_NEAR(std::fabs(std::remainder(a.EA - a.SA, 360.0f)), 180, 1e-3);
    }
}

// After an arc Esc takes it back and waits for a new third point; a collinear one then adds
// nothing and the older arc stays.
TEST_F(AddArcTest, ThreePointBackSteps) {
    sc.AddArc(2, 1, -80, -80, 10, 0, 90, 1, 0, 0, 1, 1);
    Start(cmAddArc2);
    Clicks({{0, 0}, {20, 0}, {10, 10}});
    ASSERT_EQ(sc.Arcs.Count(), 2);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 2);
    EXPECT_EQ(sc.Arcs.Count(), 1);
    Clicks({{10, 0}});
    EXPECT_EQ(sc.Arcs.Count(), 1);
    EXPECT_TRUE(Esc()); // the second end is dropped
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_FALSE(Esc());
    EXPECT_EQ(sc.Arcs.Count(), 1);
    EXPECT_FLOAT_EQ(Arc(0).X, -80);
}

} // namespace

// The centre arc's previews give back what they covered: the band moved across a wall and an
// older arc, the temporary circle through them, then the arc made or the steps taken back. The
// screen and the back buffer then hold what a full redraw of the drawing shows, byte for byte:
// no gap where the circle crossed a line, no older arc of the same circle wiped.
TEST_F(AddArcTest, ThePreviewsGiveBackWhatTheyCrossed) {
    struct Case {
        const char* name;
        TFloatPoint centre, onCircle;
        std::vector<TFloatPoint> ends; // both make the arc; fewer, and Esc takes all back
    } const cases[] = {
        {"an arc on the older arc's circle", {0, 0}, {40, 0}, {{40, 1}, {0, 40}}},
        {"a large arc across the wall", {-60, 10}, {45, -50}, {{0, 50}, {-60, -80}}},
        {"a small arc between the wall's faces", {10, 25}, {10, 31}, {{20, 25}, {10, 20}}},
        {"Esc from the start point", {0, 0}, {40, 0}, {}},
        {"Esc from the start point of a large circle", {30, -20}, {95, -20}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        // A wall of two faces, lines across it and an older arc of the circle about (0, 0).
        sc.AddLine(1, 1, -190, 20, 190, 20, 0, 1, 1);
        sc.AddLine(1, 1, -190, 32, 190, 32, 0, 1, 1);
        for (int i = 0; i < 9; ++i)
            sc.AddLine(1, 1, -160 + 40.0f * float(i), -140, -150 + 40.0f * float(i), 140, 0, 1, 1);
        sc.AddArc(2, 1, 0, 0, 40, 100, 200, 1, 0, 0, 1, 1);
        sc.Redraw(true, true);
        const QImage before = sc.ControlSurface.Image().copy();
        Start(cmAddArc);
        Left(c.centre.X, c.centre.Y);
        for (int i = 0; i < 60; ++i) // the band, dragged to and fro across the wall
            Move(c.centre.X + float(i % 13) * 9 - 50, c.centre.Y + float(i % 7) * 15 - 40);
        window->Commands->DrawRubberBand(); // taken off, as around an autosave
        EXPECT_TRUE(before == sc.ControlSurface.Image()) << "the band gives back what it covered";
        window->Commands->DrawRubberBand();
        Left(c.onCircle.X, c.onCircle.Y);
        ASSERT_EQ(doc->CommandStep, 2);
        for (const TFloatPoint& p : c.ends)
            Left(p.X, p.Y);
        if (c.ends.size() == 2) {
            ASSERT_EQ(doc->CommandStep, 0);
            ASSERT_EQ(sc.Arcs.Count(), 2);
        } else {
            while (doc->CommandStep > 0)
                ASSERT_TRUE(Esc());
            ASSERT_EQ(sc.Arcs.Count(), 1);
        }
        const QImage shown = sc.ControlSurface.Image().copy();
        const QImage kept = sc.BackBuffer.Image().copy();
        sc.Redraw(true, true);
        EXPECT_TRUE(shown == sc.ControlSurface.Image()) << "the screen as a redraw shows it";
        EXPECT_TRUE(kept == sc.BackBuffer.Image()) << "the back buffer as a redraw draws it";
    }
}
