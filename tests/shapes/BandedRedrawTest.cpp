// A full redraw drawn in horizontal bands on several threads leaves the back buffer exactly as
// one thread draws it: a drawing of every kind, fill and text case, whose shapes straddle the
// bands' edges, compared pixel for pixel over several band counts and redraws. Esc stops a
// redraw while it waits for bands that do not draw, and what the wait's poll draws meanwhile
// leaves the bands' blocks alone.
#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "engine/Polygon.h"
#include "platform/BandedCanvas.h"
#include "platform/Cp932.h"
#include "platform/RasterCanvas.h"
#include "support/BandGate.h"
#include "support/CanvasFixtures.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedEscPoller.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kZoom = 4; // world = pixels / 4, so that text kinds are read as they are drawn

std::string Sjis(const char* utf8) {
    return QStringToCp932(QString::fromUtf8(utf8));
}

// Every kind drawn on a pixel view: polygons of the eight fill kinds, translucent and textured;
// lines of every line type; arcs, circles and tilted ellipses; texts upright, turned, vertical,
// bold, italic, underlined and in a second face; pictures; points; the paper frame.
struct TMixedDrawing : TPixelCanvasBase {
    TPictureFolder folder;

    TMixedDrawing() : TPixelCanvasBase(kWidth, kHeight) {
        ZoomPixelView(sc, kZoom);
        sc.Real = true;
        sc.Waku = true;
        sc.DocumentSettings().DocumentFolder = folder.Path();
        const std::string texture =
            folder.Jpeg("tile.jpg", TwoColourBitmap(8, 8, 0x00FF00, 0xFF0000));
        folder.Bmp("picture.bmp", TwoColourBitmap(40, 30, 0x0000FF, 0xFFFF00));
        const float w = kWidth / kZoom, h = kHeight / kZoom;
        for (int i = 0; i < 24; ++i) {
            const float x = float(i % 6) * w / 6 + 2, y = float(i / 6) * h / 4 + 3;
            const std::vector<PolyPoint> cells = {
                {x, y, 0}, {x + w / 5, y + 4, 0}, {x + w / 7, y + h / 3.5f, 0}, {x - 3, y + 20, 0}};
            EXPECT_EQ(sc.AddPolygon(cells, 4, 1 + i % 7, 1 + i % 9, 2 + i % 11, i % 8, 0, 1, 1,
                                    i % 6 == 5 ? texture : "", 6, 6, float(i * 15)),
                      0);
            if (i % 5 == 2) sc.CurrentPolygon->BAlpha = 40 + 30 * (i % 4);
        }
        for (int i = 0; i < 60; ++i) {
            const float a = float(i) * 0.37f;
            EXPECT_EQ(sc.AddLine(1 + i % 15, 1 + i % 9, w / 2 + 90 * std::cos(a),
                                 h / 2 + 70 * std::sin(a), w / 2 - 80 * std::cos(a * 1.3f),
                                 h / 2 - 60 * std::sin(a * 0.7f), 0, 1, 1),
                      0);
        }
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(sc.AddArc(2 + i % 13, 1 + i % 9, 10 + float(i) * 13, 20 + float(i % 5) * 22,
                                8 + float(i) * 3, float(i * 25), i % 3 ? float(i * 25 + 200) : 0,
                                i % 4 ? 1 : 0.4f, float(i * 17), 0, 1, 1),
                      0);
        const std::string bodies[] = {Sjis("洋室 12.4㎡"), Sjis("和室(8.0帖)"), "CH=2400", "1820",
                                      Sjis("玄関"),        "<B>Bold</B>"};
        const std::string mincho = Sjis("ＭＳ 明朝");
        for (int i = 0; i < 36; ++i) {
            const float angle = i % 6 == 1 ? 90 : i % 6 == 2 ? 270 : i % 6 == 3 ? 33.5f : 0;
            EXPECT_EQ(sc.AddText(bodies[i % 6], i % 9, "", i % 7 == 4 ? 1 : 0,
                                 i % 4 == 3 ? mincho : "", 1, 1, 0, i % 5 == 1, i % 8 == 2,
                                 i % 10 == 3, 0, 1 + i % 10, 1 + i % 12, angle, 3, 4, 0.5f,
                                 float(i % 6) * w / 6 + 5, float(i / 6) * h / 6 + 6),
                      0);
        }
        EXPECT_EQ(sc.AddImage("./picture.bmp", 0, w * 0.6f, h * 0.2f, w * 0.8f, h * 0.55f, 0, 1, 1),
                  0);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(sc.AddPoint(1 + i % 14, 0, float(i) * w / 20, h / 2 + float(i % 3) * 9, 1, 1),
                      0);
    }

