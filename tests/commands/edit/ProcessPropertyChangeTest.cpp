// The colour and kind change driven by clicks on a document window: what each kind takes, the
// layer kept, pictures refused, and Esc that takes back the last change only.
#include "commands/edit/ProcessPropertyChange.h"
#include "SingleShapeFixture.h"
#include "document/ToolState.h"
#include "engine/TextState.h"

namespace {

struct ColourKindChange : SingleShapeTest {
    ColourKindChange() {
        sc.DocumentSettings().CurrentColor = 5;
        sc.DocumentSettings().CurrentLineType = 2;
        sc.DocumentSettings().CurrentBrushColor = 7;
        sc.DocumentSettings().CurrentBrushStyle = 3;
        Start(cmProcessPropertyChange);
    }
};

// One click per kind: the attributes it replaces, the layer kept, and Esc bringing them back.
TEST_F(ColourKindChange, EachKindTakesTheCurrentSettingsAndEscGivesThemBack) {
    AddLine({0, 0, 40, 0}, 3, "wall", 4, 37);
    AddArc(0, 60, 10, 0, 90);
    sc.AddPoint(3, 37, -50, -50, 1, 1);
    const std::vector<PolyPoint> cells = {{60, 60, 0}, {60, 80, 0}, {80, 80, 0}};
    sc.AddPolygon(cells, 3, 3, 4, 1, 1, 37, 1, 1, "", 10, 10, 0);
    sc.Polygons[0]->PartFlags = kPartPolygonFlag;
    // clang-format off
    const struct {
        const char* Name;
        int Button;
        float X, Y;
        std::function<std::array<int, 3>()> Read; // colour, line type or fill, layer or part flag
        std::array<int, 3> Changed, Before;
    } cases[] = {
        {"line", mbLeft, 20, 0, [&] { return std::array{Line(0).COLOR, Line(0).STYLE, Line(0).LAYAR}; }, {5, 2, 37}, {3, 4, 37}},
        {"arc", mbLeft, 10, 60, [&] { return std::array{Arc(0).COLOR, Arc(0).STYLE, Arc(0).LAYAR}; }, {5, 2, 0}, {3, 2, 0}},
        {"point", mbLeft, -50, -50, [&] { const TAPoint& p = *sc.Points[0]; return std::array{p.COLOR, 0, p.LAYAR}; }, {5, 0, 37}, {3, 0, 37}},
        {"polygon", mbRight, 65, 75, [&] { const TAPolygon& p = *sc.Polygons[0]; return std::array{p.LColor * 100 + p.LStyle, p.BColor * 100 + p.BStyle, p.LAYAR * 100 + p.PartFlags}; }, {502, 703, 3700}, {304, 101, 3700 + kPartPolygonFlag}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Click(c.Button, c.X, c.Y);
        EXPECT_EQ(c.Read(), c.Changed);
        EXPECT_EQ(doc->CommandStep, 0);
        ASSERT_TRUE(Esc());
        EXPECT_EQ(c.Read(), c.Before);
        EXPECT_FALSE(doc->EscEnabled);
    }
    EXPECT_EQ(Line(0).Name, "wall");
}

// A text takes the current kind with its colour and sizes and the style toggles; everything else
// stays.
TEST_F(ColourKindChange, TextTakesTheCurrentKindAndStyle) {
    ASSERT_EQ(sc.AddText("AB", 0, "tag", 0, "", 1, 1, 37, 0, 0, 0, 0, 1, 1, 0, 3, 3, 1, 0, 20), 0);
    const TAText before = *sc.Texts[0];
    sc.TextStyle().TextNo = 4;
    tools.TextBold = true;
    Right(2, 21);
    const TAText& t = *sc.Texts[0];
    int color = 0;
    float w = 0, h = 0, d = 0;
    sc.GetTextKind(4, color, w, h, d);
    EXPECT_EQ(t.NO, 4);
    EXPECT_EQ(t.COLOR, color);
    EXPECT_FLOAT_EQ(t.HEIGHT, h);
    EXPECT_EQ(t.Bold, 1);
    EXPECT_EQ(t.LAYAR, 37);
    EXPECT_EQ(t.Name, "tag");
    EXPECT_FLOAT_EQ(t.X1, before.X1);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(t.NO, 1);
    EXPECT_EQ(t.Bold, 0);
    EXPECT_FLOAT_EQ(t.HEIGHT, before.HEIGHT);
}

// Two changes, two Esc: only the second is taken back.
TEST_F(ColourKindChange, OnlyTheLastChangeIsTakenBack) {
    AddLine({0, 0, 40, 0}, 3);
    AddLine({0, 20, 40, 20}, 4);
    Left(20, 0);
    sc.DocumentSettings().CurrentColor = 8;
    Left(20, 20);
    EXPECT_TRUE(Esc());
    EXPECT_FALSE(Esc());
    EXPECT_EQ(Line(0).COLOR, 5);
    EXPECT_EQ(Line(1).COLOR, 4);
}

TEST_F(ColourKindChange, PicturesAreRefusedAndEmptySpaceIsTold) {
    sc.AddImage("plan.bmp", 0, 0, 0, 30, 30, 0, 1, 1);
    Right(10, 10);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{QStringLiteral("画像は変更できません")});
    EXPECT_FALSE(doc->EscEnabled);
    Right(-100, -100);
    EXPECT_EQ(Status(), QStringLiteral("検索できませんでした。"));
    Left(-100, -100);
    EXPECT_EQ(Status(), QString());
    EXPECT_FALSE(doc->EscEnabled);
}

} // namespace
