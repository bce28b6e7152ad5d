// The rulers: the spacing chosen from the view's height, the labels, and the painted ticks.
#include "document/Rulers.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

TEST(RulersTest, SpacingFollowsTheViewHeight) {
    struct Case {
        const char* name;
        double height;
        double major, minor;
    };
    const Case cases[] = {
        {"A3 height", 297, 100, 10},
        {"50 mm", 50, 10, 1},
        {"narrower than 10 mm", 5, 10, 1},
        {"just under a thousand", 999.9, 100, 10},
        {"a thousand", 1000, 1000, 100},
        {"negative height (y up)", -297, 100, 10},
        {"no height", 0, 10, 1},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 10, 1},
    };
    for (const Case& c : cases) {
        const TRulerSpacing spacing = RulerSpacing(c.height);
        EXPECT_EQ(spacing.Major, c.major) << c.name;
        EXPECT_EQ(spacing.Minor, c.minor) << c.name;
    }
}

TEST(RulersTest, LabelsAndTheirRoom) {
    EXPECT_EQ(RulerLabel(150, true), "15");
    EXPECT_EQ(RulerLabel(150, false), "150");
    EXPECT_EQ(RulerLabel(-20, false), "-20");
    // Major ticks 30 pixels apart leave 15 pixels; a three-digit label needs at least that.
    EXPECT_EQ(RulerLabelLimit(10, -3.0), 15);
    EXPECT_GE(RulerLabelWidth("100"), RulerLabelLimit(10, -3.0));
    EXPECT_LT(RulerLabelWidth("10"), RulerLabelLimit(10, -3.0));
}

class RulerPaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sc.NewDocument();
        sc.SetControlSize(600, 400);
        sc.View().ResetView();
    }
    // Ink pixels in a box of the bitmap.
    static int Ink(const TBitmap& bitmap, TColor ink, int x1, int y1, int x2, int y2) {
        int count = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                count += bitmap.Pixel(x, y) == ink;
        return count;
    }
    int PixelX(double x) const {
        float sx = float(x), sy = float(sc.View().Wy1);
        sc.View().WorldToScreen(sx, sy);
        return int(std::floor(sx + 0.5));
    }
    int PixelY(double y) const {
        float sx = float(sc.View().Wx1), sy = float(y);
        sc.View().WorldToScreen(sx, sy);
        return int(std::floor(sy + 0.5));
    }
    TScaleCanvas sc;
};

TEST_F(RulerPaintTest, TicksAndLabelsOfBothRulers) {
    sc.View().SetViewWindow(-3, -3, 423, 300);
    const TColor ground = sc.Palette[0], ink = RulerInk(ground);
    TBitmap top(600, 20), left(20, 400);
    PaintTopRuler(sc, top, false);
    PaintLeftRuler(sc, left, false);

    const int x100 = PixelX(100);
    EXPECT_EQ(top.Pixel(x100, 5), ink) << "major tick";
    EXPECT_EQ(top.Pixel(PixelX(150), 15), ink) << "half tick";
    EXPECT_EQ(top.Pixel(PixelX(150), 5), ground);
    EXPECT_EQ(top.Pixel(PixelX(110), 18), ink) << "minor tick";
    EXPECT_EQ(top.Pixel(PixelX(110), 12), ground);
    EXPECT_GT(Ink(top, ink, x100 + 2, 1, x100 + 20, 12), 5) << "label 100";
    EXPECT_EQ(top.Pixel(300, 0), 0u) << "black edge along the top";

    EXPECT_EQ(left.Pixel(5, PixelY(100)), ink) << "major tick";
    EXPECT_EQ(left.Pixel(15, PixelY(150)), ink) << "half tick";
    EXPECT_EQ(left.Pixel(5, PixelY(150)), ground);
    EXPECT_EQ(left.Pixel(18, PixelY(110)), ink) << "minor tick";
    EXPECT_EQ(left.Pixel(0, 200), 0u) << "black edge along the left";
}

TEST_F(RulerPaintTest, LabelsThatDoNotFitAreLeftOut) {
    // 990 mm high over 400 pixels: major ticks every 100 mm, 40 pixels apart, so labels must
    // be narrower than 20 pixels: "200" (15) is drawn, "1000" (20) is not.
    sc.View().SetViewWindow(0, 0, 1500, 990);
    const TColor ink = RulerInk(sc.Palette[0]);
    TBitmap top(600, 20);
    PaintTopRuler(sc, top, false);
    const int x200 = PixelX(200), x1000 = PixelX(1000);
    EXPECT_GT(Ink(top, ink, x200 + 2, 1, x200 + 16, 12), 3) << "200 drawn";
    EXPECT_EQ(Ink(top, ink, x1000 + 2, 1, x1000 + 18, 12), 0) << "1000 left out";
}

