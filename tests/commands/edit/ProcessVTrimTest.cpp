// The V-trim command driven by clicks on a document window: crossing lines cut back where they
// were picked, collinear lines joined, the refusals, and the back-step that gives both lines back
// with their names.
#include "commands/edit/ProcessVTrim.h"
#include "SingleShapeFixture.h"

namespace {

using ProcessVTrimTest = SingleShapeTest;

TEST_F(ProcessVTrimTest, CrossingLinesAreCutBackWherePicked) {
    AddLine({-20, 0, 20, 0}, 3, "a");
    AddLine({0, -20, 0, 20}, 4, "b");
    Start(cmProcessVTrim);
    Left(-10, 0);
    Left(0, 10);
    EXPECT_EQ(doc->CommandStep, 0);
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {-20, 0, 0, 0});
    ExpectEnds(Line(1), {0, 20, 0, 0});
    EXPECT_EQ(Line(0).Name, "a");
    EXPECT_EQ(Line(1).COLOR, 4);

    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {-20, 0, 20, 0});
    ExpectEnds(Line(1), {0, -20, 0, 20}, true);
    EXPECT_EQ(Line(0).Name, "a");
    EXPECT_EQ(Line(1).Name, "b");
    EXPECT_EQ(Line(0).COLOR, 3);
    EXPECT_FALSE(doc->EscEnabled);
}

TEST_F(ProcessVTrimTest, CollinearLinesAreJoinedWithTheFirstLinesAttributes) {
    AddLine({0, 0, 5, 0}, 3, "a", 2, 1);
    AddLine({7, 0, 10, 0}, 6, "b", 4, 0);
    Start(cmProcessVTrim);
    Left(0, 0); // the current layer's line b is out of reach here
    Right(9, 0);
    ASSERT_EQ(sc.Lines.Count(), 1);
    ExpectEnds(Line(0), {0, 0, 10, 0});
    EXPECT_EQ(Line(0).COLOR, 3);
    EXPECT_EQ(Line(0).STYLE, 2);
    EXPECT_EQ(Line(0).LAYAR, 1);
    EXPECT_EQ(Line(0).Name, "a");

    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 2);
    ExpectEnds(Line(0), {0, 0, 5, 0});
    ExpectEnds(Line(1), {7, 0, 10, 0});
    EXPECT_EQ(Line(1).Name, "b");
    EXPECT_EQ(Line(1).COLOR, 6);
}

// Lines that give no corner or no join, and the first line picked again, change nothing.
TEST_F(ProcessVTrimTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        TEnds second;
        int button;
        TFloatPoint pick2;
        const char* message;
    } const cases[] = {
        {"join of parallel offset lines", {0, 5, 10, 5}, mbRight, {8, 5}, "計算エラー！"},
        {"corner of parallel lines", {0, 5, 10, 5}, mbLeft, {8, 5}, "計算エラー！"},
        {"the first line again", {0, 5, 10, 5}, mbLeft, {9, 0}, "線１と同じ線です！"},
        {"nothing under the click", {0, 5, 10, 5}, mbLeft, {5, 40}, "検索線なし！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        AddLine({0, 0, 10, 0});
        AddLine(c.second);
        Start(cmProcessVTrim);
        Left(2, 0);
        Click(c.button, c.pick2.X, c.pick2.Y);
        EXPECT_EQ(Status(), QString::fromUtf8(c.message));
        EXPECT_EQ(doc->CommandStep, 1);
        ASSERT_EQ(sc.Lines.Count(), 2);
        ExpectEnds(Line(0), {0, 0, 10, 0});
        ExpectEnds(Line(1), c.second);
    }
}

} // namespace
