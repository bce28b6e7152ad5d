// The chamfer command driven by clicks on a document window: the chamfer of two sizes, the plain
// corner with the size button up, the fillet, the refusals that change nothing, and the back-step
// that gives both lines back, also after one of the results was deleted meanwhile.
#include "commands/edit/ProcessMentori.h"
#include "SingleShapeFixture.h"

namespace {

struct ProcessMentoriTest : SingleShapeTest {
    // Two lines of colour 3 meeting at (40, 0): one along the x axis, one up from the corner.
    void TwoLines(TEnds first = {0, 0, 40, 0}, TEnds second = {40, 0, 40, 40}) {
        AddLine(first, 3, "one");
        AddLine(second, 3, "two");
    }
    void Sizes(bool down, float a, float b) {
        tools.SetLengthButton.Down = down;
        tools.ChamferA = a;
        tools.ChamferB = b;
    }
    // Line 1 picked at (10, 0), line 2 at (40, 20).
    void Chamfer() {
        Start(cmProcessMentori);
        Left(10, 0);
        Left(40, 20);
    }
};

TEST_F(ProcessMentoriTest, CutsBothLinesBackAndJoinsThemInTheCurrentColour) {
    TwoLines();
    Sizes(true, 5, 3);
    Chamfer();
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_TRUE(doc->EscEnabled);
    ASSERT_EQ(sc.Lines.Count(), 3);
    ExpectEnds(Line(0), {0, 0, 35, 0});
    ExpectEnds(Line(1), {40, 40, 40, 3});
    ExpectEnds(Line(2), {35, 0, 40, 3});
    EXPECT_EQ(Line(0).Name, "one");
    EXPECT_EQ(Line(1).Name, "two");
    EXPECT_EQ(Line(0).COLOR, 3);
    EXPECT_EQ(Line(2).COLOR, 5);
    EXPECT_FLOAT_EQ(doc->ChamferA, 5);

    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {0, 0, 40, 0});
    ExpectEnds(Line(1), {40, 0, 40, 40});
    EXPECT_EQ(Line(0).Name, "one");
    EXPECT_EQ(Line(1).Name, "two");
    EXPECT_FALSE(doc->EscEnabled);
}

// With the size button up the lines are only cornered, meeting or not.
TEST_F(ProcessMentoriTest, SizeButtonUpCornersTheLines) {
    TwoLines({0, 0, 30, 0}, {40, 10, 40, 40});
    Sizes(false, 5, 3);
    Chamfer();
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {0, 0, 40, 0});
    ExpectEnds(Line(1), {40, 40, 40, 0});
}

// The fillet keeps the lines' colour and gives the arc the current one.
TEST_F(ProcessMentoriTest, FilletArcInTheCurrentColour) {
    TwoLines();
    Sizes(true, 5, 5);
    tools.RoundChamfer = true;
    Chamfer();
    ASSERT_EQ(sc.Lines.Count(), 2);
    ASSERT_EQ(sc.Arcs.Count(), 1);
    ExpectEnds(Line(0), {35, 0, 0, 0});
    ExpectEnds(Line(1), {40, 5, 40, 40});
    EXPECT_EQ(Line(0).COLOR, 3);
    EXPECT_EQ(Line(1).COLOR, 3);
    EXPECT_EQ(Arc(0).COLOR, 5);
    EXPECT_NEAR(Arc(0).R, 5, 1e-4);
    EXPECT_NEAR(Arc(0).X, 35, 1e-4);
    EXPECT_NEAR(Arc(0).Y, 5, 1e-4);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Arcs.Count(), 0);
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {0, 0, 40, 0});
}

// Refusals leave the drawing as it was and the command waiting for the second line: a size as
// long as a cornered line or longer, parallel lines, the first line again. The right button
// picks nothing.
TEST_F(ProcessMentoriTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        TEnds first, second;
        float a, b;
        TFloatPoint pick2;
        const char* message;
    } const cases[] = {
        {"first size equals its line",
         {30, 0, 40, 0},
         {40, 0, 40, 40},
         10,
         3,
         {40, 20},
         "計算エラー！面取りの寸法を指定してください"},
        {"first size past its line",
         {30, 0, 40, 0},
         {40, 0, 40, 40},
         15,
         3,
         {40, 20},
         "計算エラー！面取りの寸法を指定してください"},
        {"second size equals its line",
         {0, 0, 40, 0},
         {40, 0, 40, 40},
         3,
         40,
         {40, 20},
         "計算エラー！面取りの寸法を指定してください"},
        {"parallel lines",
         {0, 0, 40, 0},
         {0, 20, 40, 20},
         3,
         3,
         {20, 20},
         "計算エラー！面取りの寸法を指定してください"},
        {"the first line again",
         {0, 0, 40, 0},
         {40, 0, 40, 40},
         3,
         3,
         {20, 0},
         "線１と同じ線です！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        TwoLines(c.first, c.second);
        Sizes(true, c.a, c.b);
        Start(cmProcessMentori);
        Left(c.first.X1 + 2, 0);
        Left(c.pick2.X, c.pick2.Y);
        EXPECT_EQ(Status(), QString::fromUtf8(c.message));
        EXPECT_EQ(doc->CommandStep, 1);
        ASSERT_EQ(sc.Lines.Count(), 2);
        ExpectEnds(Line(0), c.first);
        ExpectEnds(Line(1), c.second);
    }

    sc.ClearShapes();
    TwoLines();
    Start(cmProcessMentori);
    Right(10, 0);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(Line(0).Flags & kSelectedFlag, 0);
}

// A result deleted by other means after the chamfer is not touched again: the back-step removes
// what is still there and gives both lines back.
TEST_F(ProcessMentoriTest, BackStepAfterAResultWasDeleted) {
    TwoLines();
    Sizes(true, 5, 3);
    Chamfer();
    ASSERT_EQ(sc.Lines.Count(), 3);
    sc.DeleteLine(sc.Lines[0]); // freed here
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {0, 0, 40, 0});
    ExpectEnds(Line(1), {40, 0, 40, 40});
}

} // namespace