    QImage Drawn(int bands) {
        SetRedrawBands(sc, bands);
        EXPECT_EQ(sc.Redraw(true, true), 0);
        return sc.BackBuffer.Image().copy();
    }
};

// The first pixel where two pictures differ, as text, or empty when they are equal.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(a.pixel(x, y)) + " against " +
                       std::to_string(b.pixel(x, y));
    return {};
}

TEST(BandedRedraw, BandsDrawThePixelsOneThreadDraws) {
    TMixedDrawing drawing;
    const QImage one = drawing.Drawn(1);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    one.save(QStringLiteral(KS_ARTIFACTS_DIR "/banded-redraw-mixed.png"));
    // The same drawing in bands; each count twice, the second time from the glyphs and fonts its
    // bands kept.
    struct TCase {
        const char* Name;
        int Bands;
    } const cases[] = {
        {"two bands", 2},
        {"three bands", 3},
        {"seven bands", 7},
        {"eight bands", 8},
        {"twenty rows a band", kHeight / 20},
        {"two bands again", 2},
        {"one thread again", 1},
    };
    for (const TCase& k : cases) {
        for (int pass = 0; pass < 2; ++pass) {
            const QImage banded = drawing.Drawn(k.Bands);
            EXPECT_EQ(FirstDifference(one, banded), "") << k.Name << ", pass " << pass;
        }
    }
}

TEST(BandedRedraw, BandsFollowTheBitmapAndTheCores) {
    struct TCase {
        const char* Name;
        int Width, Height;
        bool Banded;
    } const cases[] = {
        {"a small bitmap stays on one thread", 200, 150, false},
        {"a thin bitmap stays on one thread", 4000, 60, false},
        {"a screen-sized bitmap", 1600, 1000, true},
    };
    const bool cores = std::thread::hardware_concurrency() > 1;
    for (const TCase& k : cases) {
        const int bands = TBandedCanvas::BandsFor(k.Width, k.Height);
        EXPECT_GE(bands, 1) << k.Name;
        EXPECT_LE(bands, 8) << k.Name;
        EXPECT_LE(bands * 64, std::max(64, k.Height)) << k.Name;
        EXPECT_EQ(bands > 1, k.Banded && cores) << k.Name;
    }
}

// Polygons filled translucent, each kept as one deferred paint.
void AddTranslucentPolygons(TScaleCanvas& sc, int count) {
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 80) * 8, y = float(i / 80 % 60) * 8;
        const std::vector<PolyPoint> cells = {
            {x, y, 0}, {x + 6, y, 0}, {x + 6, y + 6, 0}, {x, y + 6, 0}};
        ASSERT_EQ(sc.AddPolygon(cells, 4, 1, 1, 2 + i % 5, 0, 0, 1, 1, "", 0, 0, 0), 0);
        sc.CurrentPolygon->BAlpha = 100;
        sc.CurrentPolygon->PartFlags = kPartPolygonFlag;
    }
}

// Esc, pressed once the passes have polled for every shape, is answered when both bands are held
// at the gate.
class TEscWhileHeld : public TScriptedEscPoller {
  public:
    TEscWhileHeld(const TBandGate& gate, int escAfter)
        : TScriptedEscPoller(escAfter), gate_(gate) {}
    bool EscPressed() override {
        return TScriptedEscPoller::EscPressed() &&
               gate_.WaitFor([](const std::vector<std::string>& came) { return came.size() >= 2; });
    }

