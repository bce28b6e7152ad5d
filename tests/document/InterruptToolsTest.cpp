// The interrupting tools driven by clicks on a real document window: each parks the running
// command, measures or changes what it is for, and gives the command back as it was.
#include "document/InterruptTools.h"

#include "document/Command.h"

#include "LocalCommandRows.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "shapes/ShapeFamily.h"
#include "support/DocumentWindowFixture.h"

#include "support/PictureFixtures.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitingMode = cmAddLine; // any started command: the tools do not look at it

// Holds one document window with the interrupt tools registered and keeps the last caption sent
// for an action under the action's name. The caption sink and the mode handlers are shared by the
// whole program, so a test that needs a fresh window lets one ToolTest go out of scope before it
// makes the next.
struct ToolTest : TDocumentWindowFixture {
    std::map<std::string, QString> captions;

    ToolTest() {
        RegisterInterruptTools();
        // The name comes as a string_view, so it is copied into a std::string key that stays valid
        // after the call.
        TDocumentEngine::ActionCaptionSink = [this](std::string_view name, const QString& text) {
            captions[std::string(name)] = text;
        };
        // At scale 1 a measured length equals the world length of the line, which lets the tests
        // compare the two directly.
        sc.Layers().CurrentScale = 1;
    }
    ~ToolTest() {
        // The sink captures this fixture, so it has to go before the captions map does; a later
        // caption would otherwise be written into a destroyed object.
        TDocumentEngine::ActionCaptionSink = nullptr;
        // Drops the rows a test has set, such as kLengthRows, so that the next test does not
        // inherit them.
        ModeHandlers().Clear();
    }
    void AddLine(float x1, float y1, float x2, float y2) {
        sc.AddLine(7, 1, x1, y1, x2, y2, 0, 1, 1);
    }
    // A command waiting at step 1 with its own prompt, back-step and collected points.
    void WaitIn(int mode, int step = 1) {
        Start(mode);
        doc->CommandStep = step;
        // Three is only a recognisable value: a tool that left its own count of points behind
        // would show up as another number.
        doc->PointCount = 3;
        doc->SetEscEnabled(true);
        // Comes after CommandStep is set, because the prompt shown is that of the current step.
        doc->ShowStepPrompt();
    }
};

// clang-format off
struct TResumeCase {
    const char* Name;
    int Tool;
    std::vector<TFloatPoint> Clicks; // left clicks until the tool ends
};
// clang-format on

TEST(InterruptTools, EachToolResumesTheCommandItInterrupted) {
    // clang-format off
    const TResumeCase cases[] = {
        {"zoom window", cmShowZoom, {{-20, -10}, {20, 10}}},
        {"attribute pick", cmGetColor, {{5, 0}}},
        {"one-point ruler", cmGetLength, {{5, 0}}},
        {"one-point ruler that finds nothing", cmGetLength, {{50, 50}}},
        {"line angle", cmGetAngle, {{5, 0}}},
        {"two-point ruler", cmGetLength2, {{0, 0}, {30, 40}}},
        {"two-point angle", cmGetAngle2, {{0, 0}, {30, 40}}},
        {"angle between two lines", cmGetAngle3, {{5, 0}, {0, 5}}},
        {"grid origin", cmToolSetGridX0Y0, {{7, 8}}},
        {"range add", cmProcessAreaAdd, {{-50, -50}, {50, 50}}},
        {"range subtract", cmProcessAreaSub, {{-50, -50}, {50, 50}}},
    };
    // clang-format on
    for (const TResumeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLocalCommandRows rows; // the waiting line's own prompt at step 1
        ToolTest t;
        // The two lines run from the origin along the axes, so a click at (5, 0) meets the first
        // and one at (0, 5) the second, while (50, 50) is near neither.
        t.AddLine(0, 0, 20, 0);
        t.AddLine(0, 0, 0, 20);
        t.WaitIn(kWaitingMode);
        const QString prompt = t.frame.Prompt();
        t.StartTool(c.Tool);
        // Just the mark of an interrupting tool is compared, since the rest of the prompt differs
        // from tool to tool.
        EXPECT_TRUE(t.frame.Prompt().startsWith(QStringLiteral("【割込】")));
        for (const TFloatPoint& p : c.Clicks) {
            // Checked before every click, so a tool that ends too early fails here; the check
            // after the loop catches one that wants more clicks than its case lists.
            EXPECT_EQ(t.doc->CommandMode, c.Tool);
            t.Left(p.X, p.Y);
        }
        EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
        // Step, point count, back-step flag and prompt must be those WaitIn set, although the
        // two-point tools went through steps of their own in between.
        EXPECT_EQ(t.doc->CommandStep, 1);
        EXPECT_EQ(t.doc->PointCount, 3);
        EXPECT_TRUE(t.doc->EscEnabled);
        EXPECT_EQ(t.frame.Prompt(), prompt);
    }
}

