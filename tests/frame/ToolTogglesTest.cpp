// The frame's tool toggles: snap kinds and the grid, locks with the band, plain inversions, base
// position, arrow style, rotation by 90 degrees and the range filter.
#include "frame/ToolToggles.h"

#include "engine/ViewState.h"
#include "frame/CommandDispatch.h"
#include "support/FrameFixture.h"

#include <gtest/gtest.h>

namespace {

// Calls the toggle handlers directly, with no real buttons, and checks what they leave behind.
// Every test builds its own TFrameFixture, so flags, captions and counters start fresh. A handler
// takes f.frame, and its effects are read from f.tools for the toggle state, f.sc.View() for the
// canvas and f.host for redraws, band draws and prompts. Within a test the calls build on each
// other, so their order matters. Setting ActiveDocument to null separates handlers that still work
// without a document from those that then do nothing.
TEST(ToolToggles, SnapKindIsOneShot) {
    TFrameFixture f;
    f.frame.ActiveDocument = nullptr; // no document needed
    GetPointActionExecute(f.frame, skMidPoint);
    // The repeat shows that choosing a kind sets it rather than inverting it: a second press keeps
    // skMidPoint.
    GetPointActionExecute(f.frame, skMidPoint);
    EXPECT_EQ(f.tools.SnapKind, skMidPoint);
    EXPECT_TRUE(f.tools.SearchButtonDown[3]);
    EXPECT_FALSE(f.tools.SearchButtonDown[1]);
    f.tools.SetSnapKind(skIntersection); // what every search does afterwards
    EXPECT_TRUE(f.tools.SearchButtonDown[1]);
    EXPECT_FALSE(f.tools.SearchButtonDown[3]);
}

TEST(ToolToggles, GridSwitchesCanvasAndSnapKindWithADocument) {
    TFrameFixture f;
    GetPointAction4Execute(f.frame);
    EXPECT_TRUE(f.tools.GridChecked);
    EXPECT_TRUE(f.sc.View().Grid);
    EXPECT_EQ(f.tools.SnapKind, skGrid);
    EXPECT_TRUE(f.tools.SearchButtonDown[4]);
    EXPECT_EQ(f.host.Redraws, 1);
    // Switching the grid off selects skIntersection, button 1, so the kind goes back to the
    // intersection search along with the canvas flag.
    GetPointAction4Execute(f.frame);
    EXPECT_FALSE(f.sc.View().Grid);
    EXPECT_EQ(f.tools.SnapKind, skIntersection);
    EXPECT_FALSE(f.tools.SearchButtonDown[4]);
    EXPECT_TRUE(f.tools.SearchButtonDown[1]);

    f.frame.ActiveDocument = nullptr;
    f.tools.SetSnapKind(skOnLine);
    // GridChecked was false after the second press, so this one turns it on, while the snap kind,
    // button 4 and the view's Grid stay as they were.
    GetPointAction4Execute(f.frame);
    EXPECT_TRUE(f.tools.GridChecked) << "the action alone is inverted";
    EXPECT_EQ(f.tools.SnapKind, skOnLine);
    EXPECT_FALSE(f.tools.SearchButtonDown[4]);
    EXPECT_FALSE(f.sc.View().Grid);
}

TEST(ToolToggles, LocksInvertWithTheBand) {
    struct Case {
        const char* name;
        void (*handler)(TFrameContext&);
        // A pointer to member lets one loop body check four different toggles of TToolState.
        TToolToggle TToolState::*toggle;
    } cases[] = {
        {"x lock", ToolSetXButtonActionExecute, &TToolState::XButton},
        {"y lock", ToolSetYButtonActionExecute, &TToolState::YButton},
        {"mirror", ProcessHantenActionExecute, &TToolState::SetHantenButton},
        {"continuous", ProcessRenzokuActionExecute, &TToolState::RenzokuButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture per case keeps BandDraws at zero before the press, so the 2 expected below
        // comes from a single call.
        TFrameFixture f;
        c.handler(f.frame);
        EXPECT_TRUE((f.tools.*c.toggle).Checked);
        EXPECT_TRUE((f.tools.*c.toggle).Down);
        EXPECT_EQ(f.host.BandDraws, 2);
        c.handler(f.frame);
        EXPECT_FALSE((f.tools.*c.toggle).Checked);
        EXPECT_FALSE((f.tools.*c.toggle).Down);
        f.frame.ActiveDocument = nullptr;
        // The toggle is off here, so a press that still worked would turn it on and fail the
        // check.
        c.handler(f.frame);
        EXPECT_FALSE((f.tools.*c.toggle).Checked) << "nothing without a document";
    }
}

TEST(ToolToggles, MirrorAtTheBasePointAsksForAMirrorLine) {
    TFrameFixture f;
    f.doc.CommandMode = cmProcessMove;
    f.doc.CommandStep = 3;
    ProcessHantenActionExecute(f.frame);
    EXPECT_EQ(f.host.LastPrompt(),
              QStringLiteral("[ 反転基準線 ]を指定してください。<L><R>任意線"));
    const int prompts = f.host.Prompts.size();
    ProcessHantenActionExecute(f.frame); // off: the prompt stays
    EXPECT_EQ(f.host.Prompts.size(), prompts);
    f.doc.CommandStep = 2;
    // Two presses left the mirror off, so this one switches it on again; only the step differs
    // from the first press, and at step 2 no prompt is added.
    ProcessHantenActionExecute(f.frame);
    EXPECT_EQ(f.host.Prompts.size(), prompts);
}

TEST(ToolToggles, PlainInversions) {
    TFrameFixture f;
    f.frame.ActiveDocument = nullptr;
    ToolSetMenActionExecute(f.frame);
    ProcessTextBoldActionExecute(f.frame);
    ProcessTextItalicActionExecute(f.frame);
    ProcessTextUnderActionExecute(f.frame);
    EXPECT_TRUE(f.tools.RoundChamfer);
    EXPECT_TRUE(f.tools.TextBold);
    EXPECT_TRUE(f.tools.TextItalic);
    EXPECT_TRUE(f.tools.TextUnderline);
    EXPECT_FALSE(f.tools.TextStrikeOut) << "nothing on the frame switches it on";
    ToolSetImageRatioActionExecute(f.frame);
    // One inversion gives false, so this flag, unlike the text styles above, starts out true.
    EXPECT_FALSE(f.tools.KeepImageRatio);
    EXPECT_FALSE(f.controls.Find("ToolSetImageRatioAction")->Checked);
}

TEST(ToolToggles, BasePositionCycles) {
    TFrameFixture f;
    // Positions run from 0 to 8, and 9 falls back to 0.
    SetBasePos(f.frame, 9);
    EXPECT_EQ(f.tools.BasePos, 0);
    EXPECT_EQ(f.Caption("SetMojiBasePosButton"), QStringLiteral("┌"));
    SetBasePos(f.frame, 8);
    // Stepping on from 8 wraps to 0. Had 8 been refused and turned into 0, this step would give 1.
    ToolSetBasePosActionExecute(f.frame);
    EXPECT_EQ(f.tools.BasePos, 0);
    BasePosMenuClick(f.frame, 5);
    EXPECT_EQ(f.tools.BasePos, 5);
    EXPECT_EQ(f.Caption("SetMojiBasePosButton"), QStringLiteral("┤"));
    // This is the total over the four position changes in the test, not the count for the last
    // one.
    EXPECT_EQ(f.host.BandDraws, 4);
}

TEST(ToolToggles, ArrowStyleCyclesAndEveryStartResetsIt) {
    TFrameFixture f;
    // The style starts at 0, so four clicks pass through 1, 2 and 3 and return to 0, whose caption
    // is the last in the list.
    for (const char* text : {"＜", "＞", "<－>", "線"}) {
        Label1Click(f.frame);
        EXPECT_EQ(f.Caption("Label1"), QString::fromUtf8(text));
    }
    // The loop ended on style 0, so a different style must be set first for the reset to show.
    SetArrowStyle(f.frame, 3);
    CommandActionExecute(f.frame, "AddLineAction");
    EXPECT_EQ(f.tools.ArrowStyle, 0);
    EXPECT_EQ(f.Caption("Label1"), QStringLiteral("線"));
}

TEST(ToolToggles, RotationBy90) {
    TFrameFixture f;
    struct Step {
        float angle;
        const char* caption;
    } steps[] = {
        {90, "回転（090）"}, {180, "回転（180）"}, {270, "回転（270）"}, {0, "回転（000）"}};
    for (const Step& s : steps) {
        SetRotate90ButtonClick(f.frame);
        EXPECT_EQ(f.tools.RotateAngle, s.angle);
        // The button stays checked and down at every step, even when the fourth click wraps 270 to
        // 0.
        EXPECT_TRUE(f.tools.SetRotateButton.Checked);
        EXPECT_TRUE(f.tools.SetRotateButton.Down);
        EXPECT_EQ(f.Caption("ToolSetRotateAction"), QString::fromUtf8(s.caption));
    }
}

TEST(ToolToggles, RangeFilterChoice) {
    TFrameFixture f;
    f.frame.ActiveDocument = nullptr; // no document needed
    // Set by hand so that the check for false below proves that choosing a filter releases the
    // button.
    f.tools.AreaToolButtonDown = true;
    Area0Click(f.frame, 6);
    EXPECT_EQ(f.tools.ActiveRangeFilter(), 6);
    EXPECT_EQ(f.Caption("AreaToolButton"), QStringLiteral("範囲内　文字種 "));
    EXPECT_FALSE(f.tools.AreaToolButtonDown);
    Area0Click(f.frame, 7);
    EXPECT_EQ(f.Caption("AreaToolButton"), QStringLiteral("範囲内　線分全て"));
    // An index of 12 is ignored and the earlier choice, 7, stays active.
    Area0Click(f.frame, 12);
    EXPECT_EQ(f.tools.ActiveRangeFilter(), 7);
}

TEST(ToolToggles, DivisionAngleAndBandAroundPresses) {
    TFrameFixture f;
    SeachPointSelectMenuClick(f.frame, 30);
    EXPECT_EQ(f.tools.DivisionAngle, 30);
    HideShape(f.frame);
    EXPECT_EQ(f.host.BandDraws, 1);
    // The number of toggle controls is pinned, so adding or removing one means changing this value
    // too.
    EXPECT_EQ(ToolToggleControls().size(), 9u);
}

} // namespace