  private:
    const TBandGate& gate_;
};

// The bands held at a gate: Esc is heard while the redraw waits for them, at its end or for a
// block they have yet to draw, and the redraw ends stopped with the bands still held, their rows
// blank. They then draw into pixels the back buffer has given up (it is resized before they go
// on), and the next redraw draws the whole picture.
TEST(BandedRedraw, EscStopsTheWaitForHeldBands) {
    // The polygons are translucent, each kept as one deferred paint, and drawn in the second
    // polygon pass: the first polls for each of them too, so that the keeping of the 17th block
    // (whose slot the held bands keep) comes a few polls before the passes' last.
    struct TCase {
        const char* Name;
        int Polygons;
    } const cases[] = {
        {"the end waits for the bands", 10},
        {"a block waits for the bands to draw its slot", 16 * 256 + 10},
    };
    for (const TCase& k : cases) {
        TPixelCanvasBase drawing(kWidth, kHeight);
        TScaleCanvas& sc = drawing.sc;
        AddTranslucentPolygons(sc, k.Polygons);
        TScriptedEscPoller esc;
        SetRedrawBands(sc, 1);
        ASSERT_EQ(sc.Redraw(true, true), 0) << k.Name;
        const int passPolls = esc.Polls();
        const QImage whole = sc.BackBuffer.Image().copy();

        SetRedrawBands(sc, 2);
        {
            TBandGate gate;
            TEscWhileHeld held(gate, passPolls);
            EXPECT_EQ(sc.Redraw(true, true), -1) << k.Name;
            EXPECT_TRUE(sc.ESC) << k.Name;
            EXPECT_EQ(gate.Arrived().size(), 2u) << k.Name << ": both bands held, once";
            EXPECT_FALSE(gate.HeldTooLong()) << k.Name << ": the redraw did not wait for them";
            const TColor background = sc.Palette[0];
            for (int y = 0; y < kHeight; y += 7)
                ASSERT_EQ(sc.BackBuffer.Pixel(y % kWidth, y), background)
                    << k.Name << ": the held bands' rows are blank, row " << y;
            sc.BackBuffer.SetSize(kWidth / 2, kHeight / 2);
            sc.BackBuffer.SetSize(kWidth, kHeight);
            gate.Open();
        }
        esc.EscAfter(-1);
        EXPECT_EQ(sc.Redraw(true, true), 0) << k.Name;
        EXPECT_EQ(FirstDifference(whole, sc.BackBuffer.Image()), "") << k.Name;
    }
}

// A gate the bands meet within a block, at a deferred paint of the block.
class TPaintGate : public TThreadGate {
  public:
    std::function<void(TDrawCanvas&)> Paint() const {
        return [pass = Pass()](TDrawCanvas&) { pass("paint"); };
    }
};

