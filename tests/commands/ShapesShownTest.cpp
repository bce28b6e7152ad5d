// What a command or a macro adds is on the screen when it returns: the window has been asked to
// show its control surface, and that surface is the picture a full redraw of the window gives.
#include "commands/CommandList.h"
#include "commands/edit/PlacementCommand.h"
#include "document/NumericDisplacement.h"
#include "engine/TextState.h"
#include "macro/Macro.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "support/DocumentWindowFixture.h"
#include "support/ScriptedInputBar.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The text style slot that the window fills in, makes current and adds its text with, so typed
// text and the ready-made "AB" share one style.
constexpr int kKind = 1;

// A window with a line at (100, 100)-(140, 100) for the range commands and a text "AB" of 10 mm
// at (-150, 100) for the outline, drawn in full.
struct TShownWindow : TDocumentWindowFixture {
    TScriptedInputBar bar;
    QTemporaryDir folder;

    // The handlers go in before any mode can be started, and the style slot is filled before
    // AddText uses it. The closing RedrawAll gives each case a complete picture to start from, so
    // a later difference comes from the act and not from the setup.
    TShownWindow() {
        InstallCommandList();
        InstallTypedDisplacement();
        TTextState& ts = sc.TextStyle();
        ts.TextKindPen[kKind] = 1;
        ts.TextKindWidth[kKind] = 100;
        ts.TextKindHeight[kKind] = 100;
        ts.TextKindSpace[kKind] = 0;
        ts.TextKindFont[kKind] = Cp932Literal("ＭＳ ゴシック");
        ts.TextNo = kKind;
        sc.AddLine(1, 1, 100, 100, 140, 100, 0, 1, 1);
        sc.AddText("AB", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, kKind, 1, 0, 10, 10, 0, -150, 100);
        window->RedrawAll();
    }
    // The handlers and the numeric displacement are set through global functions and would outlast
    // this window, so both are taken back here.
    ~TShownWindow() {
        ModeHandlers().Clear();
        SetNumericDisplacement(nullptr);
    }
    // A sum over the five kinds: it shows that something was added, not which kind.
    int Shapes() {
        return sc.GetLineCount() + sc.GetArcCount() + sc.GetTextCount() + sc.GetPointCount() +
               sc.GetPolygonCount();
    }
    // Takes UTF-8 because the test source is written in it; the whole script, paths included, is
    // converted to CP932 before it runs.
    void Macro(const std::string& utf8) {
        TMacro macro(*doc);
        macro.RunMacroSource(Utf8ToCp932(utf8));
    }
    // A range about the line, closed by the right button, placed from its left end to p.
    void Place(int mode, float x, float y) {
        // The range 95..145 by 95..105 encloses the line with 5 to spare on each side. With the
        // base at (100, 100), a target of (100, 60) shifts the line by (0, -40).
        Start(mode);
        Left(95, 95);
        Right(145, 105);
        Left(100, 100);
        Left(x, y);
    }
};

struct TShownCase {
    const char* Name;
    std::function<void(TShownWindow&)> Act;
    bool Adds = true; // a move adds nothing
};

