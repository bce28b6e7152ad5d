// The view transform: reset, zoom windows with their limits, conversions both ways and the
// turtle heading.
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks how a view maps drawing coordinates to pixels and back. ViewPixels gives the control its
// size, SetViewWindow then fits a window into it and sets the edges Wx1 to Wy2 and the scales
// XScale and Fact, which WorldToScreen and ScreenToWorld use together with DirY. A window that
// cannot be shown is refused by a result code and leaves the view as it was. The last test covers
// the heading and position of the turtle, which need no window. Before any window is set, a point
// maps to itself.
TEST(ViewTransformReset, IsTheIdentity) {
    TScaleCanvas sc;
    ViewPixels(sc, 600, 300);
    EXPECT_DOUBLE_EQ(sc.View().XScale, 1.0);
    EXPECT_DOUBLE_EQ(sc.View().Fact, 1.0);
    EXPECT_DOUBLE_EQ(sc.View().Wx2, 600);
    EXPECT_DOUBLE_EQ(sc.View().Wy2, 300);
    struct Case {
        float x, y;
    } const cases[] = {{0, 0}, {10, 10}, {599, 3}};
    for (const Case& c : cases) {
        float x = c.x, y = c.y;
        sc.View().WorldToScreen(x, y);
        EXPECT_FLOAT_EQ(x, c.x) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(y, c.y) << c.x << "," << c.y;
    }
}

// The height decides the scale, 300 / 297, and the width follows from it: 600 pixels show 594
// units, more than the 420 asked for. Fact is negative because Wy1 holds the upper edge: y 0 lies
// 297 below it and lands on pixel 300.
TEST(ViewTransformWindow, A3OnAWideControl) {
    TScaleCanvas sc;
    ViewPixels(sc, 600, 300);
    const TViewChange change = sc.View().SetViewWindow(0, 0, 420, 297);
    EXPECT_EQ(change.Result, TViewResult::Changed);
    EXPECT_DOUBLE_EQ(sc.View().Wx1, 0);
    EXPECT_DOUBLE_EQ(sc.View().Wx2, 594);
    EXPECT_DOUBLE_EQ(sc.View().Wy1, 297);
    EXPECT_DOUBLE_EQ(sc.View().Wy2, 0);
    EXPECT_DOUBLE_EQ(sc.View().Fact, -(300.0 / 297.0));
    EXPECT_DOUBLE_EQ(sc.View().XScale, 300.0 / 297.0);

    struct Case {
        const char* name;
        bool dirY;
        float x, y, sx, sy;
    } const cases[] = {
        {"top-left, y up", true, 0, 297, 0, 0},
        {"bottom, y up", true, 0, 0, 0, 300},
        {"y 0 at the top when y points down", false, 0, 0, 0, 0},
        {"y 297 at the bottom when y points down", false, 297, 297, 300, 300},
    };
    for (const Case& c : cases) {
        // The direction is changed after the window was set and takes effect in the next
        // conversion, without setting the window again.
        sc.View().DirY = c.dirY;
        float x = c.x, y = c.y;
        sc.View().WorldToScreen(x, y);
        EXPECT_NEAR(x, c.sx, 1e-3) << c.name;
        EXPECT_NEAR(y, c.sy, 1e-3) << c.name;
    }
}

// The corners are sorted first, giving x 10 to 50 and y 30 to 80. The height of 50 on 100 pixels
// makes the scale 2, so 200 pixels show 100 units. The left edge stays at 10 and the extra width
// goes to the right, up to 110.
TEST(ViewTransformWindow, CornersInAnyOrder) {
    TScaleCanvas sc;
    ViewPixels(sc, 200, 100);
    sc.View().SetViewWindow(50, 80, 10, 30);
    EXPECT_DOUBLE_EQ(sc.View().Wx1, 10);
    EXPECT_DOUBLE_EQ(sc.View().Wx2, 110);
    EXPECT_DOUBLE_EQ(sc.View().Wy1, 80);
    EXPECT_DOUBLE_EQ(sc.View().Wy2, 30);
}

