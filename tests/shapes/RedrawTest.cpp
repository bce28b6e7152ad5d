// The redraw pipeline: pass order and Esc aborts, the paper frame and the grid, the one-layer
// and thumbnail renders, and what a redraw does when an exception stops it.
#include "engine/ScaleCanvas.h"

#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "engine/LineStyleState.h"
#include "engine/ViewState.h"
#include "support/CanvasFixtures.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedQuestions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

constexpr TByte kHatchFlag = 0x20;

// Throws from inside a pass: the passes poll Esc before every shape.
class TThrowingEscPoller : public TEscPoller {
  public:
    explicit TThrowingEscPoller(std::function<void()> thrower)
        : thrower_(std::move(thrower)), installer_(*this) {}
    bool EscPressed() override {
        thrower_();
        return false;
    }

  private:
    std::function<void()> thrower_;
    TEscPollerInstaller installer_;
};

// Runs the hook at every poll, as the program's poll pumps the events; Esc is never pressed.
class THookEscPoller : public TEscPoller {
  public:
    explicit THookEscPoller(std::function<void()> hook)
        : hook_(std::move(hook)), installer_(*this) {}
    bool EscPressed() override {
        hook_();
        return false;
    }

  private:
    std::function<void()> hook_;
    TEscPollerInstaller installer_;
};

// A 420 x 297 control showing the A3 paper at magnification 1: one pixel per millimetre, the
// world point (x, y) on pixel (x, 297 - y).
class RedrawTest : public TA3PaperTest {
  protected:
    // A horizontal line at height y from x = 100 to 300.
    TALine* AddLineAt(float y, int color, bool hatch = false, int layer = 0, int visible = 1) {
        sc.AddLine(color, 1, 100, y, 300, y, layer, visible, 1);
        if (hatch) sc.CurrentLine->Flags |= kHatchFlag;
        return sc.CurrentLine;
    }

    // True when a pixel within one pixel of the world point holds the colour.
    bool Shows(const TBitmap& bitmap, float x, float y, TColor color) const {
        sc.View().WorldToScreen(x, y);
        const int px = int(std::floor(x + 0.5f)), py = int(std::floor(y + 0.5f));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (bitmap.Pixel(px + dx, py + dy) == color) return true;
        return false;
    }
    bool ShowsLine(const TBitmap& bitmap, float y, int color) const {
        return Shows(bitmap, 200, y, sc.Palette[color]);
    }

    static int CountColor(const TBitmap& bitmap, TColor color) {
        int n = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                n += bitmap.Pixel(x, y) == color;
        return n;
    }
};

TEST_F(RedrawTest, RebuildDrawsEveryPassFrameAndGridAndPresents) {
    AddLineAt(100, 3);
    AddLineAt(150, 4, true);
    sc.Waku = true;
    sc.View().Grid = true;
    sc.View().Grid_dx = sc.View().Grid_dy = 10;
    const int requests = sc.RepaintRequests;

    EXPECT_EQ(sc.Redraw(true, true), 0);
    EXPECT_EQ(sc.Busy, 0);
    EXPECT_GT(sc.RepaintRequests, requests);
    for (const TBitmap* b : {&sc.BackBuffer, &sc.ControlSurface}) {
        EXPECT_TRUE(ShowsLine(*b, 100, 3));
        EXPECT_TRUE(ShowsLine(*b, 150, 4));
        EXPECT_GT(CountColor(*b, 0xFFFFFF - sc.Palette[0]), 0) << "grid";
    }
    // The frame's pen gives its colour and line type back.
    EXPECT_EQ(sc.LinePattern().LineStyle, 1) << "the grid leaves line type 1";
}

