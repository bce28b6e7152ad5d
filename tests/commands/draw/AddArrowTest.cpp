// The end-mark command driven by clicks on a document window: the arrowhead on the nearer end in
// the current attributes, a miss told on the status bar, hidden lines out of reach, and a
// back-step that takes back only the last arrowhead.
#include "commands/draw/AddArrow.h"
#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"

#include <gtest/gtest.h>

namespace {

struct AddArrowTest : TDocumentWindowFixture, ::testing::Test {
    AddArrowTest() {
        InstallCommandList();
        sc.AddLine(2, 1, -40, 0, 40, 0, 0, 1, 1); // the line to mark, on layer 0
        Start(cmAddArrow);
    }
    ~AddArrowTest() override { ModeHandlers().Clear(); }
};

// A click near the line: two lines from the nearer end (the second end at halfway), in the
// current colour and line type; the picked line stays as it was.
TEST_F(AddArrowTest, ArrowheadOnTheNearerEnd) {
    struct Case {
        const char* name;
        float x;
        float tipX;
    } const cases[] = {
        {"near the first end", -30, -40},
        {"near the second end", 25, 40},
        {"halfway: the second end", 0, 40},
    };
    sc.DocumentSettings().CurrentColor = 5;
    sc.DocumentSettings().CurrentLineType = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (sc.Lines.Count() > 1)
            sc.DeleteLastLine();
        Left(c.x, 2);
        ASSERT_EQ(sc.Lines.Count(), 3);
        EXPECT_FLOAT_EQ(Line(0).X1, -40);
        EXPECT_FLOAT_EQ(Line(0).X2, 40);
        for (int i : {1, 2}) {
            EXPECT_FLOAT_EQ(Line(i).X1, c.tipX) << i;
            EXPECT_FLOAT_EQ(Line(i).Y1, 0) << i;
            EXPECT_LT(std::abs(Line(i).X2), 40) << i;
            EXPECT_EQ(Line(i).COLOR, 5) << i;
            EXPECT_EQ(Line(i).STYLE, 3) << i;
        }
        EXPECT_TRUE(doc->EscEnabled);
    }
}

// Two arrowheads, then Esc: only the second goes, and a second Esc is not offered. A miss, a line
// on a hidden layer and a refused arrowhead (negative half-angle) add nothing and offer no
// back-step, so Esc cannot take older lines.
TEST_F(AddArrowTest, BackStepAndRefusals) {
    Left(-30, 1);
    Left(30, 1);
    ASSERT_EQ(sc.Lines.Count(), 5);
    ASSERT_TRUE(Esc());
    ASSERT_EQ(sc.Lines.Count(), 3);
    EXPECT_FLOAT_EQ(Line(2).X1, -40);
    EXPECT_FALSE(Esc());

    Left(0, 80);
    EXPECT_EQ(frame.status[0], QStringLiteral("検索できませんでした。"));
    EXPECT_FALSE(Esc());

    sc.AddLine(2, 1, -40, 60, 40, 60, 7, 1, 1);
    // Layer 7 hidden by its button (a left press goes on to the next state).
    for (int press = 0; press < 3 && Line(3).Show != 0; ++press)
        window->Layers.LayerMouseDown(7, 0);
    ASSERT_EQ(Line(3).Show, 0);
    frame.status[0].clear();
    Left(30, 60);
    EXPECT_EQ(frame.status[0], QStringLiteral("検索できませんでした。"));

    sc.DocumentSettings().DimensionSettings.Floats[3] = -15;
    Left(30, 1);
    EXPECT_FALSE(Esc());
    EXPECT_EQ(sc.Lines.Count(), 4);
    EXPECT_EQ(doc->CommandStep, 0);
    sc.DocumentSettings().DimensionSettings.Floats[3] = 15;
}

} // namespace