TEST(InterruptTools, EscAndTheRightButtonCancelTheZoomWindow) {
    // The first way calls the zoom tool's back-step directly instead of sending a key; the second
    // goes through the window's mouse handling.
    const std::function<void(ToolTest&)> cancels[] = {
        [](ToolTest& t) { ShowZoomBack(*t.doc); },
        [](ToolTest& t) { t.Right(10, 10); },
    };
    for (const auto& cancel : cancels) {
        ToolTest t;
        t.WaitIn(kWaitingMode);
        const double wx1 = t.sc.View().Wx1;
        t.StartTool(cmShowZoom);
        // Gives the first corner only, so the cancel comes while the window is half drawn.
        t.Left(-20, -10);
        cancel(t);
        EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
        EXPECT_EQ(t.doc->CommandStep, 1);
        // Compared exactly: a cancelled zoom must leave the view untouched, not work it out again
        // to nearly the same value.
        EXPECT_EQ(t.sc.View().Wx1, wx1);
    }
}

TEST(InterruptTools, ZoomWindowKeepsTheViewsProportions) {
    ToolTest t;
    t.WaitIn(kWaitingMode);
    t.StartTool(cmShowZoom);
    t.Left(-20, -10);
    t.Left(20, 0); // 40 x 10: the width rules, the height follows the 4:3 view
    EXPECT_NEAR(t.sc.View().Wx1, -20, 1e-3);
    EXPECT_NEAR(t.sc.View().Wx2, 20, 1e-3);
    // 40 * 3 / 4 = 30, three times the height clicked. The absolute value leaves open which of Wy1
    // and Wy2 is the greater.
    EXPECT_NEAR(std::fabs(t.sc.View().Wy2 - t.sc.View().Wy1), 30, 1e-3);
    // The added height is shared evenly above and below the clicked window, whose middle is (-10 +
    // 0) / 2 = -5.
    EXPECT_NEAR((t.sc.View().Wy1 + t.sc.View().Wy2) / 2, -5, 1e-3);
}

// clang-format off
struct TRulerCase {
    const char* Name;
    int Waiting;  // the command underneath
    int Tool;
    float Length; // of the line measured, world mm at scale 1
    const char* Caption;
    float TheLength, TheChamfer, TheOffset;
};
// clang-format on

// The length kinds the rulers read from the waiting command's row, as the command list gives them.
const TCommandRow kLengthRows[] = {
    {.Mode = cmProcessMentori, .Length = TLengthKind::Chamfer},
    {.Mode = cmAddOffsetLine, .Length = TLengthKind::Offset},
    {.Mode = cmAddRectangle, .Length = TLengthKind::WidthHeight},
    {.Mode = cmAddPolygonArc, .Length = TLengthKind::WidthHeight},
    {.Mode = cmAddPolygonBox, .Length = TLengthKind::WidthHeight},
    {.Mode = cmAddCircle, .Length = TLengthKind::Radius},
    {.Mode = cmAddMenPolyLine2, .Length = TLengthKind::Corner},
};

