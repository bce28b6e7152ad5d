// The offset command driven by clicks on a document window: through a side point or at the fixed
// distance over the scale, lines and arcs, the refusals, and the back-step that waits on the same
// base.
#include "commands/edit/AddOffsetLine.h"
#include "SingleShapeFixture.h"

namespace {

using AddOffsetLineTest = SingleShapeTest;

// Pick the base, click the side: the one new shape in the current colour.
TEST_F(AddOffsetLineTest, OffsetsThroughThePointOrAtTheFixedDistance) {
    struct Case {
        const char* name;
        bool circle;
        bool fixed;
        float distance, scale;
        TFloatPoint side;
        float expected; // the new line's y, or the new circle's radius
        const char* message;
    } const cases[] = {
        {"line through a point 10 above", false, false, 0, 1, {0, 10}, 10, nullptr},
        {"fixed 5 at scale 2, side below", false, true, 5, 2, {0, -30}, -2.5f, nullptr},
        {"circle through a point 4 from the centre", true, false, 0, 1, {4, 0}, 4, nullptr},
        {"fixed 12 inside a radius of 10",
         true,
         true,
         12,
         1,
         {4, 0},
         0,
         "指定しているオフセットが基準円の半径より大きすぎるかな！"},
        {"fixed 12 outside", true, true, 12, 1, {30, 0}, 22, nullptr},
        {"a side point on the line itself",
         false,
         false,
         0,
         1,
         {30, 0},
         0,
         "指定しているオフセットが大きすぎるかな！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        Start(cmAddOffsetLine);
        if (c.circle)
            AddArc(0, 0, 10, 0, 0);
        else
            AddLine({-50, 0, 50, 0});
        tools.SetLengthButton.Down = c.fixed;
        tools.OffsetDistance = c.distance;
        sc.Layers().CurrentScale = c.scale;
        frame.status[0].clear();
        Left(c.circle ? 10 : 20, 0);
        ASSERT_EQ(doc->CommandStep, 1);
        Left(c.side.X, c.side.Y);
        if (c.message) {
            EXPECT_EQ(Status(), QString::fromUtf8(c.message));
            EXPECT_EQ(doc->CommandStep, 1);
            EXPECT_EQ(sc.Lines.Count() + sc.Arcs.Count(), 1);
            continue;
        }
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_TRUE(doc->EscEnabled);
        if (c.circle) {
            ASSERT_EQ(sc.Arcs.Count(), 2);
            EXPECT_NEAR(Arc(1).R, c.expected, 1e-4);
            EXPECT_EQ(Arc(1).COLOR, 5);
        } else {
            ASSERT_EQ(sc.Lines.Count(), 2);
            ExpectEnds(Line(1), {-50, c.expected, 50, c.expected}, true);
            EXPECT_EQ(Line(1).COLOR, 5);
        }
    }
}

// Esc after an offset takes it back and waits for a new side on the same base; a second Esc
// goes back to picking a base.
TEST_F(AddOffsetLineTest, BackStepWaitsOnTheSameBase) {
    Start(cmAddOffsetLine);
    AddLine({-50, 0, 50, 0});
    Left(20, 0);
    Left(0, 10);
    ASSERT_EQ(sc.Lines.Count(), 2);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(0, -7);
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(1), {-50, -7, 50, -7}, true);
    ASSERT_TRUE(Esc());
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_EQ(sc.Lines.Count(), 1);

    frame.status[0].clear();
    Left(0, 80);
    EXPECT_EQ(Status(), QStringLiteral("検索線なし！"));
    EXPECT_EQ(doc->CommandStep, 0);
}

// With the fixed distance the band shows the offset on the cursor's side, and the click that
// makes the offset leaves no trace of it on the control.
TEST_F(AddOffsetLineTest, TheFixedDistanceBandLeavesNoTrace) {
    Start(cmAddOffsetLine);
    AddLine({-50, 0, 50, 0});
    sc.Redraw(true, true);
    tools.SetLengthButton.Down = true;
    tools.OffsetDistance = 20;
    Left(20, 0);
    Move(0, 40);
    EXPECT_GT(ControlTraces(0, 40, 3), 0); // the band at y = 20
    Left(0, 40);
    ASSERT_EQ(sc.Lines.Count(), 2);
    EXPECT_EQ(ControlTraces(0, 40, 3), 0);
}

} // namespace
