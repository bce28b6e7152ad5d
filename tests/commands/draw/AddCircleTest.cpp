// The centre circle and the two-point circle driven by clicks on a document window: radius and
// the angle, tilt and flatness tools, the diameter circle that ignores them, fixed-radius
// placements, and back-steps that take back only the circle the last commit added.
#include "commands/draw/AddCircle.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct AddCircleTest : TDocumentWindowFixture, ::testing::Test {
    AddCircleTest() { InstallCommandList(); }
    ~AddCircleTest() override { ModeHandlers().Clear(); }
    const TAArc& Arc(int i) { return *sc.Arcs[i]; }
};

// A full turn is stored with equal angles or 360 apart.
bool FullTurn(const TAArc& a) {
    return std::fabs(std::remainder(a.EA - a.SA, 360.0f)) < 1e-3;
}

struct TCircleTools {
    bool angle = false, rotate = false, scale = false;
    float start = 0, end = 90;
};

// Two clicks in a mode with the tools as the case sets them: the stored circle or arc.
TEST_F(AddCircleTest, CirclesByTheirClicksAndTools) {
    struct Case {
        const char* name;
        int mode;
        TCircleTools t;
        TFloatPoint a, b;
        float x, y, r, sa, ea, flatness, tilt;
        bool full;
    } const cases[] = {
        {"centre and a point", cmAddCircle, {}, {0, 0}, {3, 4}, 0, 0, 5, 0, 0, 1, 0, true},
        {"equal tool angles: a full circle",
         cmAddCircle,
         {true, false, false, 30, 30},
         {0, 0},
         {3, 4},
         0,
         0,
         5,
         0,
         0,
         1,
         0,
         true},
        {"tool angles 300 to 60 stay 300..60",
         cmAddCircle,
         {true, false, false, 300, 60},
         {0, 0},
         {3, 4},
         0,
         0,
         5,
         300,
         60,
         1,
         0,
         false},
        {"tilt and flatness tools",
         cmAddCircle,
         {false, true, true},
         {10, 10},
         {10, 30},
         10,
         10,
         20,
         0,
         0,
         0.5f,
         30,
         true},
        {"two-point circle ignores every tool",
         cmAddCircle2,
         {true, true, true, 300, 60},
         {0, 0},
         {10, 0},
         5,
         0,
         5,
         0,
         0,
         1,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        tools.SetAngleButton.Down = c.t.angle;
        tools.StartAngle = c.t.start;
        tools.EndAngle = c.t.end;
        tools.SetRotateButton.Down = c.t.rotate;
        tools.RotateAngle = 30;
        tools.SetScaleButton.Down = c.t.scale;
        tools.ScaleX = 0.5f;
        Start(c.mode);
        Left(c.a.X, c.a.Y);
        ASSERT_EQ(doc->CommandStep, 1);
        Left(c.b.X, c.b.Y);
        ASSERT_EQ(sc.Arcs.Count(), 1);
        const TAArc& a = Arc(0);
        EXPECT_NEAR(a.X, c.x, 1e-4);
        EXPECT_NEAR(a.Y, c.y, 1e-4);
        EXPECT_NEAR(a.R, c.r, 1e-4);
        EXPECT_FLOAT_EQ(a.Flatness, c.flatness);
        EXPECT_NEAR(a.TA, c.tilt, 1e-4);
        EXPECT_EQ(FullTurn(a), c.full);
        if (!c.full) {
            EXPECT_NEAR(a.SA, c.sa, 1e-3);
            EXPECT_NEAR(a.EA, c.ea, 1e-3);
        }
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
    }
}

// Fixed radius: a circle centred on every click; Esc takes back only the last, once. Without it
// Esc takes the circle back and waits for a new point on the circle.
TEST_F(AddCircleTest, BackStepTakesBackOnlyTheLastCircle) {
    tools.SetLengthButton.Down = true;
    tools.FixedWidth = 7;
    Start(cmAddCircle);
    Left(0, 0);
    Left(10, 0);
    Left(40, 0);
    ASSERT_EQ(sc.Arcs.Count(), 2);
    EXPECT_FLOAT_EQ(Arc(1).R, 7);
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Arcs.Count(), 1);
    EXPECT_FLOAT_EQ(Arc(0).X, 10);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_FALSE(Esc());

    tools.SetLengthButton.Down = false;
    for (const int mode : {cmAddCircle, cmAddCircle2}) {
        SCOPED_TRACE(mode);
        Start(mode);
        Left(-50, -50);
        Left(-40, -50);
        ASSERT_EQ(sc.Arcs.Count(), 2);
        ASSERT_TRUE(Esc());
        EXPECT_EQ(sc.Arcs.Count(), 1);
        EXPECT_EQ(doc->CommandStep, 1);
        Left(-50, -30);
        ASSERT_EQ(sc.Arcs.Count(), 2);
        EXPECT_EQ(Arc(1).Y, mode == cmAddCircle ? -50 : -40);
        ASSERT_TRUE(Esc());
    }
}

// A circle of radius 0 is refused and offers no back-step: Esc cannot take an older circle.
TEST_F(AddCircleTest, RefusedCirclesLeaveOlderOnes) {
    struct Case {
        const char* name;
        int mode;
        bool fixed;
        int stepAfter;
    } const cases[] = {
        {"second point on the centre", cmAddCircle, false, 0},
        {"fixed radius 0", cmAddCircle, true, 1},
        {"equal diameter ends", cmAddCircle2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        sc.AddArc(2, 1, -80, -80, 10, 0, 360, 1, 0, 0, 1, 1); // an older circle of the drawing
        tools.SetLengthButton.Down = c.fixed;
        tools.FixedWidth = 0;
        Start(c.mode);
        Left(5, 5);
        Left(5, 5);
        EXPECT_EQ(doc->CommandStep, c.stepAfter);
        EXPECT_FALSE(Esc());
        EXPECT_EQ(sc.Arcs.Count(), 1);
    }
}

} // namespace