// The length 12.3456 tells the two rulers apart: cut after three decimals it is 12.345, rounded it
// is 12.346. The value stored is the shortened one that the caption shows, not the full length.
// cmAddLine has no entry in kLengthRows and gets the plain length.
TEST(InterruptTools, RulersHandTheLengthToTheWaitingCommand) {
    // clang-format off
    const TRulerCase cases[] = {
        {"one-point ruler truncates", cmAddLine, cmGetLength, 12.3456f, "長さ（12.345）", 12.345f, 3, 100},
        {"two-point ruler rounds", cmAddLine, cmGetLength2, 12.3456f, "長さ（12.346）", 12.346f, 3, 100},
        {"chamfer takes both legs", cmProcessMentori, cmGetLength, 12.3456f, "面取り（12.345）", 100, 12.345f, 100},
        {"R-polyline takes its corner size", cmAddMenPolyLine2, cmGetLength, 12.3456f, "面取り（12.345）", 100, 12.345f, 100},
        {"offset takes the distance", cmAddOffsetLine, cmGetLength, 40, "ｵﾌｾｯﾄ（40.000）", 100, 3, 40},
        {"rectangle takes width and height", cmAddRectangle, cmGetLength, 40, "幅,高（40.000,40.000）", 40, 3, 100},
        {"polygon box takes width and height", cmAddPolygonBox, cmGetLength, 40, "幅,高（40.000,40.000）", 40, 3, 100},
        {"ellipse polygon shows one value", cmAddPolygonArc, cmGetLength, 40, "幅,高（40.000）", 40, 3, 100},
        {"two-point ruler over the ellipse polygon", cmAddPolygonArc, cmGetLength2, 40, "幅,高（40.000）", 40, 3, 100},
        {"circle takes the radius", cmAddCircle, cmGetLength, 40, "半径（40.000）", 40, 3, 100},
    };
    // clang-format on
    for (const TRulerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ToolTest t;
        // Must be in place before the tool measures, since the waiting command's row decides which
        // setting takes the length and how the caption reads.
        ModeHandlers().SetRows(kLengthRows);
        // Starts at the origin and runs along the X axis, so its far end lies at c.Length and (5,
        // 0) is on it in every case.
        t.AddLine(0, 0, c.Length, 0);
        t.WaitIn(c.Waiting);
        t.StartTool(c.Tool);
        if (c.Tool == cmGetLength) {
            t.Left(5, 0);
        } else {
            // The right button snaps, so the two points are the line's own ends; a left click
            // takes the clicked place, which need not fall on 12.3456 exactly.
            t.Right(0, 0);
            t.Right(c.Length, 0);
        }
        EXPECT_EQ(t.doc->CommandMode, c.Waiting);
        EXPECT_EQ(t.captions["ToolSetLengthAction"], QString::fromUtf8(c.Caption));
        EXPECT_FLOAT_EQ(t.tools.FixedLength, c.TheLength);
        EXPECT_FLOAT_EQ(t.tools.ChamferA, c.TheChamfer);
        EXPECT_FLOAT_EQ(t.tools.ChamferB, c.TheChamfer);
        EXPECT_FLOAT_EQ(t.tools.OffsetDistance, c.TheOffset);
        EXPECT_TRUE(t.tools.SetLengthButton.Down);
        EXPECT_TRUE(t.tools.SetLengthButton.Checked);
    }
}

