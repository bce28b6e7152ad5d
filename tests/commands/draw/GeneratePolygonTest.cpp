// Region tracing as a command on a document window: the source chosen at the first click (lines,
// or lines and arcs), the polygon traced at the second (all lines, or the current colour's),
// its fill, the messages, and the back-steps.
#include "commands/draw/GeneratePolygon.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

namespace {

struct GeneratePolygonTest : TDocumentWindowFixture, ::testing::Test {
    GeneratePolygonTest() {
        InstallCommandList();
        sc.DocumentSettings().CurrentColor = 2;
    }
    ~GeneratePolygonTest() override { ModeHandlers().Clear(); }
    void Square(int colour) { // 100 x 100 about the origin
        sc.AddLine(colour, 1, -50, -50, 50, -50, 0, 1, 1);
        sc.AddLine(colour, 1, 50, -50, 50, 50, 0, 1, 1);
        sc.AddLine(colour, 1, 50, 50, -50, 50, 0, 1, 1);
        sc.AddLine(colour, 1, -50, 50, -50, -50, 0, 1, 1);
    }
};

// The mode started by number (no frame action starts it): lines, then a point inside the square.
TEST_F(GeneratePolygonTest, TracesTheRegionAndTakesItBack) {
    Square(5);
    Start(cmGeneratePolygon);
    Left(200, 200); // lines only
    EXPECT_EQ(doc->Undo.LastChangeKind, 1);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(10, 20);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    const TAPolygon& p = *sc.Polygons[0];
    ASSERT_EQ(p.Count(), 4);
    EXPECT_FLOAT_EQ(p.Vertex(0).x, -50);
    EXPECT_FLOAT_EQ(p.Vertex(3).x, 50);
    EXPECT_EQ(p.LColor, 2);
    EXPECT_EQ(p.BColor, 107);
    EXPECT_EQ(p.BStyle, 1);
    EXPECT_EQ(frame.status[0], QStringLiteral("要素数 4 個"));
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_TRUE(questions.Shown.empty());

    ASSERT_TRUE(Esc());
    EXPECT_EQ(sc.Polygons.Count(), 0);
    EXPECT_EQ(sc.Lines.Count(), 4);
    EXPECT_EQ(doc->CommandStep, 1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(doc->Undo.LastChangeKind, 0);
    EXPECT_FALSE(Esc());
}

// The right button traces only the current colour's lines: a square of another colour is not
// there, so the point lies over no line.
TEST_F(GeneratePolygonTest, RightButtonKeepsToTheCurrentColour) {
    Square(5);
    Start(cmGeneratePolygon);
    Left(200, 200);
    Right(10, 20);
    EXPECT_EQ(sc.Polygons.Count(), 0);
    ASSERT_EQ(questions.Texts().size(), 2u);
    EXPECT_EQ(questions.Texts()[0],
              QStringLiteral("範囲エラー!\n最初の線分を検索できませんでした。"));
    EXPECT_TRUE(questions.Texts()[1].startsWith(QStringLiteral("ポリゴンの辺数が多すぎるか")));
    EXPECT_FALSE(doc->EscEnabled);
    EXPECT_EQ(doc->CommandStep, 0);
    Square(2);
    Left(200, 200);
    Right(10, 20);
    EXPECT_EQ(sc.Polygons.Count(), 1);
}

// Lines and arcs: a circle traced along its chords, which leave the work buffer as it was.
TEST_F(GeneratePolygonTest, ArcsAsChords) {
    sc.AddArc(2, 1, 0, 0, 60, 0, 360, 1, 0, 0, 1, 1);
    sc.Modified = false;
    Start(cmGeneratePolygon);
    Right(200, 200); // lines and arcs
    EXPECT_EQ(doc->Undo.LastChangeKind, 2);
    Left(0, 0);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    EXPECT_GE(sc.Polygons[0]->Count(), 60);
    EXPECT_EQ(sc.LineBuffer.Count(), 0);
}

} // namespace
