// Text input and text edit driven by clicks on a document window and a scripted input bar: the
// "縦書き" box, anchors kept by a content edit, moves under the angle and X/Y locks, the one-level
// back-steps, and texts the canvas refuses.
#include "commands/draw/AddText.h"

#include "commands/CommandList.h"
#include "commands/draw/TextAnchors.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "support/DocumentWindowFixture.h"
#include "support/ScriptedInputBar.h"

#include <gtest/gtest.h>

namespace {

constexpr int kKind = 1;

struct AddTextTest : TDocumentWindowFixture, ::testing::Test {
    TScriptedInputBar bar;

    AddTextTest() {
        InstallCommandList();
        // Kind 1: 4 mm wide and high characters, no spacing.
        TTextState& ts = sc.TextStyle();
        ts.TextKindPen[kKind] = 1;
        ts.TextKindWidth[kKind] = 40;
        ts.TextKindHeight[kKind] = 40;
        ts.TextKindSpace[kKind] = 0;
        ts.TextKindFont[kKind] = Cp932Literal("ＭＳ ゴシック");
        ts.TextNo = kKind;
    }
    ~AddTextTest() override { ModeHandlers().Clear(); }

    // A text of kind 1 with its base corner at (x, y).
    TAText& Put(const std::string& body, float x, float y, float angle = 0) {
        sc.AddText(body, 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, kKind, 1, angle, 4, 4, 0, x, y);
        return *sc.CurrentText;
    }
    void ClickText(int button, const TAText& t) {
        Click(button, (t.X1 + t.X3) / 2, (t.Y1 + t.Y3) / 2);
    }
    TAText& Last() { return *sc.GetText(sc.GetTextCount()); }
};

TEST_F(AddTextTest, TheVerticalBoxIsShownCheckedAndUncheckingItWritesHorizontally) {
    Start(cmAddText);
    tools.VerticalText = true; // what the vertical text action leaves
    bar.Accept("AB", false);
    Left(10, 20);
    ASSERT_EQ(bar.Asked.size(), 1u);
    const TInputBarRequest& ask = bar.Asked[0];
    EXPECT_TRUE(ask.ShowCheck);
    EXPECT_EQ(ask.CheckCaption, QStringLiteral("縦書き"));
    EXPECT_TRUE(ask.Checked);
    EXPECT_TRUE(ask.TextEntry);
    EXPECT_EQ(ask.Prompt, QStringLiteral("文字を入力して[Ent]/[Esc]"));
    ASSERT_EQ(sc.GetTextCount(), 1);
    EXPECT_EQ(Last().TEXT, "AB");
    EXPECT_EQ(Last().Flags & kVerticalFlag, 0);
    EXPECT_FALSE(tools.VerticalText);
    // The anchor (bottom-left by default) lies on the click; the next bar recalls the text.
    EXPECT_FLOAT_EQ(Last().X1, 10);
    EXPECT_FLOAT_EQ(Last().Y1, 20);
    bar.Cancel();
    Left(50, 20);
    EXPECT_EQ(bar.Asked[1].Text, QStringLiteral("AB"));
    EXPECT_FALSE(bar.Asked[1].Checked);
    EXPECT_EQ(sc.GetTextCount(), 1);
}

// A content edit that doubles the text keeps the point of the base position where it was.
TEST_F(AddTextTest, AContentEditKeepsTheAnchorPoint) {
    for (const int anchor : {8, 2, 4}) {
        SCOPED_TRACE(anchor);
        sc.ClearShapes();
        TAText& t = Put("AB", 10, 10, 30);
        const TFloatPoint before = AnchorPointOf(sc, t, anchor);
        tools.BasePos = anchor;
        Start(cmProcessTextEdit);
        bar.Accept("ABAB");
        ClickText(mbLeft, t);
        TAText& edited = Last();
        EXPECT_EQ(edited.TEXT, "ABAB");
        EXPECT_EQ(edited.Angle, 30);
        const TFloatPoint after = AnchorPointOf(sc, edited, anchor);
        EXPECT_NEAR(after.X, before.X, 1e-3);
        EXPECT_NEAR(after.Y, before.Y, 1e-3);
        EXPECT_NEAR(std::hypot(edited.X4 - edited.X1, edited.Y4 - edited.Y1), 8, 1e-3);
    }
}

TEST_F(AddTextTest, AMoveWithTheAngleButtonDownAndTheToolUncheckedSetsAngleZero) {
    TAText& t = Put("AB", 10, 10, 30);
    Start(cmProcessTextEdit);
    tools.SetAngleButton.Down = true;
    tools.SetAngleButton.Checked = false;
    tools.BaseAngle = 45;
    ClickText(mbRight, t);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(40, -30);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(t.Angle, 0);
    EXPECT_FLOAT_EQ(t.X1, 40);
    EXPECT_FLOAT_EQ(t.Y1, -30);
}

// With both locks down the larger displacement wins; a tie keeps dy.
// The picked text's frame follows the cursor until the move; Esc takes it away.
TEST_F(AddTextTest, ThePickedTextsFrameFollowsTheCursor) {
    TAText& t = Put("AB", 10, 10);
    Start(cmProcessTextEdit);
    ClickText(mbRight, t);
    Move(-80, -60);
    EXPECT_GT(ControlTraces(-100, -100, 0), 0);
    EXPECT_EQ(ControlTraces(-80, -60, 10), 0); // all of it at the cursor
    EXPECT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(ControlTraces(-100, -100, 0), 0);
}

TEST_F(AddTextTest, BothLocksMoveAlongTheLargerDisplacement) {
    struct Case {
        float dx, dy;
        float expectX, expectY;
    } const cases[] = {{5, 5, 0, 5}, {6, 5, 6, 0}, {-3, 8, 0, 8}};
    tools.XButton.Down = tools.YButton.Down = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        sc.ClearShapes();
        TAText& t = Put("AB", 10, 10);
        Start(cmProcessTextEdit);
        ClickText(mbRight, t);
        Left(10 + c.dx, 10 + c.dy);
        EXPECT_NEAR(t.X1, 10 + c.expectX, 1e-4);
        EXPECT_NEAR(t.Y1, 10 + c.expectY, 1e-4);
    }
}