TEST(InterruptTools, AZeroLengthOrAMissChangesNothingButResumes) {
    ToolTest t;
    t.WaitIn(kWaitingMode);
    t.StartTool(cmGetLength2);
    // Both clicks fall on the same point, which makes the length 0: the tool ends, but the fixed
    // length stays at 100 and its button stays up.
    t.Left(10, 10);
    t.Left(10, 10);
    EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
    EXPECT_FLOAT_EQ(t.tools.FixedLength, 100);
    EXPECT_FALSE(t.tools.SetLengthButton.Down);
    // Asked before any lookup by name, because operator[] on the map would itself add an empty
    // caption.
    EXPECT_TRUE(t.captions.empty());

    t.StartTool(cmGetLength);
    // The drawing is empty, so the one-point ruler finds no line. It reports that and ends, unlike
    // the angle between two lines, which goes on waiting after a miss.
    t.Left(80, 80);
    EXPECT_EQ(t.frame.StatusText(0), QStringLiteral("検索できませんでした"));
    EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
}

TEST(InterruptTools, TwoPointRulerIgnoresASnapThatFindsNothing) {
    ToolTest t;
    t.WaitIn(kWaitingMode);
    t.StartTool(cmGetLength2);
    // With nothing to snap to, the click does not count as a point: the tool stays at step 0 and
    // the first point can be picked again.
    t.Right(60, 60);
    EXPECT_EQ(t.doc->CommandMode, cmGetLength2);
    EXPECT_EQ(t.doc->CommandStep, 0);
}

TEST(InterruptTools, AnglesGoToTheBaseAngleOrTheRotation) {
    {
        ToolTest t; // a line at 30 degrees answers the dimension's direction step
        // StepAfterAngle is why the command comes back at step 1 though it was parked at step 0:
        // the measured angle has answered the direction step.
        const TCommandRow rows[] = {{.Mode = cmAddSunpou,
                                     .Prompts = PromptSteps<Shows(62), Shows(63)>,
                                     .StepAfterAngle = 1}};
        ModeHandlers().SetRows(rows);
        // atan(20 / 34.641) is 30 degrees, and the click at (17.32, 10) is the middle of the line.
        t.AddLine(0, 0, 34.641f, 20);
        t.WaitIn(cmAddSunpou, 0);
        t.StartTool(cmGetAngle);
        t.Left(17.32f, 10);
        EXPECT_EQ(t.doc->CommandMode, cmAddSunpou);
        EXPECT_EQ(t.doc->CommandStep, 1);
        EXPECT_EQ(t.frame.Prompt(), TMode(cmAddSunpou, 1).Prompt);
        EXPECT_NEAR(t.tools.BaseAngle, 30, 1e-3);
        EXPECT_NEAR(t.tools.StartAngle, 30, 1e-3);
        EXPECT_EQ(t.captions["ToolSetAngleAction"], QStringLiteral("角度（30.000）"));
        EXPECT_TRUE(t.tools.SetAngleButton.Checked);
    }
    {
        ToolTest t; // with the rotation tool on, the rotation takes it
        // Enabling this action is what sends the angle to RotateAngle; BaseAngle then stays at 0.
        t.frame.ActionNamed("ToolSetRotateAction")->setEnabled(true);
        t.WaitIn(kWaitingMode);
        t.StartTool(cmGetAngle2);
        t.Left(0, 0);
        t.Left(0, 10);
        EXPECT_NEAR(t.tools.RotateAngle, 90, 1e-3);
        EXPECT_EQ(t.captions["ToolSetRotateAction"], QStringLiteral("回転（90.000）"));
        EXPECT_FLOAT_EQ(t.tools.BaseAngle, 0);
    }
    {
        ToolTest t; // a horizontal rightward direction, 0, is not applied
        t.WaitIn(kWaitingMode);
        t.StartTool(cmGetAngle2);
        t.Left(0, 0);
        t.Left(10, 0);
        EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
        EXPECT_FALSE(t.tools.SetAngleButton.Checked);
        EXPECT_TRUE(t.captions.empty());
    }
}

