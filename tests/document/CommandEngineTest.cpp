// The command-mode engine on a real canvas with a fake window: starting, parking and restoring a
// command, the back-step flag, the macro mode's state, click dispatch, and the range selection by
// every filter of the frame's range menu.
#include "document/CommandEngine.h"

#include "LocalCommandRows.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

namespace {

struct EngineFixture : TPixelCanvasBase {
    TLocalCommandRows rows; // the prompts of the copy, line and polyline modes
    TToolState tools;
    TToolStateInstaller installer{tools};
    TFakeCommandHost host;
    TCommandEngine engine{sc, host};
};

TEST(CommandEngine, WindowStartsIdleWithEveryFieldZero) {
    EngineFixture f;
    EXPECT_EQ(f.engine.CommandMode, cmIdle);
    EXPECT_EQ(f.engine.CommandStep, 0);
    EXPECT_EQ(f.engine.EscEnabled, 0);
    EXPECT_EQ(f.engine.CopyCount, 0);
    EXPECT_EQ(f.engine.PointCount, 0);
    EXPECT_TRUE(f.engine.Prompt.isEmpty());
}

TEST(CommandEngine, StartClearsTheStepStateAndShowsTheFirstPrompt) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.CommandStep = 2;
    e.PointCount = 7;
    e.SetEscEnabled(true);
    e.BandCursor = {5, 6};
    e.BandPoint1 = {1, 2};
    e.RangeBox = {1, 2, 3, 4};
    e.GhostDX = e.GhostDY = 9;
    e.GX1 = 11;
    e.Prompt = QStringLiteral("kept");
    e.StartCommand(cmAddPolyLine);
    EXPECT_EQ(e.CommandMode, cmAddPolyLine);
    EXPECT_EQ(e.CommandStep, 0);
    EXPECT_EQ(e.PointCount, 0);
    EXPECT_EQ(e.EscEnabled, 0);
    EXPECT_FALSE(f.host.EscAction);
    EXPECT_EQ(e.BandCursor, TPoint{});
    EXPECT_EQ(e.BandPoint1, TPoint{});
    EXPECT_EQ(e.RangeBox.X2, 0);
    EXPECT_EQ(e.GhostDX, 0);
    EXPECT_EQ(e.CopyCount, 1);
    EXPECT_EQ(e.GX1, 11) << "picked points stay";
    EXPECT_EQ(e.Prompt, QStringLiteral("kept")) << "the kept prompt text stays";
    EXPECT_EQ(f.host.MouseResets, 1);
    EXPECT_EQ(f.host.LastPrompt(), TMode(cmAddPolyLine, 0).Prompt);
}

// The zoom window interrupts a polyline that has collected points: the points and the back-step
// flag stay, and resuming continues the polyline where it was.
TEST(CommandEngine, ZoomWindowKeepsPointCountAndBackStep) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.StartCommand(cmAddPolyLine);
    e.CommandStep = 1;
    e.PointCount = 3;
    e.SetEscEnabled(true);
    e.SuspendCommand();
    e.StartCommand(cmShowZoom);
    EXPECT_EQ(e.CommandMode, cmShowZoom);
    EXPECT_EQ(e.PointCount, 3);
    EXPECT_EQ(e.EscEnabled, 1);
    EXPECT_TRUE(f.host.EscAction);
    EXPECT_EQ(f.host.LastPrompt(), TMode(cmShowZoom, 0).Prompt);
    e.ResumeCommand();
    EXPECT_EQ(e.CommandMode, cmAddPolyLine);
    EXPECT_EQ(e.CommandStep, 1);
    EXPECT_EQ(e.PointCount, 3);
    EXPECT_EQ(e.EscEnabled, 1);
    EXPECT_TRUE(f.host.EscAction);
}

// Any other tool clears them, and the resume brings them back.
TEST(CommandEngine, OtherToolsClearPointsAndResumeRestoresThem) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.StartCommand(cmAddPolyLine);
    e.PointCount = 4;
    e.SetEscEnabled(true);
    e.SuspendCommand();
    e.StartCommand(cmGetLength);
    EXPECT_EQ(e.PointCount, 0);
    EXPECT_FALSE(f.host.EscAction);
    e.ResumeCommand();
    EXPECT_EQ(e.PointCount, 4);
    EXPECT_TRUE(f.host.EscAction);
}