// The magnification is the control height over the window height: 300 / 0.0001 = 3000000 and 300 /
// 1e6 = 0.0003 both lie outside the limits. Finite values are demanded before flatness is
// considered, so the infinite flat window is not given unit scales. In the last case each corner
// is finite, but the height of 3.4e308 exceeds the range of a double.
TEST(ViewTransformWindow, RefusedWindowsKeepThePreviousView) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        TViewResult result;
    } const cases[] = {
        {"too high a magnification", 0, 0, 10, 0.0001, TViewResult::MagnificationOutOfRange},
        {"too low a magnification", 0, 0, 10, 1e6, TViewResult::MagnificationOutOfRange},
        {"not a number", 0, nan, 10, 10, TViewResult::NotFinite},
        {"infinite corner", 0, 0, 10, inf, TViewResult::NotFinite},
        {"infinite flat window", -inf, 5, 10, 5, TViewResult::NotFinite},
        {"overflowing height", 0, -1.7e308, 10, 1.7e308, TViewResult::NotFinite},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        ViewPixels(sc, 600, 300);
        // A view other than the identity, so that a refused call which fell back to a reset would
        // be noticed.
        sc.View().SetViewWindow(0, 0, 420, 297);
        const double before[] = {sc.View().Wx1, sc.View().Wx2,  sc.View().Wy1,
                                 sc.View().Wy2, sc.View().Fact, sc.View().XScale};
        const TViewChange change = sc.View().SetViewWindow(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(change.Result, c.result) << c.name;
        const double after[] = {sc.View().Wx1, sc.View().Wx2,  sc.View().Wy1,
                                sc.View().Wy2, sc.View().Fact, sc.View().XScale};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(after[i], before[i]) << c.name << " value " << i;
    }
}

// The screen form tells the user once, and the result carries the magnification so that a caller
// can build the same text again. Very small values appear in exponent form, as 1E-5.
TEST(ViewTransformWindow, MagnificationMessage) {
    TScaleCanvas sc;
    ViewPixels(sc, 600, 300);
    // Stands ready before the call, because the message is shown from within SetViewWindow.
    TScriptedQuestions questions;
    const TViewChange change = sc.View().SetViewWindow(0, 0, 10, 0.0001);
    ASSERT_EQ(change.Result, TViewResult::MagnificationOutOfRange);
    ASSERT_EQ(questions.Shown.size(), 1u);
    EXPECT_EQ(questions.Shown[0].caption, QStringLiteral("表示倍率"));
    EXPECT_EQ(questions.Shown[0].text,
              QStringLiteral("表示倍率 3000000 が、最大(1000) 最小値(0.001)を越えています。"));
    EXPECT_EQ(MagnificationTitle(), QStringLiteral("表示倍率"));
    EXPECT_EQ(MagnificationMessage(change.Magnification),
              QStringLiteral("表示倍率 3000000 が、最大(1000) 最小値(0.001)を越えています。"));
    EXPECT_EQ(MagnificationMessage(0.00001),
              QStringLiteral("表示倍率 1E-5 が、最大(1000) 最小値(0.001)を越えています。"));
}

// A render off the screen (a thumbnail) takes the windows the screen refuses, telling no one;
// a window of no finite scale is refused all the same.
TEST(ViewTransformWindow, AnyMagnificationTakesWhatTheScreenRefusesSilently) {
    struct Case {
        const char* name;
        double y2;
        TViewResult result;
        double magnification;
    } const cases[] = {
        {"a magnification of 3000000", 0.0001, TViewResult::Changed, 3e6},
        {"a magnification of 0.0003", 1e6, TViewResult::Changed, 3e-4},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), TViewResult::NotFinite, 0},
    };
    TScriptedQuestions questions;
    for (const Case& c : cases) {
        TScaleCanvas sc;
        ViewPixels(sc, 600, 300);
        sc.View().SetViewWindow(0, 0, 420, 297);
        const double before = sc.View().Fact;
        const TViewChange change = sc.View().SetViewWindowAtAnyMagnification(0, 0, 10, c.y2);
        EXPECT_EQ(change.Result, c.result) << c.name;
        // Fact has the opposite sign of the magnification, as Wy1 is the upper edge. After a
        // refusal the value of the earlier window must still be there.
        const double fact = c.result == TViewResult::Changed ? -c.magnification : before;
        EXPECT_NEAR(sc.View().Fact, fact, std::fabs(fact) * 1e-9) << c.name;
        // The tolerance is relative, since the values range from 3e-4 to 3e6. For the refused
        // window it becomes 0, so the reported magnification must be exactly 0.
        EXPECT_NEAR(change.Magnification, c.magnification, c.magnification * 1e-9) << c.name;
    }
    // One recorder serves all the cases, so a single message from any of them fails the test.
    EXPECT_TRUE(questions.Shown.empty());
}