TEST(InterruptTools, AngleBetweenLinesIsTheCornerOnTheClickedSides) {
    ToolTest t;
    t.AddLine(-20, 0, 20, 0);
    t.AddLine(0, -20, 0, 20);
    t.WaitIn(kWaitingMode);
    t.StartTool(cmGetAngle3);
    t.Left(60, 60); // nothing there: the tool waits
    EXPECT_EQ(t.doc->CommandMode, cmGetAngle3);
    EXPECT_EQ(t.frame.StatusText(0), QStringLiteral("検索できませんでした"));
    // The lines cross at the origin. Clicking the right half of one and the upper half of the
    // other picks the corner from 0 to 90 degrees out of the four.
    t.Left(10, 0);
    t.Left(0, 10);
    EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
    EXPECT_NEAR(t.tools.BaseAngle, 90, 1e-3);

    // Zeroed lines start at the origin, so a runs to (10, 0) and b to (0, 10). The first click at
    // (-5, 0) lies on the far side of the crossing and gives the direction 180, the second gives
    // 90; 90 - 180 = -90, brought into the full circle as 270.
    TALine a{}, b{};
    a.X2 = 10;
    b.Y2 = 10;
    EXPECT_NEAR(CornerAngle(a, -5, 0, b, 0, 5), 270, 1e-3);
    EXPECT_DOUBLE_EQ(CornerAngle(a, 5, 0, a, 6, 0), 0); // parallel
}

TEST(InterruptTools, GridOriginAndRanges) {
    ToolTest t;
    t.AddLine(-10, -10, 10, 10);
    t.AddLine(60, 60, 70, 70);
    // One waiting command serves all three tools below, since each gives it back before the next
    // one starts.
    t.WaitIn(kWaitingMode);
    t.StartTool(cmToolSetGridX0Y0);
    t.Left(7, 8);
    EXPECT_FLOAT_EQ(t.sc.View().Grid_x0, 7);
    EXPECT_FLOAT_EQ(t.sc.View().Grid_y0, 8);
    // Only the beginning is compared; the grid spacing that follows is not set by this test.
    EXPECT_TRUE(t.frame.StatusText(0).startsWith(QStringLiteral("(x0,y0,dx,dy)-(7 , 8 , ")));

    t.StartTool(cmProcessAreaAdd);
    t.Left(50, 80); // corners in any order
    t.Left(-50, -20);
    // The range spans -50 to 50 across and -20 to 80 up: the first line lies wholly inside, the
    // second starts at 60 and is outside.
    EXPECT_TRUE(ShapeFamily::IsSelected(*t.sc.Lines[0]));
    EXPECT_FALSE(ShapeFamily::IsSelected(*t.sc.Lines[1]));
    // X1 comes from the second click and Y2 from the first, so the corners are sorted into least
    // and greatest.
    EXPECT_FLOAT_EQ(t.doc->Area.X1, -50);
    EXPECT_FLOAT_EQ(t.doc->Area.Y2, 80);

    // Needs the selection made by the range add above; the same line is inside this range too and
    // loses its mark.
    t.StartTool(cmProcessAreaSub);
    t.Left(-50, -50);
    t.Left(50, 50);
    EXPECT_FALSE(ShapeFamily::IsSelected(*t.sc.Lines[0]));
    EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
}