// The prompt after a resume is that of the restored (mode, step), not the last text shown, and
// it follows the buttons at the moment of the resume.
TEST(CommandEngine, ResumeShowsThePromptOfTheRestoredStep) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    f.tools.NowCommandCaption = QStringLiteral("複写");
    e.StartCommand(cmProcessCopy);
    e.CommandStep = 3;
    e.SetCommandState(cmProcessCopy, 3, QStringLiteral("何か別の文"));
    e.SuspendCommand();
    EXPECT_EQ(e.SavedPrompt, QStringLiteral("何か別の文"));
    e.StartCommand(cmGetAngle);
    f.tools.SetHantenButton.Down = true;
    e.ResumeCommand();
    EXPECT_EQ(f.host.LastPrompt(), QString::fromUtf8(PromptText(9)));
    EXPECT_EQ(e.Prompt, QStringLiteral("何か別の文")) << "the kept text comes back too";
    EXPECT_EQ(f.host.CommandCaption, QStringLiteral("複写"));
}

// The Esc action's enabled state is parked apart from the back-step flag and comes back as it
// was, even when the two differed.
TEST(CommandEngine, ResumeRestoresTheEscActionAsParked) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.StartCommand(cmAddLine);
    e.EscEnabled = 0;
    f.host.EscAction = true;
    e.SuspendCommand();
    EXPECT_EQ(e.SavedEscActionEnabled, 1);
    e.StartCommand(cmGetColor);
    EXPECT_FALSE(f.host.EscAction);
    e.ResumeCommand();
    EXPECT_EQ(e.EscEnabled, 0);
    EXPECT_TRUE(f.host.EscAction);
}

// One save slot: a tool started while a tool runs parks the running tool, and the command the
// first tool interrupted is gone.
TEST(CommandEngine, SecondToolOverwritesTheSaveSlot) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.StartCommand(cmAddLine);
    e.SuspendCommand();
    e.StartCommand(cmGetAngle2);
    e.CommandStep = 1;
    e.SuspendCommand();
    e.StartCommand(cmGetLength);
    e.ResumeCommand();
    EXPECT_EQ(e.CommandMode, cmGetAngle2);
    EXPECT_EQ(e.CommandStep, 1);
    EXPECT_EQ(e.SavedCommandMode, cmGetAngle2);
}

TEST(CommandEngine, SuspendPutsTheBandCursorOnTheOrigin) {
    EngineFixture f;
    f.engine.BandCursor = {40, 50};
    f.engine.SuspendCommand();
    EXPECT_EQ(f.engine.BandCursor, TPoint{});
}

TEST(CommandEngine, SetCommandStateShowsTheTextAndTheMacroCaption) {
    EngineFixture f;
    TCommandEngine& e = f.engine;
    e.SetCommandState(cmAddLine, 1, QStringLiteral("線"));
    EXPECT_EQ(e.CommandMode, cmAddLine);
    EXPECT_EQ(e.CommandStep, 1);
    EXPECT_EQ(f.host.LastPrompt(), QStringLiteral("線"));
    EXPECT_EQ(f.host.CaptionWrites, 0);
    e.SetCommandState(cmMacro, 0, QStringLiteral("ﾏｸﾛﾓｰﾄﾞ"));
    EXPECT_EQ(e.Prompt, QStringLiteral("ﾏｸﾛﾓｰﾄﾞ"));
    EXPECT_EQ(f.host.CommandCaption, QStringLiteral("ﾏｸﾛﾓｰﾄﾞ"));
}

TEST(CommandEngine, BandPointsFollowThePickedPoints) {
    EngineFixture f; // world = pixels
    f.engine.GX1 = 10.4f, f.engine.GY1 = 20.6f, f.engine.GX2 = 30, f.engine.GY2 = 40;
    f.engine.UpdateBandPoints();
    EXPECT_EQ(f.engine.BandPoint1, (TPoint{10, 21}));
    EXPECT_EQ(f.engine.BandPoint2, (TPoint{30, 40}));
    EXPECT_EQ(f.engine.BandCursor, (TPoint{30, 40}));
}

