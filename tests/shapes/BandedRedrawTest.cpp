// A full redraw drawn in horizontal bands on several threads leaves the back buffer exactly as
// one thread draws it: a drawing of every kind, fill and text case, whose shapes straddle the
// bands' edges, compared pixel for pixel over several band counts and redraws. Esc stops a
// redraw while it waits for bands that do not draw.
#include "engine/BandedRedraw.h"
#include "engine/DocumentSettings.h"
#include "engine/Polygon.h"
#include "platform/BandedCanvas.h"
#include "platform/Cp932.h"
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
        for (int i = 0; i < k.Polygons; ++i) {
            const float x = float(i % 80) * 8, y = float(i / 80 % 60) * 8;
            const std::vector<PolyPoint> cells = {
                {x, y, 0}, {x + 6, y, 0}, {x + 6, y + 6, 0}, {x, y + 6, 0}};
            ASSERT_EQ(sc.AddPolygon(cells, 4, 1, 1, 2 + i % 5, 0, 0, 1, 1, "", 0, 0, 0), 0);
            sc.CurrentPolygon->BAlpha = 100;
            sc.CurrentPolygon->PartFlags = kPartPolygonFlag;
        }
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

} // namespace