TEST_F(RulerPaintTest, CentimetreLabels) {
    sc.View().SetViewWindow(-3, -3, 423, 300);
    TBitmap mm(600, 20), cm(600, 20);
    PaintTopRuler(sc, mm, false);
    PaintTopRuler(sc, cm, true);
    const TColor ink = RulerInk(sc.Palette[0]);
    const int x100 = PixelX(100);
    // "10" is narrower than "100": fewer ink pixels after the tick.
    EXPECT_LT(Ink(cm, ink, x100 + 2, 1, x100 + 20, 12), Ink(mm, ink, x100 + 2, 1, x100 + 20, 12));
}

// The left ruler's labels are the top ruler's labels turned a quarter counter-clockwise, read
// from the bottom up: the same glyphs, neither squeezed nor cut, as far from their tick and
// from the ruler's edge as the top ruler's are.
TEST_F(RulerPaintTest, LeftLabelsAreTheTopLabelsTurned) {
    sc.View().SetViewWindow(-3, -3, 423, 300);
    const TColor ink = RulerInk(sc.Palette[0]);
    TBitmap top(600, 20), left(20, 400);
    PaintTopRuler(sc, top, false);
    PaintLeftRuler(sc, left, false);
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(left.Image().save(QString(KS_ARTIFACTS_DIR) + "/ruler-left.png"));
    EXPECT_TRUE(top.Image().save(QString(KS_ARTIFACTS_DIR) + "/ruler-top.png"));
    // A label in its own frame: along its reading from the tick (0 is the tick) and across
    // from the ruler's outer edge (0 is the edge).
    struct TLabel {
        std::vector<std::pair<int, int>> Ink; // (along, across)
        int AlongFirst = 1 << 20, AlongLast = -1, AcrossFirst = 1 << 20, AcrossLast = -1;
        void Add(int along, int across) {
            Ink.push_back({along, across});
            AlongFirst = std::min(AlongFirst, along);
            AlongLast = std::max(AlongLast, along);
            AcrossFirst = std::min(AcrossFirst, across);
            AcrossLast = std::max(AcrossLast, across);
        }
    };
    for (const double at : {100.0, 200.0}) {
        SCOPED_TRACE(at);
        const int px = PixelX(at), py = PixelY(at);
        TLabel upright, turned;
        for (int along = 1; along < 18; ++along)
            for (int across = 1; across < 12; ++across) {
                if (top.Pixel(px + along, across) == ink) upright.Add(along, across);
                if (left.Pixel(across, py - along) == ink) turned.Add(along, across);
            }
        ASSERT_GT(upright.Ink.size(), 10u);
        EXPECT_EQ(turned.AlongFirst, upright.AlongFirst) << "the gap after the tick";
        EXPECT_EQ(turned.AcrossFirst, upright.AcrossFirst) << "the gap to the edge";
        EXPECT_EQ(turned.AlongLast - turned.AlongFirst, upright.AlongLast - upright.AlongFirst)
            << "the label's length";
        EXPECT_EQ(turned.AcrossLast - turned.AcrossFirst, upright.AcrossLast - upright.AcrossFirst)
            << "the glyphs' height";
        int differing = 0;
        for (const auto& p : upright.Ink)
            differing += std::find(turned.Ink.begin(), turned.Ink.end(), p) == turned.Ink.end();
        for (const auto& p : turned.Ink)
            differing += std::find(upright.Ink.begin(), upright.Ink.end(), p) == upright.Ink.end();
        EXPECT_LE(differing, int(upright.Ink.size()) / 8)
            << upright.Ink.size() << " pixels upright, " << turned.Ink.size() << " turned";
    }
}

TEST_F(RulerPaintTest, FarOffViewsEndTheirTickRuns) {
    sc.View().SetViewWindow(1e30, 1e30, 1e30 + 1e10, 1e30 + 1e10);
    TBitmap top(600, 20), left(20, 400);
    PaintTopRuler(sc, top, true);
    PaintLeftRuler(sc, left, true);
    EXPECT_EQ(top.Pixel(300, 0), 0u);
}

} // namespace
