// The view controls on a real canvas: pan and zoom steps, the scroll-bar codes, the whole paper,
// the refused zoom that keeps the old view, the wheel, and the scroll bars and zoom buttons of a
// real document window.
#include "document/ViewControls.h"

#include "LocalCommandRows.h"
#include "document/ChildWin.h"
#include "document/CommandEngine.h"
#include "document/DocumentEngine.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "support/CanvasFixtures.h"
#include "support/FakeCommandHost.h"
#include "support/PointerFixture.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>
#include <map>

namespace {

// The canvas stays in the pixel mode it starts in.
struct ViewFixture : TA3PointerFixture {
    ViewFixture() : TA3PointerFixture(false) {}
    // Returns a copy, so a window saved before a step still holds the old values afterwards.
    TViewWindow View() const { return CurrentView(sc); }
};

// The tolerance is absolute, in the window's own units, so a caller with a very large window has
// to widen it.
void ExpectView(const TViewWindow& got, const TViewWindow& want, const std::string& name,
                double tolerance = 1e-3) {
    EXPECT_NEAR(got.X1, want.X1, tolerance) << name;
    EXPECT_NEAR(got.Y1, want.Y1, tolerance) << name;
    EXPECT_NEAR(got.X2, want.X2, tolerance) << name;
    EXPECT_NEAR(got.Y2, want.Y2, tolerance) << name;
}

TEST(ViewControls, ScrollCodesStepTheView) {
    struct Case {
        const char* name;
        bool vertical;
        TScrollCode code;
        int position;
        double dx, dy; // fractions of the window's width and height (Wy2 - Wy1)
    };
    const Case cases[] = {
        {"vertical line down", true, TScrollCode::LineForward, 50, 0, 0.1},
        {"vertical line up", true, TScrollCode::LineBack, 50, 0, -0.1},
        {"vertical page down", true, TScrollCode::PageForward, 50, 0, 0.25},
        {"vertical thumb at 10", true, TScrollCode::ThumbReleased, 10, 0, -0.4},
        {"horizontal line left", false, TScrollCode::LineBack, 50, -0.1, 0},
        {"horizontal page right", false, TScrollCode::PageForward, 50, 0.25, 0},
        {"horizontal thumb at 80", false, TScrollCode::ThumbReleased, 80, 0.3, 0},
        {"horizontal thumb at the end: half the window", false, TScrollCode::ThumbReleased, 100,
         0.5, 0},
        {"tracking does nothing", false, TScrollCode::Other, 70, 0, 0},
    };
    for (const Case& c : cases) {
        ViewFixture f;
        const TViewWindow v = f.View();
        // The height keeps its sign, and dy is a fraction of that signed value, so the table holds
        // whichever way the y axis runs.
        const double w = v.X2 - v.X1, h = v.Y2 - v.Y1;
        // The position counts for a released thumb alone, where the view moves by (position - 50)
        // / 100 of the window: 10 gives -0.4, 80 gives 0.3 and 100 gives 0.5. Line steps move a
        // tenth and page steps a quarter, whatever the position.
        ScrollView(f.mouse, c.vertical, c.code, c.position);
        ExpectView(f.View(), {v.X1 + c.dx * w, v.Y1 + c.dy * h, v.X2 + c.dx * w, v.Y2 + c.dy * h},
                   c.name, 1e-2);
        // A code that does nothing must not cost a redraw, and the others cost exactly one.
        EXPECT_EQ(f.host.Redraws, c.code == TScrollCode::Other ? 0 : 1) << c.name;
    }
}

TEST(ViewControls, ThreeLineStepsPanByATenthEachAndShowTheZoomFactor) {
    ViewFixture f;
    const TViewWindow v = f.View();
    const double h = v.Y2 - v.Y1;
    for (int i = 0; i < 3; ++i)
        ScrollView(f.mouse, true, TScrollCode::LineForward, kScrollMiddle);
    // Panning leaves the height as it was, so the three tenths add up to 0.3 of the first height.
    EXPECT_NEAR(f.View().Y1, v.Y1 + 0.3 * h, 1e-2);
    EXPECT_EQ(f.host.Redraws, 3);
    EXPECT_EQ(f.pointer.Status[2], "×1");
}

TEST(ViewControls, TenZoomInStepsShrinkAboutTheFixedCentre) {
    ViewFixture f;
    const TViewWindow v = f.View();
    for (int i = 0; i < 10; ++i)
        StepView(f.mouse, vsZoomIn, 0);
    const TViewWindow z = f.View();
    // About 0.107: ten steps leave a little over a tenth of the width, while the centre must not
    // drift.
    const double k = std::pow(0.8, 10);
    EXPECT_NEAR((z.X1 + z.X2) / 2, (v.X1 + v.X2) / 2, 1e-2);
    EXPECT_NEAR((z.Y1 + z.Y2) / 2, (v.Y1 + v.Y2) / 2, 1e-2);
    EXPECT_NEAR(z.X2 - z.X1, k * (v.X2 - v.X1), 1e-2);
    EXPECT_EQ(f.pointer.Status[2], ZoomFactorText(f.sc.View().Fact));
    // The text drops the sign of the factor.
    EXPECT_EQ(ZoomFactorText(-2.5), "×2.5");
}

TEST(ViewControls, AZoomOutBeyondTheLimitKeepsTheViewAndStillRedraws) {
    // Receives the message that the refused zoom brings up, so that it can be counted at the end.
    TScriptedQuestions questions;
    ViewFixture f;
    // A window at magnification 0.00105: one more step out would be under 0.001.
    const double width = kA3Width / 0.00105;
    // The height follows the paper's proportions. The rest of the test needs this window in place,
    // so anything but Changed ends it here.
    ASSERT_EQ(f.sc.View().SetViewWindow(0, 0, width, width * kA3Height / kA3Width).Result,
              TViewResult::Changed);
    const TViewWindow v = f.View();
    // If this step widens the window by 1.2, as a wheel step out does below, the magnification
    // would be 0.00105 / 1.2 = 0.000875, under the limit of 0.001.
    StepView(f.mouse, vsZoomOut, 0);
    // The window is some 950 paper widths wide, so the tolerance is 1 instead of the usual
    // thousandth.
    ExpectView(f.View(), v, "the old window", 1);
    EXPECT_EQ(f.host.Redraws, 1);
    EXPECT_EQ(questions.Shown.size(), 1u) << "the canvas's own message";
}

TEST(ViewControls, WholePaperAndTheWheel) {
    ViewFixture f;
    // Moves the view away first, so that ShowWholePaper has something to undo.
    StepView(f.mouse, vsZoomIn, 0);
    ShowWholePaper(f.mouse);
    // The whole paper is shown with a margin of 3 on each side: the left edge is at -3 and the
    // height is the paper's plus 6.
    EXPECT_NEAR(f.View().X1, -3, 1e-3);
    EXPECT_NEAR(std::fabs(f.View().Y2 - f.View().Y1), kA3Height + 6, 1e-3);

    const TViewWindow v = f.View();
    EXPECT_TRUE(WheelZoom(f.mouse, {120, 0, 10, 10}));
    EXPECT_NEAR(f.View().X2 - f.View().X1, 0.8 * (v.X2 - v.X1), 1e-2);
    EXPECT_TRUE(WheelZoom(f.mouse, {-120, 0, 10, 10}));
    // The steps are not inverse to each other: in multiplies the width by 0.8 and out by 1.2, so
    // one of each leaves 0.96 of the start.
    EXPECT_NEAR(f.View().X2 - f.View().X1, 0.96 * (v.X2 - v.X1), 1e-2);
    // A wheel event without rotation reports false, meaning that no zoom took place.
    EXPECT_FALSE(WheelZoom(f.mouse, {0, 0, 10, 10}));
}

// The real window: the bars spring back to their middle and the zoom buttons step the view.
TEST(ViewControls, WindowScrollBarsSpringBackAndZoomButtonsStep) {
    TLocalCommandRows rows; // the line mode's band
    // The factory is a static member shared by every window, so it is set before the window is
    // built and cleared at the end, once the window is gone, to keep it out of later tests.
    TMDIChild::CommandsFactory = [](TMDIChild& window) {
        return std::make_unique<TDocumentEngine>(window);
    };
    {
        TMDIChild window;
        window.resize(640, 480);
        window.show();
        window.FormActivate();
        const TViewWindow v = CurrentView(window.SC);
        auto* bar = window.findChild<QScrollBar*>();
        ASSERT_TRUE(bar);
        // Goes through the slider's own action, as a click on the arrow does, so the window sees a
        // step and not just a new value.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        // The bar gives steps and does not hold a position: the view has moved, yet the bar stands
        // in the middle again.
        EXPECT_EQ(bar->value(), kScrollMiddle);
        EXPECT_NE(CurrentView(window.SC), v);

        auto* zoomIn = window.findChild<QToolButton*>("SpeedButton1");
        ASSERT_TRUE(zoomIn);
        // Read again here, because the scroll step above has already moved the view.
        const TViewWindow before = CurrentView(window.SC);
        zoomIn->click();
        EXPECT_NEAR(window.SC.View().Wx2 - window.SC.View().Wx1, 0.8 * (before.X2 - before.X1),
                    1e-2);
        EXPECT_TRUE(zoomIn->isEnabled());
        auto* whole = window.findChild<QToolButton*>("PanelTR");
        ASSERT_TRUE(whole);
        whole->click();
        EXPECT_NEAR(window.SC.View().Wx1, window.SC.DocumentSettings().PaperFrame.X1 - 3, 1e-3);

        // A line band following the mouse and a zoom box being dragged, for people to look at.
        QApplication::processEvents();
        window.RedrawAll();
        TCommandEngine* engine = CommandEngineOf(&window);
        ASSERT_TRUE(engine);
        engine->StartCommand(cmAddLine);
        // Puts the line command where it stands after its first point, at (100, 100), without
        // sending a click.
        engine->CommandStep = 1;
        engine->GX1 = 100, engine->GY1 = 100;
        // Taken before the band is drawn, as the picture to compare with.
        const QImage clean = window.SC.ControlSurface.Image();
        engine->BandCursor = {280, 80};
        engine->Host.DrawRubberBand(); // the command paints its band after a step
        window.SCMouseMove({mbLeft, 0, 300, 60});
        EXPECT_FALSE(window.SC.ControlSurface.Image() == clean) << "the band";
        // A right press starts the zoom box at (200, 120), and the move with the right button held
        // drags it to 120 by 100 pixels.
        window.SCMouseDown({mbRight, 0, 200, 120});
        window.SCMouseMove({mbLeft, ssRight, 320, 220});
        QApplication::processEvents();
        const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Saving an image does not create its folder, so the folder is made first.
        QDir().mkpath(KS_ARTIFACTS_DIR);
        ASSERT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/document-window-bands.png"));
        window.SCMouseMove({mbLeft, ssRight, 210, 120}); // the box goes again
        window.SCMouseUp({mbRight, 0, 210, 120});
    }
    TMDIChild::CommandsFactory = nullptr;
}

} // namespace