// A window of no height offers nothing to divide by, so both scales become 1. A control of no
// height has its own result, and the window's right edge is then the pixel width 600, not the 420
// asked for.
TEST(ViewTransformWindow, FlatWindowGivesUnitScales) {
    TScaleCanvas sc;
    ViewPixels(sc, 600, 300);
    EXPECT_EQ(sc.View().SetViewWindow(0, 5, 10, 5).Result, TViewResult::UnitScales);
    EXPECT_DOUBLE_EQ(sc.View().Fact, 1.0);
    EXPECT_DOUBLE_EQ(sc.View().XScale, 1.0);

    TScaleCanvas flat;
    ViewPixels(flat, 600, 0);
    EXPECT_EQ(flat.View().SetViewWindow(0, 0, 420, 297).Result, TViewResult::NoControlHeight);
    EXPECT_DOUBLE_EQ(flat.View().Wx2, 600);
}

// Both conversions change their arguments in place, so the second undoes the first on the same
// variables. A float keeps about seven digits, so the tolerance grows with the value: for 5000 it
// is 0.005 + 0.0001.
TEST(ViewTransformConversions, RoundTrip) {
    struct Case {
        const char* name;
        bool dirY;
        float x, y;
    } const cases[] = {
        {"y up, inside", true, 123.25f, 45.5f},
        {"y up, outside", true, -1000.0f, 2000.0f},
        {"y down, inside", false, 123.25f, 45.5f},
        {"y down, outside", false, 5000.0f, -77.125f},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        ViewPixels(sc, 800, 450);
        sc.View().Left = 7, sc.View().Top = 3; // a viewport away from the parent's origin
        sc.View().ResetView();
        sc.View().SetViewWindow(-20, -10, 400, 290);
        sc.View().DirY = c.dirY;
        float x = c.x, y = c.y;
        sc.View().WorldToScreen(x, y);
        sc.View().ScreenToWorld(x, y);
        EXPECT_NEAR(x, c.x, std::abs(c.x) * 1e-6 + 1e-4) << c.name;
        EXPECT_NEAR(y, c.y, std::abs(c.y) * 1e-6 + 1e-4) << c.name;
    }
}

// The heading is the remainder after full turns and keeps its sign: -350 - 20 = -370 gives -10,
// not 350, and a turn of -30 from 0 stays -30. An exact full turn, 350 + 10, gives 0.
TEST(ViewTransformTurtle, TurnKeepsTheSignModulo360) {
    struct Case {
        const char* name;
        double from, turn, heading;
    } const cases[] = {{"right", 0, -30, -30},
                       {"past a full turn", 0, 400, 40},
                       {"back to zero", 350, 10, 0},
                       {"negative past a turn", -350, -20, -10}};
    for (const Case& c : cases) {
        TScaleCanvas sc;
        sc.View().Angle = c.from;
        sc.View().Turn(c.turn);
        EXPECT_DOUBLE_EQ(sc.View().Angle, c.heading) << c.name;
    }
    TScaleCanvas sc;
    sc.View().MoveTo(3.5, -2);
    EXPECT_DOUBLE_EQ(sc.View().Lpx, 3.5);
    EXPECT_DOUBLE_EQ(sc.View().Lpy, -2);
}

} // namespace