TEST_F(RedrawTest, EscInTheLinePassKeepsThePartialPictureOffTheControl) {
    // Hatch lines are drawn before the other lines, whatever the list order.
    AddLineAt(100, 3);       // A
    AddLineAt(200, 4, true); // H, a hatch line
    AddLineAt(250, 5);       // B
    sc.View().Grid = true;
    sc.View().Grid_dx = sc.View().Grid_dy = 10;
    sc.Waku = true;
    ASSERT_EQ(sc.Redraw(true, true), 0);
    ASSERT_TRUE(ShowsLine(sc.ControlSurface, 250, 5));

    // Each pass polls before every record: three polls for the hatch pass; the line pass then
    // draws A, passes H over and is stopped before B.
    TScriptedEscPoller esc(3 + 2);
    EXPECT_EQ(sc.Redraw(true, true), -1);
    EXPECT_TRUE(sc.ESC);
    EXPECT_EQ(sc.Busy, 0);
    EXPECT_TRUE(ShowsLine(sc.BackBuffer, 200, 4)) << "hatch pass done";
    EXPECT_TRUE(ShowsLine(sc.BackBuffer, 100, 3)) << "line drawn before Esc";
    EXPECT_FALSE(ShowsLine(sc.BackBuffer, 250, 5)) << "line after Esc";
    EXPECT_EQ(CountColor(sc.BackBuffer, 0xFFFFFF - sc.Palette[0]), 0) << "no grid";
    EXPECT_FALSE(Shows(sc.BackBuffer, 0, 150, sc.Palette[15])) << "no frame";
    // The control still shows the previous picture ...
    EXPECT_TRUE(ShowsLine(sc.ControlSurface, 250, 5));

    // ... until the partial one is presented.
    esc.EscAfter(-1);
    EXPECT_EQ(sc.Redraw(false, true), 0);
    EXPECT_FALSE(sc.ESC);
    EXPECT_FALSE(ShowsLine(sc.ControlSurface, 250, 5));
    EXPECT_TRUE(ShowsLine(sc.ControlSurface, 100, 3));
}

TEST_F(RedrawTest, EscIsNotPolledWithoutEscOk) {
    AddLineAt(100, 3);
    AddLineAt(150, 4);
    sc.ESCOK = false;
    TScriptedEscPoller esc(0);
    EXPECT_EQ(sc.Redraw(true, true), 0);
    EXPECT_EQ(esc.Polls(), 0);
    EXPECT_TRUE(ShowsLine(sc.ControlSurface, 150, 4));
}

TEST_F(RedrawTest, PaperFrameFollowsWaku) {
    sc.View().SetViewWindow(-20, -20, 440, 317); // the whole paper with a margin
    for (bool waku : {false, true}) {
        sc.Waku = waku;
        sc.DocumentSettings().CurrentColor = 3;
        sc.DocumentSettings().CurrentLineType = 2;
        ASSERT_EQ(sc.Redraw(true, true), 0);
        // Each side of the paper, at its middle.
        const float sides[][2] = {{0, 150}, {210, 297}, {420, 150}, {210, 0}};
        int shown = 0;
        for (const auto& p : sides) {
            // Line type 9 leaves gaps: look along a few millimetres of the side.
            bool found = false;
            for (int step = -4; step <= 4 && !found; ++step) {
                const bool vertical = p[1] == 150;
                found = Shows(sc.BackBuffer, p[0] + (vertical ? 0 : step),
                              p[1] + (vertical ? step : 0), sc.Palette[15]);
            }
            shown += found;
        }
        EXPECT_EQ(shown, waku ? 4 : 0) << "Waku " << waku;
        if (waku) {
            EXPECT_EQ(sc.LinePattern().LineStyle, 2) << "the pen returns to the current line type";
        }
    }
}

TEST_F(RedrawTest, GridNeedsTwoScreenPixelsBetweenDots) {
    // 10 mm at 96 dpi: 2.65 pixels at magnification 1, 1.32 at magnification 0.5.
    struct Case {
        const char* name;
        double worldHeight; // of the window on the 297-pixel control
        float step;
        bool drawn;
    } const cases[] = {
        {"magnification 1", 297, 10, true},
        {"magnification 0.5", 594, 10, false},
        {"step below 0.001 mm", 297, 0.0005f, false},
    };
    for (const Case& c : cases) {
        sc.View().SetViewWindow(0, 0, 420, c.worldHeight);
        sc.View().Grid = true;
        sc.View().Grid_dx = sc.View().Grid_dy = c.step;
        ASSERT_EQ(sc.Redraw(true, true), 0) << c.name;
        const int dots = CountColor(sc.BackBuffer, 0xFFFFFF - sc.Palette[0]);
        EXPECT_EQ(dots > 0, c.drawn) << c.name << ": " << dots << " dots";
        if (c.drawn) {
            EXPECT_TRUE(Shows(sc.BackBuffer, 50, 50, 0xFFFFFF - sc.Palette[0])) << c.name;
        }
    }
}

