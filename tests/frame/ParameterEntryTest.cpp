// The entries by typing: per mode, what a typed text sets, the caption it shows, what a cancel
// resets, the toggles, the offset presets and the grid spacing that refuses 0.
#include "frame/ParameterEntry.h"

#include "document/InputDlg.h"
#include "document/NumericDisplacement.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "support/FrameFixture.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

namespace {

// Answers the input bar with one scripted answer and keeps the request it saw.
struct TScriptedBar {
    // A copy of the last request, so a test can still read it after the entry has returned.
    TInputBarRequest Seen;
    int Opened = 0;
    TInputBarAnswer Answer;
    TInputBarRunner previous;
    // The runner installed here holds this pointer, so the object must stay where it was built
    // until its destructor has put the former runner back.
    TScriptedBar(int result, const QString& text) : Answer{result, text, false} {
        previous = SetInputBarRunner([this](const TInputBarRequest& ask) {
            Seen = ask;
            ++Opened;
            return Answer;
        });
    }
    // Scripted bars must end in the reverse order of their creation, or a runner whose bar is gone
    // would be put back. That is why several tests close a block around the first bar before they
    // make the second.
    ~TScriptedBar() { SetInputBarRunner(previous); }
};

using TEntry = void (*)(TFrameContext&);
using TField = float TToolState::*;

// One expected value, with the field named by a member pointer so that a single loop can read
// different fields. A null Field marks an unused slot.
struct TCheck {
    TField Field = nullptr;
    float Value = 0;
};

// One row of the table: the entry is run in Mode with the scripted Result and Typed text, then the
// caption of the action named by Control and the listed fields are compared.
struct TCase {
    const char* Name;
    TEntry Entry;
    int Mode;
    int Result; // 1 accepted, 2 cancelled
    const char* Typed;
    const char* Control;
    const char* Caption;
    // Rows that list fewer than three checks get default ones for the rest, whose null Field the
    // loop skips.
    TCheck Checks[3];
};

// Caption and stored values are listed apart because they can differ. For the circle radius,
// "10,20" stores width 10 and height 20 while the caption shows only 10. For the pattern scale,
// "-2" is shown as typed while both picture scales are 1. A single number fills both fields of a
// pair, as "50" does for width and height.
const TCase kCases[] = {
    // Length.
    {"line length",
     ToolSetLengthActionExecute,
     cmAddLine,
     1,
     "50",
     "ToolSetLengthAction",
     "長さ（50.000）",
     {{&TToolState::FixedLength, 50},
      {&TToolState::FixedWidth, 50},
      {&TToolState::FixedHeight, 50}}},
    {"rectangle width and height",
     ToolSetLengthActionExecute,
     cmAddRectangle,
     1,
     "30,20",
     "ToolSetLengthAction",
     "幅,高（30.000,20.000）",
     {{&TToolState::FixedWidth, 30}, {&TToolState::FixedHeight, 20}}},
    {"circle radius shows one value",
     ToolSetLengthActionExecute,
     cmAddCircle,
     1,
     "10,20",
     "ToolSetLengthAction",
     "半径（10.000）",
     {{&TToolState::FixedWidth, 10}, {&TToolState::FixedHeight, 20}}},
    {"chamfer legs",
     ToolSetLengthActionExecute,
     cmProcessMentori,
     1,
     "2,3",
     "ToolSetLengthAction",
     "面取り（2.000,3.000）",
     {{&TToolState::ChamferA, 2}, {&TToolState::ChamferB, 3}}},
    {"R-polyline corner",
     ToolSetLengthActionExecute,
     cmAddMenPolyLine2,
     1,
     "4",
     "ToolSetLengthAction",
     "面取り（4.000）",
     {{&TToolState::ChamferA, 4}, {&TToolState::ChamferB, 4}}},
    {"length by expression",
     ToolSetLengthActionExecute,
     cmAddLine,
     1,
     "2*(3+4)",
     "ToolSetLengthAction",
     "長さ（14.000）",
     {{&TToolState::FixedLength, 14}}},
    {"length cancel clears all",
     ToolSetLengthActionExecute,
     cmAddRectangle,
     2,
     "",
     "ToolSetLengthAction",
     "幅,高",
     {{&TToolState::FixedWidth, 0}, {&TToolState::ChamferA, 0}, {&TToolState::OffsetDistance, 0}}},
    // Angle.
    {"circle one angle",
     ToolSetAngleActionExecute,
     cmAddCircle,
     1,
     "30",
     "ToolSetAngleAction",
     "角度（30.000）",
     {{&TToolState::StartAngle, 30}, {&TToolState::EndAngle, 30}, {&TToolState::BaseAngle, 30}}},
    {"arc two angles",
     ToolSetAngleActionExecute,
     cmAddArc,
     1,
     "10,200",
     "ToolSetAngleAction",
     "角度（10.000,200.000）",
     {{&TToolState::StartAngle, 10}, {&TToolState::EndAngle, 200}}},
    {"R-polyline corner angle",
     ToolSetAngleActionExecute,
     cmAddMenPolyLine,
     1,
     "60",
     "ToolSetAngleAction",
     "角度（60.000）",
     {{&TToolState::BaseAngle, 60}, {&TToolState::CornerAngle, 60}}},
    {"angle 0 is taken",
     ToolSetAngleActionExecute,
     cmAddLine,
     1,
     "0",
     "ToolSetAngleAction",
     "角度（0.000）",
     {{&TToolState::BaseAngle, 0}}},
    {"angle cancel",
     ToolSetAngleActionExecute,
     cmAddLine,
     2,
     "",
     "ToolSetAngleAction",
     "角度",
     {{&TToolState::BaseAngle, 0}, {&TToolState::EndAngle, 0}, {&TToolState::CornerAngle, 0}}},
    // Scale.
    {"copy scales",
     ToolSetScaleActionExecute,
     cmProcessCopy,
     1,
     "2,3",
     "ToolSetScaleAction",
     "倍率（2.000,3.000）",
     {{&TToolState::ScaleX, 2}, {&TToolState::ScaleY, 3}}},
    {"flatness",
     ToolSetScaleActionExecute,
     cmAddCircle,
     1,
     "0.5",
     "ToolSetScaleAction",
     "扁平率（0.500）",
     {{&TToolState::ScaleX, 0.5f}, {&TToolState::ScaleY, 0.5f}}},
    {"pattern scale out of range",
     ToolSetScaleActionExecute,
     cmProcessBrushBMPPaint,
     1,
     "-2",
     "ToolSetScaleAction",
     "倍率（-2.000）",
     {{&TToolState::PictureScaleX, 1}, {&TToolState::PictureScaleY, 1}}},
    {"pattern scale",
     ToolSetScaleActionExecute,
     cmProcessBrushBMPPaint,
     1,
     "0.25",
     "ToolSetScaleAction",
     "倍率（0.250）",
     {{&TToolState::PictureScaleX, 0.25f}}},
    {"pattern cancel",
     ToolSetScaleActionExecute,
     cmProcessBrushBMPPaint,
     2,
     "",
     "ToolSetScaleAction",
     "倍率（0.400,0.400）",
     {{&TToolState::PictureScaleX, 0.4f}, {&TToolState::PictureScaleY, 0.4f}}},
    {"scale cancel",
     ToolSetScaleActionExecute,
     cmProcessCopy,
     2,
     "",
     "ToolSetScaleAction",
     "倍率",
     {{&TToolState::ScaleX, 1}, {&TToolState::ScaleY, 1}}},
    // Rotation.
    {"rotation ignores a second item",
     ToolSetRotateActionExecute,
     cmProcessCopy,
     1,
     "45,9",
     "ToolSetRotateAction",
     "回転（45.000）",
     {{&TToolState::RotateAngle, 45}}},
    {"rotation cancel",
     ToolSetRotateActionExecute,
     cmProcessCopy,
     2,
     "",
     "ToolSetRotateAction",
     "回転",
     {{&TToolState::RotateAngle, 0}}},
    // Distance.
    {"double line widths",
     ToolSetXYActionExecute,
     cmAddDoubleLine,
     1,
     "5,8",
     "ToolSetXYAction",
     "ｵﾌｾｯﾄ（5.000,8.000）",
     {{&TToolState::DoubleLineWidth1, 5}, {&TToolState::DoubleLineWidth2, 8}}},
    {"fixed displacement",
     ToolSetXYActionExecute,
     cmAddLine,
     1,
     "7",
     "ToolSetXYAction",
     "距離（7.000）",
     {{&TToolState::DistanceX, 7}, {&TToolState::DistanceY, 7}}},
    {"distance cancel",
     ToolSetXYActionExecute,
     cmAddDoubleLine,
     2,
     "",
     "ToolSetXYAction",
     "距離",
     {{&TToolState::DistanceX, 0}, {&TToolState::DistanceY, 0}}},
};

// Runs each row of kCases through its entry, with the row's name in every failure message, since
// the source line is the same for all rows.
TEST(ParameterEntry, PerModeEntryTable) {
    for (const TCase& c : kCases) {
        // A new fixture for each row keeps values and pressed buttons from one row out of the
        // next, so rows can be added or moved freely.
        TFrameFixture f;
        // The mode is set directly, without starting the command, because it is what decides which
        // fields and which caption an entry uses: the same length entry sets the fixed lengths for
        // a line and the chamfer legs for cmProcessMentori.
        f.doc.CommandMode = c.Mode;
        TScriptedBar bar(c.Result, c.Typed);
        c.Entry(f.frame);
        EXPECT_EQ(bar.Opened, 1) << c.Name;
        EXPECT_EQ(f.Caption(c.Control), QString(c.Caption)) << c.Name;
        for (const TCheck& check : c.Checks)
            if (check.Field) {
                EXPECT_FLOAT_EQ(f.tools.*check.Field, check.Value) << c.Name;
            }
        // Cancelled rows are held to the same count, so an entry must draw the band again on its
        // cancel path too.
        EXPECT_EQ(f.host.BandDraws, 2) << c.Name; // erased before the bar, drawn after
    }
}

// The bar answers 1, accepted, so the refusal comes from the text itself: zeros, a word or nothing
// at all. Angles are left out because 0 is a valid angle, as the table's "angle 0 is taken" row
// shows.
TEST(ParameterEntry, AllZeroEntriesAreRefusedWhereTheyMeanNothing) {
    const struct {
        const char* Name;
        TEntry Entry;
        int Mode;
        TToolToggle TToolState::*Button;
    } cases[] = {
        {"length", ToolSetLengthActionExecute, cmAddRectangle, &TToolState::SetLengthButton},
        {"scale", ToolSetScaleActionExecute, cmProcessCopy, &TToolState::SetScaleButton},
        {"distance", ToolSetXYActionExecute, cmAddLine, &TToolState::SetDisButton},
    };
    for (const auto& c : cases) {
        TFrameFixture f;
        f.doc.CommandMode = c.Mode;
        // A copy of the whole tool state, taken before the first text, to compare with after the
        // last one.
        const TToolState before = f.tools;
        // The four texts share one fixture. This works only while each refusal leaves the button
        // up, since an entry called with its button down releases it without opening the bar.
        for (const char* typed : {"0,0", "0", "abc", ""}) {
            TScriptedBar bar(1, typed);
            c.Entry(f.frame);
            EXPECT_FALSE((f.tools.*c.Button).Down) << c.Name << " " << typed;
        }
        // All three fields are compared for each entry, so a refused length, for example, must
        // leave the scale and the distance alone as well.
        EXPECT_EQ(f.tools.FixedWidth, before.FixedWidth) << c.Name;
        EXPECT_EQ(f.tools.ScaleX, before.ScaleX) << c.Name;
        EXPECT_EQ(f.tools.DistanceX, before.DistanceX) << c.Name;
    }
}

// The first call presses the button and stores 50; the second only releases it. The length stays
// stored, so Down, not a nonzero FixedLength, tells whether the entry is on.
TEST(ParameterEntry, ToggleReleasesTheButtonAndKeepsTheValue) {
    TFrameFixture f;
    f.doc.CommandMode = cmAddLine;
    {
        TScriptedBar bar(1, "50");
        ToolSetLengthActionExecute(f.frame);
    }
    EXPECT_TRUE(f.tools.SetLengthButton.Down);
    EXPECT_TRUE(f.tools.SetLengthButton.Checked);
    // This 80 must not be read: the bar stays closed and FixedLength remains 50.
    TScriptedBar bar(1, "80");
    ToolSetLengthActionExecute(f.frame);
    EXPECT_EQ(bar.Opened, 0);
    EXPECT_FALSE(f.tools.SetLengthButton.Down);
    EXPECT_FALSE(f.tools.SetLengthButton.Checked);
    EXPECT_EQ(f.tools.FixedLength, 50);

    // The button is up again by now, so a call with a document would open the bar. Only the null
    // document keeps Opened at 0.
    f.frame.ActiveDocument = nullptr; // without a document nothing opens
    ToolSetLengthActionExecute(f.frame);
    EXPECT_EQ(bar.Opened, 0);
}

// The distance being replaced, not the one just typed, enters the presets. With 1 in use, typing 5
// puts 1 in front of 10, 100, 200, 300 and drops 400 from the end.
TEST(ParameterEntry, OffsetPresetsListTheDistancesUsedBefore) {
    TFrameFixture f;
    f.doc.CommandMode = cmAddOffsetLine;
    f.sc.DocumentSettings().OffsetPresets = {10, 100, 200, 300, 400};
    f.sc.DocumentSettings().OffsetDistance = 1;
    {
        TScriptedBar bar(1, "5");
        ToolSetLengthActionExecute(f.frame);
        // The bar sees the state before the change: the current distance as its text, and a list
        // that still begins with 10.
        EXPECT_EQ(bar.Seen.Text, "1");
        EXPECT_TRUE(bar.Seen.ShowPresets);
        EXPECT_EQ(bar.Seen.Presets[0], "10");
    }
    EXPECT_EQ(f.sc.DocumentSettings().OffsetPresets, (std::array<float, 5>{1, 10, 100, 200, 300}));
    EXPECT_EQ(f.sc.DocumentSettings().OffsetDistance, 5);
    EXPECT_EQ(f.tools.OffsetDistance, 5);
    EXPECT_EQ(f.Caption("ToolSetLengthAction"), "ｵﾌｾｯﾄ（5.000）");
    // Released by hand, as the next call would otherwise only toggle the button off and leave the
    // distance at 5.
    f.tools.SetLengthButton = {};
    TScriptedBar bar(1, "100");
    ToolSetLengthActionExecute(f.frame);
    // 100 is already in the list, so the list stays as it was, and the replaced 5 is not added
    // either.
    EXPECT_EQ(f.sc.DocumentSettings().OffsetPresets, (std::array<float, 5>{1, 10, 100, 200, 300}));
    EXPECT_EQ(f.sc.DocumentSettings().OffsetDistance, 100);
}

// For 6.9 the stored count is cut to 6 while the caption is rounded to 7, so the caption can't be
// used to read the count back.
TEST(ParameterEntry, PolygonSidesTruncateWhileTheCaptionRounds) {
    TFrameFixture f;
    f.doc.CommandMode = cmAddTakaku;
    {
        TScriptedBar bar(1, "6.9");
        ToolSetAngleActionExecute(f.frame);
        EXPECT_EQ(bar.Seen.Presets[0], "3");
    }
    EXPECT_EQ(f.tools.PolygonSides, 6);
    EXPECT_EQ(f.Caption("ToolSetAngleAction"), "辺数（7）");
    f.tools.SetAngleButton = {};
    TScriptedBar bar(2, "");
    ToolSetAngleActionExecute(f.frame);
    EXPECT_EQ(f.tools.PolygonSides, 3);
    // A cancel goes back to 3 sides and still shows the number, here in half-width brackets,
    // unlike the full-width ones after an accepted entry.
    EXPECT_EQ(f.Caption("ToolSetAngleAction"), "辺数(3)");
}

// The answer is a cancel, and the command still moves on to step 1 and asks for the leader's base
// point.
TEST(ParameterEntry, DimensionGoesOnFromItsLeaderAfterTheAngle) {
    TFrameFixture f;
    f.doc.CommandMode = cmAddSunpou;
    TScriptedBar bar(2, "");
    ToolSetAngleActionExecute(f.frame);
    EXPECT_EQ(f.doc.CommandStep, 1);
    EXPECT_TRUE(f.host.Prompts.back().startsWith("引き出し線の[ 基準点 ]"));
}

TEST(ParameterEntry, CopyFamilyAppliesTheDisplacementAtOnce) {
    // Statics let the lambda below record its arguments without a capture.
    static float appliedX = 0, appliedY = 0;
    const TNumericDisplacement previous =
        SetNumericDisplacement([](TCommandEngine&, float dx, float dy) {
            appliedX = dx;
            appliedY = dy;
        });
    TFrameFixture f;
    f.doc.CommandMode = cmProcessMove;
    TScriptedBar bar(1, "10,5");
    ToolSetXYActionExecute(f.frame);
    // Put back before the expectations, so the recording function does not stay installed for
    // later tests.
    SetNumericDisplacement(previous);
    EXPECT_EQ(bar.Seen.Text, "75.000,75.000");
    EXPECT_EQ(appliedX, 10);
    EXPECT_EQ(appliedY, 5);
    // The displacement has already been applied, so the button does not stay down as it does for
    // values kept for later clicks. The caption still shows what was typed.
    EXPECT_FALSE(f.tools.SetDisButton.Down);
    EXPECT_EQ(f.Caption("ToolSetXYAction"), "距離（10.000,5.000）");
}

// The steps share one fixture: the first entry sets 5, and the refusals and the cancel after it
// must leave that 5 in place.
TEST(ParameterEntry, GridSpacingIsPositiveAndNeverZero) {
    TFrameFixture f;
    f.sc.View().Grid_dx = f.sc.View().Grid_dy = 10;
    {
        TScriptedBar bar(1, "-5");
        ToolSetGridActionExecute(f.frame);
        EXPECT_EQ(bar.Seen.Text, "10.0,10.0");
    }
    // One typed number sets both directions, and its sign is dropped: -5 gives 5 and 5, though the
    // caption keeps the -5.
    EXPECT_EQ(f.sc.View().Grid_dx, 5);
    EXPECT_EQ(f.sc.View().Grid_dy, 5);
    EXPECT_EQ(f.Caption("ToolSetGridAction"), "グリッド間隔（-5,-5）[mm]");
    EXPECT_EQ(f.host.Redraws, 1);

    // One zero is enough to refuse the pair, so "3,0" does not set dx to 3. The text 1e-60 is not
    // zero as typed but lies below the smallest float, about 1.4e-45, and would become 0 in one.
    for (const char* typed : {"0", "3,0", "abc", "1e-60"}) {
        // New for each text, so the count of one message below belongs to that text alone.
        TScriptedQuestions questions;
        TScriptedBar bar(1, typed);
        ToolSetGridActionExecute(f.frame);
        EXPECT_EQ(f.sc.View().Grid_dx, 5) << typed;
        EXPECT_EQ(f.sc.View().Grid_dy, 5) << typed;
        ASSERT_EQ(questions.Shown.size(), 1u) << typed;
        EXPECT_EQ(questions.Shown[0].text, ZeroGridMessage()) << typed;
    }
    // The cancel carries a valid 7 to show that the result, not the text, decides.
    TScriptedBar cancel(2, "7");
    ToolSetGridActionExecute(f.frame);
    EXPECT_EQ(f.sc.View().Grid_dx, 5);
    // Still the single redraw of the accepted entry: neither the refusals nor the cancel redraw
    // the view.
    EXPECT_EQ(f.host.Redraws, 1);
}

} // namespace