// Counts unequal pixels. Images of different size count as wholly different, which also keeps the
// loops from reading outside the smaller one.
int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The reference is the window's own full redraw, not a stored picture, so the cases don't depend
// on how fonts or lines are rendered on a given machine.
TEST(ShapesShown, WhatIsAddedIsOnTheScreenWhenTheCommandReturns) {
    // clang-format off
    const TShownCase cases[] = {
        {"line", [](TShownWindow& w) { w.Start(cmAddLine); w.Left(-40, -40); w.Left(-10, -30); }},
        {"rectangle", [](TShownWindow& w) { w.Start(cmAddRectangle); w.Left(-40, -40); w.Left(-10, -20); }},
        {"circle", [](TShownWindow& w) { w.Start(cmAddCircle); w.Left(0, 0); w.Left(10, 0); }},
        {"text", [](TShownWindow& w) { w.Start(cmAddText); w.bar.Accept("AB"); w.Left(-50, 40); }},
        {"dimension", [](TShownWindow& w) {
             w.Start(cmAddSunpou);
             w.Left(0, 0); w.Left(0, -20); w.Left(0, 10); w.Left(0, 0);
             w.Left(25, 0); w.Left(45, 0);
             // Finish runs inside the act, so whatever it changes is covered by the comparison
             // too.
             w.doc->Finish();
         }},
        {"text outline", [](TShownWindow& w) { w.Start(cmAddOutLineText); w.Left(-140, 105); }},
        {"copy", [](TShownWindow& w) { w.Place(cmProcessCopy, 100, 60); }},
        {"move", [](TShownWindow& w) { w.Place(cmProcessMove, 100, 60); }, false},
        {"cut-copy", [](TShownWindow& w) { w.Place(cmProcessCutCopy, 100, 60); }},
        {"macro add_line", [](TShownWindow& w) { w.Macro("add_line(0, 0, 30, 20)"); }},
        {"macro add_box", [](TShownWindow& w) { w.Macro("add_box(-30, -20, -10, -5, 0)"); }},
        {"macro add_frame", [](TShownWindow& w) { w.Macro("add_frame(-80, -80, 30, 20, 0, 1)"); }},
        {"macro add_circle", [](TShownWindow& w) { w.Macro("add_circle(20, -20, 8)"); }},
        {"macro add_arc", [](TShownWindow& w) { w.Macro("add_arc(-20, 20, 8, 0, 90, 1, 0)"); }},
        {"macro add_point", [](TShownWindow& w) { w.Macro("add_point(5, 25)"); }},
        {"macro add_polygon", [](TShownWindow& w) { w.Macro("add_polygon(3, 0, 0, 10, 0, 5, 8)"); }},
        {"macro add_text", [](TShownWindow& w) { w.Macro("add_text(10, 10, \"Edited\")"); }},
        {"macro add_text_pos", [](TShownWindow& w) { w.Macro("add_text_pos(10, -10, \"AB\", 2, 0, 0)"); }},
        {"macro add_text_from_file", [](TShownWindow& w) {
             // The path is turned to CP932 for saving and back to UTF-8 for the script, since
             // Macro converts the whole source again.
             const std::string path = QStringToCp932(w.folder.filePath("lines.txt"));
             // A failed assertion here leaves only this lambda; the loop goes on to the checks
             // below.
             ASSERT_TRUE(SaveFileBytes(path, "one\r\ntwo\r\n"));
             w.Macro("add_text_from_file(-100, -50, 8, \"" + Cp932ToUtf8(path) + "\")");
         }},
    };
    // clang-format on
    QDir().mkpath(KS_ARTIFACTS_DIR);
    for (const TShownCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh window for each case, so no shapes or pixels carry over from the one before.
        TShownWindow w;
        const int shapes = w.Shapes();
        // Taken after the constructor, whose own drawing must not count as a request by the act.
        const int requests = w.sc.RepaintRequests;
        c.Act(w);
        if (c.Adds) {
            ASSERT_GT(w.Shapes(), shapes) << "something was added";
        }
        EXPECT_GT(w.sc.RepaintRequests, requests) << "the window is asked to show it";
        // The screen, and the back buffer that the next paint of the window shows.
        const QImage shown = w.sc.ControlSurface.Image().copy();
        const QImage buffered = w.sc.BackBuffer.Image().copy();
        // Must follow both copies, because it draws over the surfaces they were taken from.
        w.window->RedrawAll();
        const QImage redrawn = w.sc.ControlSurface.Image();
        const int differing = Differing(shown, redrawn);
        // Expected rather than asserted, so that the back buffer is still compared and the
        // pictures below are still saved.
        EXPECT_EQ(differing, 0) << "pixels the screen lacks or keeps";
        EXPECT_EQ(Differing(buffered, w.sc.BackBuffer.Image()), 0)
            << "pixels the next paint would lack or keep";
        // Only a screen mismatch saves pictures: "macro add_line" would give
        // shown-macro-add_line.png and shown-macro-add_line-redrawn.png.
        if (differing != 0) {
            const QString name =
                QString(KS_ARTIFACTS_DIR) + "/shown-" + QString(c.Name).replace(' ', '-');
            shown.save(name + ".png");
            redrawn.save(name + "-redrawn.png");
        }
    }
}

} // namespace