TEST_F(RedrawTest, GridFarFromTheOriginEnds) {
    // Steps too small to move a float this far out must not keep the grid spinning.
    sc.View().SetViewWindow(1e9, 1e9, 1e9 + 420, 1e9 + 297);
    sc.View().Grid = true;
    sc.View().Grid_dx = sc.View().Grid_dy = 10;
    EXPECT_EQ(sc.Redraw(true, true), 0);
}

TEST_F(RedrawTest, ZeroWidthControlKeepsAOnePixelBackBuffer) {
    sc.SetControlSize(0, 297);
    EXPECT_EQ(sc.Redraw(true, true), 0);
    EXPECT_EQ(sc.BackBuffer.Width(), 1);
    EXPECT_EQ(sc.BackBuffer.Height(), 297);
}

TEST_F(RedrawTest, RedrawWhileBusyIsDropped) {
    AddLineAt(100, 3);
    sc.Busy = 1;
    EXPECT_EQ(sc.Redraw(true, true), 0);
    EXPECT_EQ(sc.Busy, 1) << "the running render keeps the canvas";
    EXPECT_FALSE(ShowsLine(sc.BackBuffer, 100, 3));
}

// Renders asked for from inside a running redraw's Esc poll (the program's poll pumps the
// events), twice and after a resize of the control: each is dropped, and none frees or resizes
// the back buffer that the redraw's bands are filling, clears Busy or the Esc flag. Those who
// asked hear of the end once, when Busy is clear.
TEST_F(RedrawTest, RendersAskedForInsideARedrawAreDroppedAndTheEndIsTold) {
    const struct {
        const char* Name;
        std::function<int(TScaleCanvas&)> Render;
    } renders[] = {
        {"rebuild", [](TScaleCanvas& c) { return c.Redraw(true, true); }},
        {"present", [](TScaleCanvas& c) { return c.Redraw(false, true); }},
        {"area",
         [](TScaleCanvas& c) {
             return c.RedrawArea({0, 0, 100, 100}, true, true);
         }},
        {"layer", [](TScaleCanvas& c) { return c.RedrawLayer(0); }},
        {"thumbnail",
         [](TScaleCanvas& c) {
             TBitmap thumb(40, 40);
             return c.RenderToBitmap({0, 0, 40, 40}, thumb);
         }},
    };
    for (int i = 0; i < 200; ++i)
        AddLineAt(float(20 + i), 3 + i % 5);
    SetRedrawBands(sc, 4);
    for (const auto& render : renders) {
        SCOPED_TRACE(render.Name);
        sc.SetControlSize(420, 297);
        int polls = 0, ends = 0;
        sc.RenderEnded = [&] {
            ++ends;
            EXPECT_EQ(sc.Busy, 0);
        };
        {
            THookEscPoller hook([&] {
                if (++polls != 10 && polls != 20) return;
                sc.SetControlSize(polls == 10 ? 500 : 600, 350);
                EXPECT_EQ(render.Render(sc), 0);
                EXPECT_EQ(render.Render(sc), 0);
                EXPECT_EQ(sc.Busy, 1);
                EXPECT_EQ(sc.BackBuffer.Width(), 420);
                EXPECT_EQ(ends, 0);
            });
            sc.SetControlSize(420, 297);
            ASSERT_EQ(sc.Redraw(true, true), 0);
        }
        EXPECT_GT(polls, 20);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(sc.Busy, 0);
        EXPECT_TRUE(ShowsLine(sc.BackBuffer, 215, 3)) << "the redraw drew to its end";
    }
    sc.RenderEnded = nullptr;
}