TEST(InterruptTools, AttributePickTakesColourLineTypeAndLayer) {
    {
        ToolTest t; // left: a line's attributes, and its layer becomes current
        t.sc.AddLine(12, 3, 0, 0, 20, 0, 37, 1, 1);
        t.WaitIn(kWaitingMode);
        t.StartTool(cmGetColor);
        t.Left(5, 0);
        EXPECT_EQ(t.sc.DocumentSettings().CurrentColor, 12);
        EXPECT_EQ(t.sc.DocumentSettings().CurrentLineType, 3);
        EXPECT_EQ(t.sc.Layers().CurrentLayer, 37);
        // The current group follows the picked layer; it is not left at its former value.
        EXPECT_EQ(t.sc.Layers().CurrentGroup, 2);
        EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
    }
    {
        ToolTest t; // left: an arc when no line is near
        // A full circle of radius 20 about the origin, so the click at (20, 0) lies on it.
        t.sc.AddArc(9, 2, 0, 0, 20, 0, 360, 1, 0, 0, 1, 1);
        t.WaitIn(kWaitingMode);
        t.StartTool(cmGetColor);
        t.Left(20, 0);
        EXPECT_EQ(t.sc.DocumentSettings().CurrentColor, 9);
        EXPECT_EQ(t.sc.DocumentSettings().CurrentLineType, 2);
    }
    {
        ToolTest t; // right: a text's kind and style
        t.sc.AddText("ABC", 2, "", 0, "", 1, 1, 0, 1, 0, 1, 0, 4, 1, 0, 2, 2, 0, 10, 10);
        // GetText counts from 1, while the Lines and Polygons lists are indexed from 0.
        const TAText& text = *t.sc.GetText(1);
        t.WaitIn(kWaitingMode);
        t.StartTool(cmGetColor);
        // Halfway between the text's points 1 and 3, so the click lands inside it whatever size
        // the text came out.
        t.Right((text.X1 + text.X3) / 2, (text.Y1 + text.Y3) / 2);
        EXPECT_EQ(t.sc.TextStyle().TextNo, 4);
        EXPECT_TRUE(t.tools.TextBold);
        EXPECT_FALSE(t.tools.TextItalic);
        EXPECT_TRUE(t.tools.TextUnderline);
    }
    {
        ToolTest t; // right: a polygon's pen and brush; the brush dialog gets its texture or colour
        TPictureFolder pictures;
        const std::string brick = pictures.Bmp("brick.bmp", TwoColourBitmap(8, 8, 0, 0));
        const std::array<PolyPoint, 4> square = {{{0, 0}, {40, 0}, {40, 40}, {0, 40}}};
        // The picks are what the brush dialog must receive. A texture that can be found goes there
        // instead of the colour, as a pattern or a part according to the flag; a texture whose
        // picture is gone sends nothing, not even the colour.
        struct Case {
            const char* name;
            std::string texture;
            TByte partFlags;
            std::vector<std::string> picks;
        } cases[] = {
            {"no texture", "", 0, {"colour 6"}},
            {"pattern picture", brick, 0, {"pattern " + brick}},
            {"part picture", brick, kPartPolygonFlag, {"part " + brick}},
            {"missing picture", pictures.Path() + "gone.bmp", 0, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // One window serves all the cases, so the shapes and recorded picks are cleared;
            // Polygons[0] is then the polygon of this case.
            t.sc.ClearShapes();
            t.frame.brushPicks.clear();
            t.sc.AddPolygon(square, 4, 11, 2, 6, 1, 0, 1, 1, c.texture, 10, 10, 0);
            t.sc.Polygons[0]->PartFlags = c.partFlags;
            t.WaitIn(kWaitingMode);
            t.StartTool(cmGetColor);
            t.Right(20, 20);
            // The pen and brush colours are taken in every case, also when the picture is missing.
            EXPECT_EQ(t.sc.DocumentSettings().CurrentColor, 11);
            EXPECT_EQ(t.sc.DocumentSettings().CurrentBrushColor, 6);
            EXPECT_EQ(t.frame.brushPicks, c.picks);
        }
        // The dialog is given the canvas's palette, so a colour number means the same colour in
        // both.
        EXPECT_EQ(t.frame.brushPalette, t.sc.Palette);
    }
    {
        ToolTest t; // nothing under either button: said, and the command comes back
        t.WaitIn(kWaitingMode);
        const int color = t.sc.DocumentSettings().CurrentColor;
        t.StartTool(cmGetColor);
        t.Right(80, 80);
        // This tool's message ends with a full stop and the rulers' does not; the comparison is
        // exact.
        EXPECT_EQ(t.frame.StatusText(0), QStringLiteral("検索できませんでした。"));
        EXPECT_EQ(t.sc.DocumentSettings().CurrentColor, color);
        EXPECT_EQ(t.doc->CommandMode, kWaitingMode);
    }
}

} // namespace