// The Esc poll of a wait for the bands pumps the events, and a handler it runs may draw on the
// canvas the bands draw. The bands are held within their first block, at its first command, while
// the poll of the first wait draws more than the block holds: what it draws goes to the bands
// after all they were handed (the left half of each stripe over the stripe), whichever wait
// polled: the one at the end, or the wait between shapes of a full block for the slot the held
// bands keep.
TEST(BandedRedraw, WhatAPollDrawsComesAfterTheBlocksHanded) {
    constexpr int kStripes = 50, kDrawnByPoll = 8 * kStripes;
    constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
    struct TCase {
        const char* Name;
        int FillerPaints; // after the stripes, then a pause between shapes
    } const cases[] = {
        {"the end waits for the bands", 0},
        {"a full block waits for the slot the held bands keep", 16 * 256},
    };
    auto stripe = [](int i, int right) {
        return TRect{0, kHeight * i / kStripes, right, kHeight * (i + 1) / kStripes};
    };
    for (const TCase& k : cases) {
        TBitmap bitmap(kWidth, kHeight);
        TRasterCanvas direct(bitmap);
        direct.Brush = {bsSolid, kWhite};
        direct.FillRect({0, 0, kWidth, kHeight});
        TBandedCanvas banded(bitmap, direct);
        TPaintGate gate;
        int polls = 0;
        const auto drawWhileHeld = [&] {
            if (polls++ > 0) return false;
            gate.WaitFor([](const std::vector<std::string>& came) { return came.size() >= 2; });
            banded.Brush = {bsSolid, kBlue};
            for (int i = 0; i < kDrawnByPoll; ++i)
                banded.FillRect(stripe(i % kStripes, kWidth / 2));
            gate.Open();
            return false;
        };
        banded.Begin(2, {drawWhileHeld, kWhite});
        banded.PaintLater(gate.Paint());
        banded.Brush = {bsSolid, kRed};
        for (int i = 0; i < kStripes; ++i)
            banded.FillRect(stripe(i, kWidth));
        for (int i = 0; i < k.FillerPaints; ++i)
            banded.PaintLater([](TDrawCanvas&) {});
        banded.WaitBetweenShapes();
        EXPECT_EQ(polls > 0, k.FillerPaints > 0) << k.Name << ": the pause between shapes waited";
        banded.Finish();
        EXPECT_GT(polls, 0) << k.Name << ": a wait polled";
        EXPECT_FALSE(gate.HeldTooLong()) << k.Name;
        for (int i = 0; i < kStripes; ++i) {
            const int y = kHeight * i / kStripes;
            EXPECT_EQ(bitmap.Pixel(kWidth / 4, y), kBlue) << k.Name << ", stripe " << i;
            EXPECT_EQ(bitmap.Pixel(kWidth * 3 / 4, y), kRed) << k.Name << ", stripe " << i;
        }
    }
}

// Deletes every polygon at a poll of a wait for the bands (the first beyond the polls of the
// passes drawn on one thread), once the bands are held, and lets them go on.
class TDeletingPoll : public TScriptedEscPoller {
  public:
    TDeletingPoll(TScaleCanvas& sc, TBandGate& gate, int passPolls)
        : sc_(sc), gate_(gate), passPolls_(passPolls) {}
    bool EscPressed() override {
        if (TScriptedEscPoller::EscPressed() || Polls() <= passPolls_ || gate_.Arrived().empty())
            return false;
        for (int i = 0; i < sc_.Polygons.Count(); ++i)
            sc_.Polygons.Delete(i);
        sc_.Polygons.Pack();
        gate_.Open();
        return false;
    }

  private:
    TScaleCanvas& sc_;
    TBandGate& gate_;
    int passPolls_;
};

// A handler that the Esc poll of a redraw runs (the poll pumps the events) may change the
// drawing's lists. The bands are held while the passes keep more blocks than the bands have
// slots, and a poll of a wait for the bands deletes every polygon. No shape is being drawn while
// a wait polls, and the passes read the lists again after each poll: the redraw ends as the lists
// are, and the next one draws the emptied drawing as one thread draws it.
TEST(BandedRedraw, APollThatDeletesTheShapesLeavesTheRedrawSound) {
    TPixelCanvasBase drawing(kWidth, kHeight);
    TScaleCanvas& sc = drawing.sc;
    AddTranslucentPolygons(sc, 16 * 256 + 10); // more than the bands' 16 slots of 256 paints
    TScriptedEscPoller count;
    SetRedrawBands(sc, 1);
    ASSERT_EQ(sc.Redraw(true, true), 0);
    const int passPolls = count.Polls();

    SetRedrawBands(sc, 2);
    {
        TBandGate gate;
        TDeletingPoll poll(sc, gate, passPolls);
        EXPECT_EQ(sc.Redraw(true, true), 0);
        EXPECT_EQ(sc.Polygons.Count(), 0) << "a wait polled after the passes' own polls";
        EXPECT_FALSE(gate.HeldTooLong());
    }
    EXPECT_EQ(sc.Redraw(true, true), 0);
    const QImage banded = sc.BackBuffer.Image().copy();
    SetRedrawBands(sc, 1);
    ASSERT_EQ(sc.Redraw(true, true), 0);
    EXPECT_EQ(FirstDifference(sc.BackBuffer.Image(), banded), "");
}

} // namespace