TEST_F(RedrawTest, RedrawLayerShowsTheLayerAloneAndKeepsTheBackBuffer) {
    AddLineAt(100, 3, false, 5, 1);
    AddLineAt(150, 4, false, 5, 0); // hidden, shown all the same
    AddLineAt(200, 6, false, 7, 1); // another layer
    sc.Color = 0x102030;
    ASSERT_EQ(sc.Redraw(true, true), 0);

    EXPECT_EQ(sc.RedrawLayer(5), 0);
    EXPECT_EQ(sc.LayerBitmap, nullptr);
    EXPECT_EQ(sc.ControlSurface.Pixel(10, 10), 0x102030u);
    EXPECT_TRUE(Shows(sc.ControlSurface, 200, 100, sc.Palette[3]));
    EXPECT_TRUE(Shows(sc.ControlSurface, 200, 150, sc.Palette[4]));
    EXPECT_FALSE(Shows(sc.ControlSurface, 200, 200, sc.Palette[6]));
    EXPECT_FALSE(ShowsLine(sc.BackBuffer, 150, 4));

    EXPECT_EQ(sc.Redraw(false, true), 0);
    EXPECT_TRUE(ShowsLine(sc.ControlSurface, 200, 6));
    EXPECT_FALSE(ShowsLine(sc.ControlSurface, 150, 4));
}

TEST_F(RedrawTest, RedrawLayerStoppedByEscShowsNothing) {
    AddLineAt(100, 3, false, 5);
    ASSERT_EQ(sc.Redraw(true, true), 0);
    sc.ControlSurface.Fill(0x0A0B0C);
    TScriptedEscPoller esc(0);
    EXPECT_EQ(sc.RedrawLayer(5), -1);
    EXPECT_EQ(sc.LayerBitmap, nullptr);
    EXPECT_EQ(sc.Busy, 0);
    EXPECT_EQ(sc.ControlSurface.Pixel(200, 197), 0x0A0B0Cu);
}

TEST_F(RedrawTest, RenderToBitmapStretchesTheDrawingWithoutFrameOrGrid) {
    AddLineAt(150, 3);
    sc.Waku = true;
    sc.View().Grid = true;
    sc.View().Grid_dx = sc.View().Grid_dy = 10;
    TBitmap thumb(210, 150);
    thumb.Fill(0x0A0B0C);
    EXPECT_EQ(sc.RenderToBitmap(TRect{0, 0, 210, 150}, thumb), 0);
    EXPECT_EQ(sc.LayerBitmap, nullptr);
    EXPECT_EQ(CountColor(thumb, 0x0A0B0C), 0) << "the whole rect is covered";
    EXPECT_GT(CountColor(thumb, sc.Palette[3]), 50);
    EXPECT_EQ(CountColor(thumb, sc.Palette[15]), 0);
    EXPECT_EQ(CountColor(thumb, 0xFFFFFF - sc.Palette[0]), 0);
}

TEST_F(RedrawTest, ExceptionInAPassIsShownAndTheCanvasStaysUsable) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        std::vector<QString> shown;
    } const cases[] = {
        {"overflow", [] { throw std::overflow_error("overflow"); }, {QStringLiteral("例外エラー")}},
        {"other exception",
         [] { throw std::runtime_error("no memory left"); },
         {QStringLiteral("no memory left")}},
        {"anything else", [] { throw 42; }, {}},
    };
    AddLineAt(100, 3, false, 5);
    using Render = std::function<int()>;
    const std::pair<const char*, Render> renders[] = {
        {"Redraw", [&] { return sc.Redraw(true, true); }},
        {"RedrawLayer", [&] { return sc.RedrawLayer(5); }},
        {"RenderToBitmap",
         [&] {
             TBitmap b(10, 10);
             return sc.RenderToBitmap(TRect{0, 0, 10, 10}, b);
         }},
    };
    // A canvas that renders off the interface thread tells no one.
    for (const bool tells : {true, false}) {
        sc.TellsRenderErrors = tells;
        for (const Case& c : cases) {
            for (const auto& [renderName, render] : renders) {
                SCOPED_TRACE(tells ? "tells" : "tells no one");
                TScriptedQuestions questions;
                {
                    TThrowingEscPoller thrower(c.thrower);
                    EXPECT_EQ(render(), 1) << c.name << " in " << renderName;
                }
                EXPECT_EQ(questions.Texts(), tells ? c.shown : std::vector<QString>{})
                    << c.name << " in " << renderName;
                EXPECT_EQ(sc.Busy, 0) << c.name << " in " << renderName;
                EXPECT_EQ(sc.LayerBitmap, nullptr) << c.name << " in " << renderName;
                EXPECT_EQ(render(), 0) << c.name << ": usable after " << renderName;
            }
        }
    }
    ASSERT_EQ(sc.Redraw(true, true), 0);
    EXPECT_TRUE(ShowsLine(sc.ControlSurface, 100, 3));
}

} // namespace
