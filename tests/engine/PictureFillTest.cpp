// Picture fills: the texture inside the polygon and nowhere else, tiles repeating about the box
// centre, quarter turns, white left transparent, the clipped and the whole-box forms agreeing,
// pictures that cannot be painted, tiny tiles and huge boxes kept bounded, the translucent blend,
// and textured polygons painted by the canvas.
#include "engine/BMPP.h"
#include "engine/PictureFills.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include "platform/RasterCanvas.h"
#include "support/CanvasFixtures.h"
#include "support/HangGuard.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0);
constexpr TColor kGreen = RGBColor(0, 255, 0);
constexpr TColor kBlue = RGBColor(0, 0, 255);
constexpr TColor kYellow = RGBColor(255, 255, 0);
constexpr TColor kGrey = RGBColor(90, 90, 90);
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

// A picture of four quadrants: top-left, top-right, bottom-left, bottom-right.
TBitmap Quadrants(int side, TColor tl, TColor tr, TColor bl, TColor br) {
    TBitmap b(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            b.SetPixel(x, y, y < side / 2 ? (x < side / 2 ? tl : tr) : (x < side / 2 ? bl : br));
    return b;
}

std::vector<TPoint> SquarePoints(int left, int top, int right, int bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The four texture fills, called alike: the clip rectangle for the clipped forms is the box.
enum class TFill { FileInRect, CacheInRect, FileWholeBox, CacheWholeBox };

const char* FillName(TFill f) {
    switch (f) {
    case TFill::FileInRect:
        return "FillPolygonWithPictureInRect";
    case TFill::CacheInRect:
        return "FillPolygonFromImageList";
    case TFill::FileWholeBox:
        return "FillPolygonWithPicture";
    default:
        return "FillPolygonFromImageListInRect";
    }
}

constexpr TFill kAllFills[] = {TFill::FileInRect, TFill::CacheInRect, TFill::FileWholeBox,
                               TFill::CacheWholeBox};

// A grey target bitmap and a picture kept both as a ".bmp" file and as cell 0 of an image list
// of the picture's own size.
class PictureFillTest : public ::testing::Test {
  protected:
    TPictureFolder folder;
    TBitmap target{64, 64};
    TRasterCanvas canvas{target};
    std::string file;
    TImageList cells{1, 1};

    void SetUp() override {
        ASSERT_TRUE(folder.Dir.isValid());
        target.Fill(kGrey);
    }
    void UsePicture(const TBitmap& picture) {
        file = folder.Bmp("texture.bmp", picture);
        cells = TImageList(picture.Width(), picture.Height());
        cells.Add(picture);
    }
    void Fill(TFill kind, std::span<const TPoint> points, const TRect& clip, bool transparent,
              const TRect& tile, float angle, const TRect& box) {
        switch (kind) {
        case TFill::FileInRect:
            FillPolygonWithPictureInRect(canvas, points, clip, transparent, tile, file, angle, box);
            break;
        case TFill::CacheInRect:
            FillPolygonFromImageList(canvas, points, clip, transparent, tile, 0, cells, angle, box);
            break;
        case TFill::FileWholeBox:
            FillPolygonWithPicture(canvas, points, transparent, tile, file, angle, box);
            break;
        case TFill::CacheWholeBox:
            FillPolygonFromImageListInRect(canvas, points, clip, transparent, tile, 0, cells, angle,
                                           box);
            break;
        }
    }
    // The square polygon of the box (left, top, right, bottom), filled by kind.
    void FillSquare(TFill kind, const TRect& box, const TRect& tile, float angle,
                    bool transparent = false) {
        const auto points = SquarePoints(box.Left, box.Top, box.Right, box.Bottom);
        Fill(kind, points, box, transparent, tile, angle, box);
    }
};

struct TProbe {
    int X, Y;
    TColor Want;
};

TEST_F(PictureFillTest, TextureShowsInsideThePolygonOnly) {
    // A red | green picture on a tile the size of the box: the box shows it once, unchanged.
    UsePicture(TwoColourBitmap(8, 8, kRed, kGreen));
    const TProbe probes[] = {
        {10, 10, kRed}, {29, 30, kRed},  {30, 30, kGreen}, {49, 49, kGreen}, // inside
        {9, 30, kGrey}, {50, 30, kGrey}, {30, 9, kGrey},   {30, 50, kGrey},  // just outside
        {5, 5, kGrey},  {60, 60, kGrey},
    };
    for (TFill kind : kAllFills) {
        target.Fill(kGrey);
        FillSquare(kind, {10, 10, 50, 50}, {0, 0, 40, 40}, 0);
        for (const TProbe& p : probes)
            EXPECT_EQ(target.Pixel(p.X, p.Y), p.Want)
                << FillName(kind) << " at " << p.X << "," << p.Y;
    }
}

TEST_F(PictureFillTest, InsideIsTheAlternateRuleAndNotTheBox) {
    // A triangle: the texture follows its slanted side, and a bow tie's crossing halves both
    // count as inside while the box corners between them stay untouched.
    UsePicture(TwoColourBitmap(2, 2, kRed, kRed));
    struct Case {
        const char* name;
        std::vector<TPoint> points;
        std::vector<TProbe> probes;
    } const cases[] = {
        {"triangle", {{0, 0}, {40, 0}, {0, 40}}, {{5, 5, kRed}, {35, 35, kGrey}, {25, 25, kGrey}}},
        {"bow tie",
         {{0, 0}, {40, 40}, {40, 0}, {0, 40}},
         {{2, 20, kRed}, {38, 20, kRed}, {20, 2, kGrey}, {20, 38, kGrey}}},
    };
    for (const Case& k : cases) {
        for (TFill kind : kAllFills) {
            target.Fill(kGrey);
            Fill(kind, k.points, {0, 0, 40, 40}, false, {0, 0, 10, 10}, 0, {0, 0, 40, 40});
            for (const TProbe& p : k.probes)
                EXPECT_EQ(target.Pixel(p.X, p.Y), p.Want)
                    << k.name << ", " << FillName(kind) << " at " << p.X << "," << p.Y;
        }
    }
}

TEST_F(PictureFillTest, TilesRepeatAboutTheCentreOfTheBox) {
    UsePicture(TwoColourBitmap(8, 8, kRed, kGreen));
    struct Case {
        const char* name;
        TRect box, tile;
        std::vector<TProbe> probes;
    } const cases[] = {
        // Twice the tile's width: a whole tile in the middle, half a tile at each side.
        {"box of two tiles",
         {0, 10, 60, 40},
         {0, 0, 30, 30},
         {{0, 20, kGreen},
          {14, 20, kGreen},
          {15, 20, kRed},
          {29, 20, kRed},
          {30, 20, kGreen},
          {44, 20, kGreen},
          {45, 20, kRed},
          {59, 20, kRed}}},
        // Tiles of 10: the same colour every 10 pixels along x, and along y.
        {"small tiles",
         {0, 0, 60, 60},
         {0, 0, 10, 10},
         {{5, 3, kRed},
          {15, 13, kRed},
          {55, 53, kRed},
          {0, 7, kGreen},
          {20, 47, kGreen},
          {50, 57, kGreen}}},
    };
    for (const Case& k : cases) {
        for (TFill kind : kAllFills) {
            target.Fill(kGrey);
            FillSquare(kind, k.box, k.tile, 0);
            for (const TProbe& p : k.probes)
                EXPECT_EQ(target.Pixel(p.X, p.Y), p.Want)
                    << k.name << ", " << FillName(kind) << " at " << p.X << "," << p.Y;
        }
    }
}

// A light-blue picture crossed by thin navy diagonals, a quarter of its pixels navy, on tiles of
// half its size down to a single pixel: every fill shows the pattern's average colour, where
// samples taken pixel by pixel would land on the lines (or miss them) all alike.
TEST_F(PictureFillTest, PatternsShrunkFarKeepTheirAverageColour) {
    constexpr TColor kLightBlue = RGBColor(173, 216, 230), kNavy = RGBColor(0, 0, 128);
    TBitmap pattern(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pattern.SetPixel(x, y, (x + y) % 4 == 0 ? kNavy : kLightBlue);
    UsePicture(pattern);
    const double average[3] = {(3 * 173 + 0) / 4.0, (3 * 216 + 0) / 4.0, (3 * 230 + 128) / 4.0};
    const TRect box{0, 0, 64, 64};
    for (int side : {16, 8, 4, 1}) {
        for (TFill kind : kAllFills) {
            target.Fill(kGrey);
            FillSquare(kind, box, {0, 0, side, side}, 0);
            double seen[3] = {0, 0, 0};
            for (int y = 0; y < 63; ++y)
                for (int x = 0; x < 63; ++x) {
                    const TColor c = target.Pixel(x, y);
                    seen[0] += RedOf(c), seen[1] += GreenOf(c), seen[2] += BlueOf(c);
                }
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(seen[channel] / (63 * 63), average[channel], 8)
                    << "tile " << side << ", " << FillName(kind) << ", channel " << channel;
        }
    }
}

TEST_F(PictureFillTest, AnglesTurnThePatternAboutTheBoxCentre) {
    UsePicture(Quadrants(8, kRed, kGreen, kBlue, kYellow));
    // What shows in the box's top-left, top-right, bottom-left and bottom-right quadrants (y
    // down): each quarter turn carries every quadrant one place counter-clockwise.
    struct Case {
        float angle;
        TColor tl, tr, bl, br;
    } const cases[] = {
        {0, kRed, kGreen, kBlue, kYellow},
        {90, kGreen, kYellow, kRed, kBlue},
        {180, kYellow, kBlue, kGreen, kRed},
        {270, kBlue, kRed, kYellow, kGreen},
        {-90, kBlue, kRed, kYellow, kGreen},
        // A turn that is no number leaves the pattern as it is.
        {std::numeric_limits<float>::quiet_NaN(), kRed, kGreen, kBlue, kYellow},
        {std::numeric_limits<float>::infinity(), kRed, kGreen, kBlue, kYellow},
    };
    for (const Case& k : cases) {
        for (TFill kind : kAllFills) {
            target.Fill(kGrey);
            FillSquare(kind, {10, 10, 50, 50}, {0, 0, 40, 40}, k.angle);
            const TProbe probes[] = {
                {20, 20, k.tl}, {40, 20, k.tr}, {20, 40, k.bl}, {40, 40, k.br}};
            for (const TProbe& p : probes)
                EXPECT_EQ(target.Pixel(p.X, p.Y), p.Want)
                    << "angle " << k.angle << ", " << FillName(kind) << " at " << p.X << "," << p.Y;
        }
    }
}

TEST_F(PictureFillTest, TransparentLeavesPureWhiteUnpainted) {
    struct Case {
        const char* name;
        TColor left;
        bool transparent;
        TColor wantLeft;
    } const cases[] = {
        {"white, transparent", kWhite, true, kGrey},
        {"white, opaque", kWhite, false, kWhite},
        {"near white, transparent", RGBColor(0xFF, 0xFF, 0xFE), true, RGBColor(0xFF, 0xFF, 0xFE)},
    };
    for (const Case& k : cases) {
        UsePicture(TwoColourBitmap(8, 8, k.left, kRed));
        for (TFill kind : kAllFills) {
            target.Fill(kGrey);
            FillSquare(kind, {10, 10, 50, 50}, {0, 0, 40, 40}, 0, k.transparent);
            EXPECT_EQ(target.Pixel(20, 30), k.wantLeft) << k.name << ", " << FillName(kind);
            EXPECT_EQ(target.Pixel(40, 30), kRed) << k.name << ", " << FillName(kind);
        }
    }
}

TEST_F(PictureFillTest, ClippedFormShowsTheSamePatternAsTheWholeBox) {
    // A box of many tiles turned by 30 degrees, seen through a small clip far from its centre.
    UsePicture(Quadrants(8, kRed, kGreen, kBlue, kYellow));
    TBitmap whole(64, 64);
    const TRect box{-500, -400, 60, 60};
    const auto points = SquarePoints(box.Left, box.Top, box.Right, box.Bottom);
    const TRect clip{20, 24, 50, 44};
    {
        TRasterCanvas c(whole);
        whole.Fill(kGrey);
        FillPolygonWithPicture(c, points, false, {0, 0, 13, 9}, file, 30, box);
    }
    for (TFill kind : {TFill::FileInRect, TFill::CacheInRect}) {
        target.Fill(kGrey);
        Fill(kind, points, clip, false, {0, 0, 13, 9}, 30, box);
        int differing = 0, painted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inClip =
                    x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
                const TColor want = inClip ? whole.Pixel(x, y) : kGrey;
                differing += target.Pixel(x, y) != want;
                painted += target.Pixel(x, y) != kGrey;
            }
        EXPECT_EQ(differing, 0) << FillName(kind);
        EXPECT_EQ(painted, 30 * 20) << FillName(kind);
    }
}

TEST_F(PictureFillTest, PicturesThatCannotBePaintedLeaveTheTargetAlone) {
    UsePicture(TwoColourBitmap(8, 8, kRed, kGreen));
    struct Case {
        const char* name;
        std::string file; // for the file forms
        int cell;         // for the cache forms
        bool throws;
    } const cases[] = {
        {"missing file / cell past the end", folder.Path() + "none.bmp", 1, true},
        {"damaged file / negative cell", folder.Bytes("bad.bmp", "BMnot a bitmap"), -1, true},
        {"metafile without records", folder.Bytes("pic.emf", MetafileHeader(1000, 1000)), 7, true},
        {"other kind", folder.Bytes("pic.png", "png"), 99, false},
    };
    const auto points = SquarePoints(10, 10, 50, 50);
    const TRect box{10, 10, 50, 50}, tile{0, 0, 8, 8};
    for (const Case& k : cases) {
        target.Fill(kGrey);
        const TRect clipBefore{2, 3, 60, 61};
        canvas.SetClipRect(clipBefore);
        auto inRect = [&] {
            FillPolygonWithPictureInRect(canvas, points, box, false, tile, k.file, 0, box);
        };
        auto whole = [&] { FillPolygonWithPicture(canvas, points, false, tile, k.file, 0, box); };
        if (k.throws) {
            EXPECT_THROW(inRect(), EPictureError) << k.name;
            EXPECT_THROW(whole(), EPictureError) << k.name;
        } else {
            EXPECT_NO_THROW(inRect()) << k.name;
            EXPECT_NO_THROW(whole()) << k.name;
        }
        FillPolygonFromImageList(canvas, points, box, false, tile, k.cell, cells, 0, box);
        FillPolygonFromImageListInRect(canvas, points, box, false, tile, k.cell, cells, 0, box);
        int painted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                painted += target.Pixel(x, y) != kGrey;
        EXPECT_EQ(painted, 0) << k.name;
        EXPECT_EQ(canvas.ClipRect(), std::optional<TRect>(clipBefore)) << k.name;
    }
}

TEST_F(PictureFillTest, TinyTilesAndHugeBoxesStayBounded) {
    // A tile of 0 x 0 pixels paints as 1 x 1: a flat colour, the average of the red | green
    // picture. The box reaches a million pixels beyond a 400 x 400 target in every direction.
    UsePicture(TwoColourBitmap(8, 8, kRed, kGreen));
    TBitmap big(400, 400);
    TRasterCanvas c(big);
    const TRect box{-1000000, -1000000, 1000000, 1000000};
    const auto points = SquarePoints(box.Left, box.Top, box.Right, box.Bottom);
    // clang-format off
    struct Case {
        const char* name;
        TRect tile;
        float angle;
    } const cases[] = {
        {"0 x 0 tile", {0, 0, 0, 0}, 0},
        {"1 x 1 tile turned", {0, 0, 1, 1}, 33},
    };
    // clang-format on
    for (const Case& k : cases) {
        for (TFill kind : {TFill::FileWholeBox, TFill::CacheWholeBox}) {
            big.Fill(kGrey);
            {
                // Tile by tile, the fill would not end.
                const THangGuard guard(std::string(k.name) + ", " + FillName(kind));
                if (kind == TFill::FileWholeBox)
                    FillPolygonWithPicture(c, points, false, k.tile, file, k.angle, box);
                else
                    FillPolygonFromImageListInRect(c, points, box, false, k.tile, 0, cells, k.angle,
                                                   box);
            }
            const TColor flat = big.Pixel(0, 0);
            EXPECT_NEAR(RedOf(flat), 128, 2) << k.name << ", " << FillName(kind);
            EXPECT_NEAR(GreenOf(flat), 128, 2) << k.name << ", " << FillName(kind);
            EXPECT_EQ(BlueOf(flat), 0) << k.name << ", " << FillName(kind);
            int same = 0;
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 400; ++x)
                    same += big.Pixel(x, y) == flat;
            EXPECT_EQ(same, 400 * 400) << k.name << ", " << FillName(kind);
        }
    }
}

TEST_F(PictureFillTest, TranslucentFillBlendsInsideThePolygonOnly) {
    struct Case {
        const char* name;
        int alpha;
        TColor inside;
    } const cases[] = {
        {"half", 128, RGBColor(127, 127, 127)},
        {"full", 255, RGBColor(254, 254, 254)},
        {"beyond full counts as full", 300, RGBColor(254, 254, 254)},
        {"none", 0, kBlack},
        {"negative", -5, kBlack},
    };
    // A triangle in a rectangle: the corner outside the triangle stays black.
    const std::vector<TPoint> triangle{{0, 0}, {40, 0}, {0, 40}};
    for (const Case& k : cases) {
        target.Fill(kBlack);
        FillPolygonTranslucent(canvas, triangle, k.alpha, kWhite, {0, 0, 40, 40});
        EXPECT_EQ(target.Pixel(5, 5), k.inside) << k.name;
        EXPECT_EQ(target.Pixel(35, 35), kBlack) << k.name;
        EXPECT_EQ(target.Pixel(45, 5), kBlack) << k.name;
    }
}

// A target that is not a raster canvas, so the blend takes its general path through Pixel and
// SetPixel; everything else goes to the raster canvas inside.
class TGeneralTarget : public TDrawCanvas {
  public:
    explicit TGeneralTarget(TRasterCanvas& inner) : inner_(inner) {}
    void LineTo(int x, int y) override { inner_.LineTo(x, y); }
    void Polyline(std::span<const TPoint> points) override { inner_.Polyline(points); }
    void Polygon(std::span<const TPoint> points) override { inner_.Polygon(points); }
    void Rectangle(int l, int t, int r, int b) override { inner_.Rectangle(l, t, r, b); }
    void Ellipse(int l, int t, int r, int b) override { inner_.Ellipse(l, t, r, b); }
    void FillRect(const TRect& rect) override { inner_.FillRect(rect); }
    void FrameRect(const TRect& rect) override { inner_.FrameRect(rect); }
    void TextOut(int x, int y, const std::string& text) override { inner_.TextOut(x, y, text); }
    TColor Pixel(int x, int y) const override { return inner_.Pixel(x, y); }
    void SetPixel(int x, int y, TColor color) override { inner_.SetPixel(x, y, color); }
    void Draw(int x, int y, const TBitmap& source) override { inner_.Draw(x, y, source); }
    void StretchDraw(const TRect& rect, const TBitmap& source) override {
        inner_.StretchDraw(rect, source);
    }
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override {
        inner_.CopyRect(dest, source, sourceRect);
    }

  private:
    TRasterCanvas& inner_;
};

// The raster target blends straight on its rows; the general path reads, tints and writes pixel
// by pixel through a mask. Both must give the same pixels for any polygon, including crossed
// outlines, clip rectangles and vertices so far away that the mask holds them back.
TEST(TranslucentFill, RowBlendGivesThePixelsOfThePixelByPixelPath) {
    constexpr int kFar = 1 << 30;
    struct Case {
        const char* name;
        std::vector<TPoint> points;
        int alpha;
        TRect rect;
        std::optional<TRect> clip;
    } const cases[] = {
        {"crossed star", {{5, 5}, {60, 40}, {60, 5}, {5, 44}, {30, -3}}, 128, {0, 0, 64, 48}, {}},
        {"faint, clipped", {{-10, 3}, {70, 9}, {33, 60}}, 1, {0, 0, 64, 48}, TRect{7, 4, 50, 40}},
        {"full, rect cut", {{2, 2}, {61, 3}, {58, 45}, {4, 40}}, 255, {10, 5, 40, 30}, {}},
        {"beyond full", {{0, 0}, {63, 47}, {63, 0}, {0, 47}}, 300, {0, 0, 64, 48}, {}},
        {"far vertices",
         {{-kFar, 10}, {kFar, 20}, {30, kFar}, {31, -kFar}},
         77,
         {0, 0, 64, 48},
         {}},
        {"int extremes", {{INT_MIN, INT_MIN}, {INT_MAX, 0}, {0, INT_MAX}}, 200, {0, 0, 64, 48}, {}},
        {"flat", {{3, 9}, {50, 9}, {20, 9}}, 128, {0, 0, 64, 48}, {}},
    };
    std::mt19937 random(5);
    for (const Case& k : cases) {
        TBitmap row(64, 48), general(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                row.SetPixel(x, y, TColor(random() & 0xFFFFFF));
        general = row;
        general.Row(0); // its own pixels, not shared with row's
        TRasterCanvas rowCanvas(row), inner(general);
        TGeneralTarget generalCanvas(inner);
        if (k.clip) {
            rowCanvas.SetClipRect(*k.clip);
            generalCanvas.SetClipRect(*k.clip);
            inner.SetClipRect(*k.clip);
        }
        const TColor color = RGBColor(200, 60, 255);
        FillPolygonTranslucent(rowCanvas, k.points, k.alpha, color, k.rect);
        FillPolygonTranslucent(generalCanvas, k.points, k.alpha, color, k.rect);
        EXPECT_TRUE(row.Image() == general.Image()) << k.name;
    }
}

// The blend on a raster target walks the polygon's spans and tints them in runs. Against the
// word-by-word tint of every pixel the raster canvas's own fill of the polygon marks, the
// pixels must agree: convex, concave and crossed outlines, slivers one pixel high, polygons cut
// at the bitmap's edges, and each strength.
TEST(TranslucentFill, SpanBlendTintsThePixelsTheCanvasFillMarks) {
    constexpr int kWidth = 80, kHeight = 48;
    struct Case {
        const char* name;
        std::vector<TPoint> points;
    } const cases[] = {
        {"convex", {{3, 2}, {70, 10}, {60, 45}, {8, 40}}},
        {"concave", {{2, 2}, {75, 2}, {40, 20}, {75, 46}, {2, 46}}},
        {"crossed", {{5, 5}, {70, 40}, {70, 5}, {5, 44}, {38, -3}}},
        {"slivers", {{0, 0}, {79, 1}, {0, 2}, {79, 47}, {1, 47}}},
        {"cut at the edges", {{-20, -10}, {100, 8}, {60, 70}, {-5, 60}}},
    };
    const int alphas[] = {0, 1, 128, 255};
    const TColor color = RGBColor(30, 220, 140);
    std::mt19937 random(17);
    for (const Case& k : cases) {
        TBitmap inside(kWidth, kHeight);
        inside.Fill(kBlack);
        TRasterCanvas marker(inside);
        marker.Pen.Style = psClear;
        marker.Brush = TBrush{bsSolid, kWhite};
        marker.Polygon(k.points);
        for (const int alpha : alphas) {
            TBitmap blended(kWidth, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    blended.SetPixel(x, y, TColor(random() & 0xFFFFFF));
            TBitmap expected = blended;
            expected.Row(0); // its own pixels, not shared with blended's
            if (alpha > 0) {
                const TTint tint(alpha, color);
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x)
                        if (inside.Pixel(x, y) == kWhite)
                            expected.Row(y)[size_t(x)] = tint(expected.Row(y)[size_t(x)]);
            }
            TRasterCanvas canvas(blended);
            FillPolygonTranslucent(canvas, k.points, alpha, color, {0, 0, kWidth, kHeight});
            EXPECT_TRUE(blended.Image() == expected.Image()) << k.name << ", alpha " << alpha;
        }
    }
}

// Textured polygons painted by the canvas: one pixel per millimetre, y up, a 20 mm tile of a
// red | green picture over a 40 mm square, so the square shows two tiles across.
class TexturedPolygonFillTest : public TA3PaperTest {
  protected:
    TPictureFolder folder;
    std::string file;

    void SetUp() override {
        TA3PaperTest::SetUp();
        ASSERT_TRUE(folder.Dir.isValid());
        file = folder.Bmp("tile.bmp", TwoColourBitmap(8, 8, kRed, kGreen));
        sc.BackBuffer.SetSize(sc.View().Width, sc.View().Height);
        sc.BackBuffer.Fill(kBlue);
        sc.ControlSurface.Fill(kBlue);
        sc.LayerBitmap = std::make_unique<TBitmap>(sc.View().Width, sc.View().Height);
        sc.LayerBitmap->Fill(kBlue);
    }
    TAPolygon Square(float x1, float y1, float x2, float y2) const {
        TAPolygon p;
        for (auto [x, y] : {std::pair{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}})
            p.AddVertex(x, y);
        p.ImageIndex = -1;
        p.TextureFile = file;
        p.TextureWidth = p.TextureHeight = 20;
        return p;
    }
    TColor At(const TBitmap& b, float x, float y) const {
        const TPoint p = sc.WorldToPixel(x, y);
        return b.Pixel(p.X, p.Y);
    }
};

TEST_F(TexturedPolygonFillTest, EveryTargetShowsTheTextureInsideTheSquare) {
    // clang-format off
    struct Case {
        const char* name;
        bool part;
        bool cached;
    } const cases[] = {
        {"file", false, false},
        {"cached", false, true},
        {"part", true, false},
    };
    // clang-format on
    for (const Case& k : cases) {
        SetUp();
        TAPolygon p = Square(100, 100, 140, 140);
        if (k.part) p.PartFlags = kPartPolygonFlag;
        if (k.cached) p.ImageIndex = sc.LoadPictureIntoImageList(file);
        sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
        sc.DrawPolygonToLayerBitmap(p);
        sc.DrawPolygon(p);
        const TBitmap* surfaces[] = {&sc.BackBuffer, sc.LayerBitmap.get(), &sc.ControlSurface};
        const char* names[] = {"back buffer", "layer bitmap", "control"};
        for (int i = 0; i < 3; ++i) {
            const TBitmap& b = *surfaces[i];
            // Tiles of 20 with a tile's centre on the square's centre x = 120: the red half on
            // 110..120, the green half on 120..130, and so on both ways.
            EXPECT_EQ(At(b, 105, 120), kGreen) << k.name << " on " << names[i];
            EXPECT_EQ(At(b, 115, 120), kRed) << k.name << " on " << names[i];
            EXPECT_EQ(At(b, 125, 120), kGreen) << k.name << " on " << names[i];
            EXPECT_EQ(At(b, 135, 120), kRed) << k.name << " on " << names[i];
            EXPECT_EQ(At(b, 90, 120), kBlue) << k.name << " on " << names[i];
            EXPECT_EQ(At(b, 150, 120), kBlue) << k.name << " on " << names[i];
        }
    }
}

TEST_F(TexturedPolygonFillTest, PartPolygonLeavesWhiteTransparent) {
    file = folder.Bmp("white.bmp", TwoColourBitmap(8, 8, kWhite, kRed));
    // clang-format off
    struct Case {
        const char* name;
        bool part;
        TColor wantWhiteHalf;
    } const cases[] = {
        {"part polygon", true, kBlue},
        {"whole polygon", false, kWhite},
    };
    // clang-format on
    for (const Case& k : cases) {
        sc.BackBuffer.Fill(kBlue);
        TAPolygon p = Square(100, 100, 140, 140);
        p.TextureWidth = p.TextureHeight = 40;
        if (k.part) p.PartFlags = kPartPolygonFlag;
        sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
        EXPECT_EQ(At(sc.BackBuffer, 110, 120), k.wantWhiteHalf) << k.name;
        EXPECT_EQ(At(sc.BackBuffer, 130, 120), kRed) << k.name;
    }
}

TEST_F(TexturedPolygonFillTest, MissingOrTinyTextureDrawsNoTexture) {
    struct Case {
        const char* name;
        std::string file;
        float tileMM;
    } const cases[] = {
        {"missing file", "/no/such/folder/tile.bmp", 20},
        {"not a picture kind", folder.Bytes("tile.png", "png"), 20},
    };
    for (const Case& k : cases) {
        SetUp();
        TAPolygon p = Square(100, 100, 140, 140);
        p.TextureFile = k.file;
        sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
        sc.DrawPolygonToLayerBitmap(p);
        sc.DrawPolygon(p);
        for (const TBitmap* b : {&sc.BackBuffer, sc.LayerBitmap.get(), &sc.ControlSurface}) {
            EXPECT_EQ(At(*b, 110, 120), kBlue) << k.name;
            EXPECT_EQ(At(*b, 130, 120), kBlue) << k.name;
        }
    }
    // A tile of a ten-thousandth of a millimetre over a polygon much larger than the window,
    // FastShow off: one flat colour, the red | green picture's average, painted in bounded time.
    SetUp();
    sc.FastShow = false;
    TAPolygon p = Square(-5000, -5000, 5000, 5000);
    p.TextureWidth = p.TextureHeight = 0.0001f;
    {
        const THangGuard guard("a polygon filled with tiles of a ten-thousandth of a mm");
        sc.DrawPolygonToBitmap(&sc.BackBuffer, p);
        sc.DrawPolygonToLayerBitmap(p);
    }
    const TColor flat = At(sc.BackBuffer, 10, 10);
    EXPECT_NEAR(RedOf(flat), 128, 2);
    EXPECT_NEAR(GreenOf(flat), 128, 2);
    EXPECT_EQ(BlueOf(flat), 0);
    EXPECT_EQ(At(sc.BackBuffer, 300, 200), flat);
    EXPECT_EQ(At(*sc.LayerBitmap, 400, 290), flat);
}

} // namespace
