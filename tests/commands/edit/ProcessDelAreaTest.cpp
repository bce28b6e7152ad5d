// The partial delete command driven by clicks on a document window: the part between two points
// of a line or an arc, the gap at one point, and the back-step that gives the whole shape back
// with its attributes and its name.
#include "commands/edit/ProcessDelArea.h"
#include "SingleShapeFixture.h"

namespace {

using ProcessDelAreaTest = SingleShapeTest;

TEST_F(ProcessDelAreaTest, LinePiecesBetweenTwoPointsOrAroundOne) {
    struct Case {
        const char* name;
        float startX, endX;
        bool fixed;
        float fixedLength, scale;
        int pieces;
        TEnds first, second;
    } const cases[] = {
        {"between 3 and 6", 3, 6, false, 0, 1, 2, {0, 0, 3, 0}, {6, 0, 10, 0}},
        {"between 3 and 12", 3, 12, false, 0, 1, 1, {0, 0, 3, 0}, {}},
        {"one point, gap 2", 5, 5, true, 2, 1, 2, {0, 0, 4, 0}, {6, 0, 10, 0}},
        {"one point, gap 2 at scale 5", 5, 5, true, 2, 5, 2, {0, 0, 4, 0}, {6, 0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        AddLine({0, 0, 10, 0}, 3, "cut", 2, 4);
        sc.Layers().CurrentScale = c.scale;
        tools.SetLengthButton.Down = c.fixed;
        tools.FixedLength = c.fixedLength;
        Start(cmProcessDelArea);
        Left(5, 0);
        ASSERT_EQ(doc->CommandStep, 1);
        Left(c.startX, 5);
        ASSERT_EQ(doc->CommandStep, 2);
        Left(c.endX, 5);
        EXPECT_EQ(doc->CommandStep, 0);
        ASSERT_EQ(sc.Lines.Count(), c.pieces);
        ExpectEnds(Line(0), c.first);
        if (c.pieces == 2) ExpectEnds(Line(1), c.second);
        for (int i = 0; i < c.pieces; ++i) {
            EXPECT_EQ(Line(i).COLOR, 3);
            EXPECT_EQ(Line(i).STYLE, 2);
            EXPECT_EQ(Line(i).LAYAR, 4);
        }

        // The whole line comes back, name included.
        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Lines.Count(), 1);
        const TALine& whole = Line(0);
        ExpectEnds(whole, {0, 0, 10, 0});
        EXPECT_EQ(whole.COLOR, 3);
        EXPECT_EQ(whole.STYLE, 2);
        EXPECT_EQ(whole.LAYAR, 4);
        EXPECT_EQ(whole.Name, "cut");
        EXPECT_FALSE(doc->EscEnabled);
    }
}

// A full circle leaves one arc, an open arc two; a piece never turns into a full circle.
TEST_F(ProcessDelAreaTest, ArcPieces) {
    struct Case {
        const char* name;
        float start, end; // the arc's angles
        TFloatPoint pick, from, to;
        int pieces;
    } const cases[] = {
        {"full circle", 0, 0, {10, 0}, {0, 10}, {-10, 0}, 1},
        {"open arc", 0, 180, {0, 10}, {7.0710678f, 7.0710678f}, {-7.0710678f, 7.0710678f}, 2},
        {"open arc from its start", 0, 180, {0, 10}, {10, 0}, {0, 10}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        AddArc(0, 0, 10, c.start, c.end);
        Start(cmProcessDelArea);
        Left(c.pick.X, c.pick.Y);
        Left(c.from.X, c.from.Y);
        Left(c.to.X, c.to.Y);
        ASSERT_EQ(sc.Arcs.Count(), c.pieces);
        for (int i = 0; i < c.pieces; ++i) {
            EXPECT_GT(std::abs(std::remainder(Arc(i).EA - Arc(i).SA, 360.0f)), 1) << i;
            EXPECT_EQ(Arc(i).COLOR, 3);
        }
        ASSERT_TRUE(Esc());
        ASSERT_EQ(sc.Arcs.Count(), 1);
        EXPECT_NEAR(Arc(0).SA, c.start, 1e-3);
        EXPECT_NEAR(Arc(0).EA, c.end, 1e-3);
    }
}

// Esc at the end point waits for a new start point; at the start point it drops the pick.
TEST_F(ProcessDelAreaTest, BackStepsBeforeTheCut) {
    AddLine({0, 0, 10, 0});
    Start(cmProcessDelArea);
    Left(5, 0);
    Left(3, 5);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_EQ(sc.Lines.Count(), 1);
    EXPECT_EQ(Line(0).Flags & kSelectedFlag, 0);
    Left(5, 40);
    EXPECT_EQ(Status(), QStringLiteral("検索線なし！"));
}

} // namespace