TEST_F(AddTextTest, EscUndoesTheLastMoveOrEditOnce) {
    TAText& t = Put("AB", 10.25f, 7.5f, 30);
    Start(cmProcessTextEdit);
    tools.SetAngleButton.Down = true;
    ClickText(mbRight, t);
    Left(-50, -40);
    ASSERT_EQ(t.Angle, 0);
    EXPECT_TRUE(Esc());
    EXPECT_EQ(t.X1, 10.25f);
    EXPECT_EQ(t.Y1, 7.5f);
    EXPECT_EQ(t.Angle, 30);
    EXPECT_EQ(t.TEXT, "AB");
    EXPECT_FALSE(Esc()); // a second Esc does nothing

    tools.SetAngleButton.Down = false;
    bar.Accept("XYZW");
    ClickText(mbLeft, t);
    TAText& edited = Last();
    ASSERT_EQ(edited.TEXT, "XYZW");
    EXPECT_TRUE(Esc());
    EXPECT_EQ(edited.TEXT, "AB");
    EXPECT_NEAR(edited.X1, 10.25f, 1e-4);
    EXPECT_NEAR(edited.Y1, 7.5f, 1e-4);
    EXPECT_FALSE(Esc());
    EXPECT_EQ(sc.GetTextCount(), 1);
}

TEST_F(AddTextTest, ACancelledEditLeavesTheTextAsItWasButLast) {
    TAText& first = Put("AB", 10, 10, 15);
    first.Name = "label";
    const TAText before = first;
    Put("CD", 60, 60);
    Start(cmProcessTextEdit);
    bar.Cancel();
    ClickText(mbLeft, first);
    ASSERT_EQ(sc.GetTextCount(), 2);
    const TAText& t = Last();
    EXPECT_EQ(t.TEXT, before.TEXT);
    EXPECT_EQ(t.Name, before.Name);
    EXPECT_EQ(t.Angle, before.Angle);
    EXPECT_EQ(t.COLOR, before.COLOR);
    EXPECT_EQ(t.NO, before.NO);
    EXPECT_FLOAT_EQ(t.X1, before.X1);
    EXPECT_FLOAT_EQ(t.Y3, before.Y3);
    EXPECT_EQ(sc.GetText(1)->TEXT, "CD");
    EXPECT_FALSE(Esc());
}

// Texts the canvas refuses (nothing to measure): the text input's back-step never takes back a
// text it did not add, and an edit to such a content keeps the old text.
TEST_F(AddTextTest, ARefusedTextChangesNothingAndIsNotTakenBack) {
    Put("OLD", 60, 60);
    Start(cmAddText);
    bar.Accept("^u");
    Left(0, 0);
    EXPECT_EQ(sc.GetTextCount(), 1);
    EXPECT_FALSE(Esc());

    bar.Accept("NEW");
    Left(0, 0);
    bar.Accept("^u");
    Left(20, 0);
    ASSERT_EQ(sc.GetTextCount(), 2);
    EXPECT_TRUE(Esc());
    ASSERT_EQ(sc.GetTextCount(), 1);
    EXPECT_EQ(sc.GetText(1)->TEXT, "OLD");

    Start(cmProcessTextEdit);
    bar.Accept("^u");
    ClickText(mbLeft, *sc.GetText(1));
    ASSERT_EQ(sc.GetTextCount(), 1);
    EXPECT_EQ(sc.GetText(1)->TEXT, "OLD");
    EXPECT_FALSE(Esc());
}

TEST_F(AddTextTest, ARightClickOnNothingSaysSo) {
    Start(cmProcessTextEdit);
    Right(100, 100);
    EXPECT_EQ(frame.status[0], QStringLiteral("文字なし！"));
    EXPECT_EQ(doc->CommandStep, 0);
}

} // namespace