TEST(CommandEngine, ClickGoesToTheModesHandler) {
    EngineFixture f;
    static int clicks;
    static TClick last;
    clicks = 0;
    TModeHandlersGuard handlers;
    ModeHandlers().SetClick(cmAddPoint, [](TCommandEngine& e, const TClick& c) {
        ++clicks;
        last = c;
        e.CommandStep = 1;
    });
    f.engine.StartCommand(cmAddPoint);
    f.engine.Click({1, 1, 12, 34}); // right button with Shift
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(last.Button, 1);
    EXPECT_EQ(last.Shift, 1);
    EXPECT_EQ(last.X, 12);
    EXPECT_EQ(f.engine.CommandStep, 1);
    f.engine.StartCommand(cmAddLine); // no handler: nothing
    f.engine.Click({0, 0, 1, 1});
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(ModeHandlers().HasClick(cmAddPoint));
    EXPECT_FALSE(ModeHandlers().HasClick(200));
}

// --- Range selection --------------------------------------------------------------------------

// A drawing with one shape of each kind and attribute inside the range (0..100 pixels) and a line
// outside it; the canvas's current colour 7, line type 1, layer 0 and text kind 3.
struct RangeFixture : EngineFixture {
    TALine* red = nullptr;     // colour 2, type 1, layer 0
    TALine* dashed = nullptr;  // colour 7, type 3, layer 0
    TALine* current = nullptr; // colour 7, type 1, layer 5
    TALine* outside = nullptr; // colour 7, type 1, layer 0, beyond the range
    TAArc* arc = nullptr;
    TAPoint* point = nullptr;
    TAText* text = nullptr;

    RangeFixture() {
        red = AddLine(2, 1, 10, 10, 20, 20, 0);
        dashed = AddLine(7, 3, 10, 30, 20, 40, 0);
        current = AddLine(7, 1, 30, 10, 40, 20, 5);
        outside = AddLine(7, 1, 200, 200, 250, 250, 0);
        sc.AddArc(7, 1, 60, 60, 10, 0, 360, 1, 0, 0, 1, 1);
        arc = sc.CurrentArc;
        sc.AddPoint(7, 0, 80, 20, 1, 1);
        point = sc.CurrentPoint;
        sc.AddText("A", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 3, 7, 0, 5, 5, 0, 50, 80);
        text = sc.CurrentText;
    }
    TALine* AddLine(int colour, int type, float x1, float y1, float x2, float y2, int layer) {
        sc.AddLine(colour, type, x1, y1, x2, y2, layer, 1, 1);
        return sc.CurrentLine;
    }
};

template <class T> bool Selected(const T* record) {
    return record->Flags & 0x02;
}

TEST(CommandEngine, SelectInRangeByEveryFilter) {
    struct Case {
        const char* name;
        int filter; // -1: no item ticked
        bool red, dashed, current, outside, arc, point, text;
    } cases[] = {
        {"Area0 inside all", 0, true, true, true, false, true, true, true},
        {"no item ticked behaves as Area0", -1, true, true, true, false, true, true, true},
        {"Area1 outside all", 1, false, false, false, true, false, false, false},
        {"Area2 current colour", 2, false, true, true, false, true, true, false},
        {"Area3 current line type", 3, true, false, true, false, true, false, false},
        {"Area4 colour and line type (points by colour)", 4, false, false, true, false, true, true,
         false},
        {"Area5 current layer", 5, true, true, false, false, true, true, true},
        {"Area6 texts of the current kind", 6, false, false, false, false, false, false, true},
        {"Area7 lines", 7, true, true, true, false, false, false, false},
        {"Area8 arcs", 8, false, false, false, false, true, false, false},
        {"Area9 texts", 9, false, false, false, false, false, false, true},
        {"Area10 points", 10, false, false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RangeFixture f;
        f.sc.DocumentSettings().CurrentColor = 7;
        f.sc.DocumentSettings().CurrentLineType = 1;
        f.sc.Layers().CurrentLayer = 0;
        f.sc.TextStyle().TextNo = 3;
        if (c.filter < 0)
            f.tools.RangeFilterItems.fill(false);
        else
            f.tools.SetRangeFilter(c.filter);
        f.engine.SelectInRange(0, 0, 100.7f, 100.7f);
        EXPECT_EQ(Selected(f.red), c.red);
        EXPECT_EQ(Selected(f.dashed), c.dashed);
        EXPECT_EQ(Selected(f.current), c.current);
        EXPECT_EQ(Selected(f.outside), c.outside);
        EXPECT_EQ(Selected(f.arc), c.arc);
        EXPECT_EQ(Selected(f.point), c.point);
        EXPECT_EQ(Selected(f.text), c.text);
    }
}

} // namespace
