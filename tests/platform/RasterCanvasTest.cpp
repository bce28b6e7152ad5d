// The raster canvas's pixel rules: end pixels, clipping, raster modes, dash and hatch patterns,
// rectangles, ellipses, polygons, blits, and exact undo by drawing twice in an XOR mode.
#include "platform/RasterCanvas.h"
#include "platform/Cp932.h"
#include "platform/Fonts.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Black and white read the same in either byte order. Other colours here hold red in the low byte,
// so 0x0000FF is red and 0xFF0000 is blue.
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;

// The picture of a bitmap: '#' where the pixel differs from background, '.' elsewhere.
std::string Picture(const TBitmap& bitmap, TColor background = kWhite) {
    // Rows run from top to bottom and each one ends in a newline, the last included, so expected
    // pictures must end in a newline too.
    std::string text;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            text += bitmap.Pixel(x, y) == background ? '.' : '#';
        text += '\n';
    }
    return text;
}

std::set<std::pair<int, int>> LitPixels(const TBitmap& bitmap, TColor background = kWhite) {
    // A set makes comparisons independent of drawing order. A pixel painted in the background
    // colour does not count as lit, so this shows visible change and not every write.
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != background) lit.insert({x, y});
    return lit;
}

// A bitmap of pseudo-random colours, so that every raster mode changes something.
TBitmap NoiseBitmap(int width, int height, unsigned seed = 7) {
    TBitmap bitmap(width, height);
    // The generator's sequence is fixed for a given seed, so two calls with the same size and seed
    // give the same picture. The mask keeps the 24 colour bits.
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, random() & 0xFFFFFF);
    return bitmap;
}

bool SameImage(const TBitmap& a, const TBitmap& b) {
    // QImage compares size and pixel contents, so two bitmaps with separate storage can still be
    // equal.
    return a.Image() == b.Image();
}

// Reference for one-pixel lines: step i lights major + i, minor + round(i * d / n) with exact
// halves toward the smaller coordinate; the end pixel is left out.
std::set<std::pair<int, int>> ReferenceLine(int x1, int y1, int x2, int y2, int width, int height) {
    std::set<std::pair<int, int>> lit;
    // The differences are taken in int before they are widened, so the end points must lie close
    // enough for them to fit. The random lines that use this helper stay within -120 to 150.
    const long long dx = x2 - x1, dy = y2 - y1;
    // A tie counts as x-major. On an exact diagonal both choices give the same pixels, since the
    // minor offset then equals the step number in size.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    for (long long i = 0; i < n; ++i) {
        const long long minor = xMajor ? dy : dx;
        // round(i * minor / n), halves down: ceil((2 i minor - n) / 2n)
        const long long num = 2 * i * minor - n, den = 2 * n;
        // Integer division truncates toward zero, so a ceiling needs one form per sign. From (0,0)
        // to (2,1), step 1 has num = 2 - 2 = 0 and offset 0, which lights (1,0). Drawn back from
        // (2,1), num = -2 - 2 = -4 and den = 4 give offset -1, which lights (1,0) again.
        const long long offset = num >= 0 ? (num + den - 1) / den : -((-num) / den);
        const long long x = xMajor ? x1 + (dx < 0 ? -i : i) : x1 + offset;
        const long long y = xMajor ? y1 + offset : y1 + (dy < 0 ? -i : i);
        // Every step of the line is computed and pixels outside are dropped afterwards, so
        // clipping cannot disturb the rounding. A zero-length line has no steps and gives an empty
        // set.
        if (x >= 0 && x < width && y >= 0 && y < height) lit.insert({int(x), int(y)});
    }
    return lit;
}

// The 8-connected pieces of the pixels of an image no lighter than the grey.
std::vector<std::vector<std::pair<int, int>>> InkPieces(const QImage& image, int grey) {
    // The range checks come before the pixel read, so the flood below may probe neighbours beyond
    // the border.
    auto inked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
               qGray(image.pixel(x, y)) <= grey;
    };
    std::set<std::pair<int, int>> seen;
    std::vector<std::vector<std::pair<int, int>>> pieces;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The insert both marks the pixel and reports whether it was new. A pixel already
            // reached from an earlier start is skipped here, so each piece is gathered once.
            if (!inked(x, y) || !seen.insert({x, y}).second) continue;
            // The reference stays valid through the flood because nothing is appended to the outer
            // vector until this piece is complete.
            std::vector<std::pair<int, int>>& piece = pieces.emplace_back();
            std::vector<std::pair<int, int>> open{{x, y}};
            while (!open.empty()) {
                // The pair is copied out, not bound by reference, because pop_back ends the life
                // of the stack's last element.
                const auto [px, py] = open.back();
                open.pop_back();
                // Neighbours are marked as seen when they are pushed, not when they are popped, so
                // no pixel enters the stack twice. The centre of the 3 by 3 probe is already
                // marked and drops out by itself.
                piece.push_back({px, py});
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (inked(px + dx, py + dy) && seen.insert({px + dx, py + dy}).second)
                            open.push_back({px + dx, py + dy});
            }
        }
    return pieces;
}

} // namespace

TEST(RasterCanvasBitmap, SizeNeverBelowOnePixel) {
    // Zero and negative sizes are both raised to one on each axis, in the constructor and in
    // SetSize, so a bitmap has at least one pixel to address.
    TBitmap empty(0, 0);
    EXPECT_EQ(empty.Width(), 1);
    EXPECT_EQ(empty.Height(), 1);
    TBitmap resized(5, 5);
    resized.SetSize(0, -3);
    EXPECT_EQ(resized.Width(), 1);
    EXPECT_EQ(resized.Height(), 1);
}

TEST(RasterCanvasBitmap, ColorValuesRoundTripThroughPixels) {
    const TColor colors[] = {RGBColor(1, 2, 3), 0x00FF0000, 0x000000FF, 0x00123456, 0x00FFFFFF};
    TBitmap bitmap(4, 4);
    TRasterCanvas canvas(bitmap);
    for (TColor color : colors) {
        // Two ways of writing are checked: SetPixel here and a pen line below. The line covers
        // (0,2) and (1,2), and its first pixel is the one read back.
        canvas.SetPixel(1, 1, color);
        EXPECT_EQ(canvas.Pixel(1, 1), color) << std::hex << color;
        canvas.Pen.Color = color;
        canvas.MoveTo(0, 2);
        canvas.LineTo(2, 2);
        EXPECT_EQ(bitmap.Pixel(0, 2), color) << std::hex << color;
        // The image word holds red in bits 16..23 and an opaque alpha byte.
        const std::uint32_t word = bitmap.Image().pixel(0, 2);
        // Red moves from the low byte of the colour to bits 16 to 23 of the word, and blue the
        // other way. For example, 0x123456 is stored as 0xFF563412.
        EXPECT_EQ(word, 0xFF000000u | (std::uint32_t(RedOf(color)) << 16) |
                            (std::uint32_t(GreenOf(color)) << 8) | std::uint32_t(BlueOf(color)))
            << std::hex << color;
    }
}

TEST(RasterCanvasLine, EndPixelIsLeftOut) {
    struct Case {
        const char* name;
        TPoint from, to;
        std::vector<std::pair<int, int>> lit;
    };
    // In the half step cases the exact line passes y = 0.5 at x = 1. The tie goes to the smaller y
    // whichever way the line is drawn, so both directions light (1,0). The single point lights
    // nothing.
    const Case cases[] = {
        {"horizontal",
         {0, 0},
         {10, 0},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        {"leftward", {4, 1}, {0, 1}, {{4, 1}, {3, 1}, {2, 1}, {1, 1}}},
        {"vertical", {2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
        {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
        {"half step rounds up the screen", {0, 0}, {2, 1}, {{0, 0}, {1, 0}}},
        {"same half drawn back", {2, 1}, {0, 0}, {{2, 1}, {1, 0}}},
        {"single point", {5, 5}, {5, 5}, {}},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(12, 8);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.MoveTo(c.from.X, c.from.Y);
        canvas.LineTo(c.to.X, c.to.Y);
        const std::set<std::pair<int, int>> expected(c.lit.begin(), c.lit.end());
        EXPECT_EQ(LitPixels(bitmap), expected) << c.name;
        // The position moves to the end point although that pixel is unlit. A following LineTo
        // starts there and lights it, so joined lines share no pixel at the joint.
        EXPECT_EQ(canvas.PenPos(), c.to) << c.name;
    }
}

TEST(RasterCanvasLine, ClippedLinesLightTheSamePixelsAsTheReference) {
    // Random lines reaching far outside a small bitmap and a clip rectangle: the clipper must
    // neither add, drop nor shift a pixel.
    std::mt19937 random(42);
    // The range surrounds the 40 by 30 bitmap widely, so the lines include ones that cross it,
    // start or end inside it, or miss it altogether.
    std::uniform_int_distribution<int> coordinate(-120, 150);
    for (int i = 0; i < 3000; ++i) {
        const int x1 = coordinate(random), y1 = coordinate(random);
        const int x2 = coordinate(random), y2 = coordinate(random);
        TBitmap bitmap(40, 30);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        const bool clipped = i % 2 == 1;
        // Every second line is drawn under a clip whose right and bottom are exclusive: columns 5
        // to 32 and rows 4 to 24 may change.
        if (clipped) canvas.SetClipRect({5, 4, 33, 25});
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
        std::set<std::pair<int, int>> expected;
        // The reference is worked out for the whole line and filtered afterwards. A clipper that
        // restarts the stepping at the clip's edge without carrying the rounding over would shift
        // pixels and fail here.
        for (const auto& p : ReferenceLine(x1, y1, x2, y2, 40, 30))
            if (!clipped || (p.first >= 5 && p.first < 33 && p.second >= 4 && p.second < 25))
                expected.insert(p);
        ASSERT_EQ(LitPixels(bitmap), expected)
            << "line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") clip " << clipped;
    }
}

TEST(RasterCanvasLine, FarCoordinatesDoNotOverflow) {
    struct Case {
        const char* name;
        TPoint from, to;
        std::function<bool(int, int)> lit; // the expected pixel set on an 8 x 8 bitmap
    };
    // From INT_MIN to INT_MAX the distance is 4294967295, which does not fit in int. ReferenceLine
    // subtracts in int and would walk every step, so each case states its expected pixels as a
    // condition instead.
    const Case cases[] = {
        {"row across the int range", {INT_MIN, 3}, {INT_MAX, 3}, [](int, int y) { return y == 3; }},
        {"column across the int range",
         {2, INT_MAX},
         {2, INT_MIN},
         [](int x, int) { return x == 2; }},
        {"long diagonal",
         {-1000000000, -1000000000},
         {1000000000, 1000000000},
         [](int x, int y) { return x == y; }},
        {"corner to corner of the int range",
         {INT_MIN, INT_MIN},
         {INT_MAX, INT_MAX},
         [](int x, int y) { return x == y; }},
        {"far away and outside",
         {INT_MIN, INT_MAX},
         {INT_MIN + 5, INT_MAX},
         [](int, int) { return false; }},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(8, 8);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.MoveTo(c.from.X, c.from.Y);
        canvas.LineTo(c.to.X, c.to.Y);
        // All 64 pixels are checked, so a stray pixel fails as surely as a missing one. The
        // comparison with black relies on the pen a new canvas starts with.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(bitmap.Pixel(x, y) == kBlack, c.lit(x, y))
                    << c.name << " at " << x << "," << y;
    }
}

TEST(RasterCanvasLine, ReversedLineLightsTheSameInnerPixels) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> coordinate(0, 31);
    for (int i = 0; i < 500; ++i) {
        const TPoint a{coordinate(random), coordinate(random)};
        const TPoint b{coordinate(random), coordinate(random)};
        // With equal end points neither line lights anything and the two patches below would set
        // the same pixel, so the comparison would tell nothing.
        if (a == b) continue;
        TBitmap forward(32, 32), backward(32, 32);
        forward.Fill(kWhite);
        backward.Fill(kWhite);
        TRasterCanvas f(forward), r(backward);
        f.MoveTo(a.X, a.Y);
        f.LineTo(b.X, b.Y);
        r.MoveTo(b.X, b.Y);
        r.LineTo(a.X, a.Y);
        // Forward lights a but not b, backward b but not a; everything else agrees.
        forward.SetPixel(b.X, b.Y, kBlack);
        // What remains to compare are the inner pixels. They agree because exact halves go to the
        // smaller coordinate; rounding them along the direction of travel would split the two
        // images at such steps.
        backward.SetPixel(a.X, a.Y, kBlack);
        ASSERT_TRUE(SameImage(forward, backward))
            << "(" << a.X << "," << a.Y << ")-(" << b.X << "," << b.Y << ")";
    }
}

TEST(RasterCanvasLine, DashStylesOnAHorizontalLine) {
    struct Case {
        const char* name;
        TPenStyle style;
        TBrushStyle brush;
        int from; // start x; the pattern starts at the line's first pixel even when clipped
        const char* row;
    };
    // The patterns are built from runs of three pixels. A dash is 18 on and 6 off; a dash dot is 9
    // on, 6 off, 3 on, 6 off; a dash dot dot is 9 on, then 3 off and 3 on twice, then 3 off. Those
    // three repeat after 24 pixels, which is why the rows end in six lit ones.
    const Case cases[] = {
        {"dot", psDot, bsClear, 0, "###...###...###...###...###..."},
        {"dash", psDash, bsClear, 0, "##################......######"},
        {"dash dot", psDashDot, bsClear, 0, "#########......###......######"},
        {"dash dot dot", psDashDotDot, bsClear, 0, "#########...###...###...######"},
        {"dot clipped at the left", psDot, bsClear, -4, "..###...###...###...###...###."},
        {"solid", psSolid, bsClear, 0, "##############################"},
        {"clear", psClear, bsClear, 0, ".............................."},
        // A solid brush paints the gaps in the brush colour (here grey, seen as 'g').
        {"dot with opaque gaps", psDot, bsSolid, 0, "###ggg###ggg###ggg###ggg###ggg"},
    };
    constexpr TColor kGrey = 0x808080;
    for (const Case& c : cases) {
        TBitmap bitmap(30, 1);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.Pen.Style = c.style;
        canvas.Brush.Style = c.brush;
        canvas.Brush.Color = kGrey;
        // A start at -4 puts x = 0 at place 4 of the dot pattern, inside the gap of places 3 to 5.
        // Two more gap pixels follow, and the next dot begins at x = 2.
        canvas.MoveTo(c.from, 0);
        // The end lies beyond the right edge, so the left-out end pixel cannot be mistaken for
        // part of a gap.
        canvas.LineTo(40, 0);
        std::string row;
        for (int x = 0; x < 30; ++x) {
            const TColor p = bitmap.Pixel(x, 0);
            // The brush colour is set for every case but may show in the gaps just with the solid
            // brush; the clear brush has to leave them white.
            row += p == kBlack ? '#' : p == kGrey ? 'g' : '.';
        }
        EXPECT_EQ(row, c.row) << c.name;
    }
}

TEST(RasterCanvasLine, PolylineContinuesTheDashPattern) {
    TBitmap bitmap(12, 1);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    canvas.Pen.Style = psDot;
    // The first segment ends at x = 4, in the middle of a gap. The second carries on at place 4,
    // so x = 4 and 5 stay unlit and the next dot covers 6 to 8. A restarted pattern would light x
    // = 4.
    const TPoint points[] = {{0, 0}, {4, 0}, {12, 0}};
    canvas.Polyline(points);
    EXPECT_EQ(Picture(bitmap), "###...###...\n");
}

// LineSegments sets up the pen once for many segments; it must light what LineTo lights for
// each segment in turn, in every pen the canvas has, and leave the position at the last end.
TEST(RasterCanvasLine, SegmentsLightWhatLineToLightsOneByOne) {
    struct Case {
        const char* name;
        TPen pen;
        std::optional<TRect> clip;
    } const cases[] = {
        {"solid copy", {pmCopy, psSolid, 0x3366CC, 1}, {}},
        {"solid xor, clipped", {pmXor, psSolid, 0xFFFFFF, 1}, TRect{5, 7, 50, 40}},
        {"merge not pen", {pmMergeNotPen, psSolid, 0x00FF00, 1}, {}},
        {"dashed", {pmCopy, psDashDot, 0x0000FF, 1}, {}},
        {"wide", {pmCopy, psSolid, 0xFF0000, 3}, {}},
    };
    std::mt19937 random(3);
    // The near range reaches past all sides of the 64 by 48 bitmap. Two far coordinates can differ
    // by 4000000000, more than int holds.
    std::uniform_int_distribution<int> near(-10, 70), far(-2000000000, 2000000000);
    std::vector<TPoint> ends;
    // Points are read in pairs, start then end. Every 25th of them is far away, which gives eight
    // segments with one far end: four at the start and four at the end.
    for (int i = 0; i < 200; ++i)
        ends.push_back(i % 25 == 0 ? TPoint{far(random), far(random)}
                                   : TPoint{near(random), near(random)});
    // One-step marks (dotted line types are made of them) and empty ones, inside, on the clip's
    // edges and outside.
    for (const TPoint at : {TPoint{20, 20}, TPoint{5, 7}, TPoint{49, 39}, TPoint{0, 0},
                            TPoint{63, 47}, TPoint{64, 20}, TPoint{-1, -1}})
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Each place gets nine marks: one step in each of the eight directions, and one
                // with no length that must light nothing. (5,7) and (49,39) are the first and last
                // pixels inside the clip of the XOR case.
                ends.push_back(at);
                ends.push_back({at.X + dx, at.Y + dy});
            }
    for (const Case& k : cases) {
        TBitmap batched(64, 48), single(64, 48);
        // On middle grey the modes used here leave a visible change, which a white or black ground
        // could hide.
        batched.Fill(0x808080);
        single.Fill(0x808080);
        TRasterCanvas a(batched), b(single);
        a.Pen = b.Pen = k.pen;
        if (k.clip) a.SetClipRect(*k.clip), b.SetClipRect(*k.clip);
        // Many of these segments overlap. In XOR a second hit undoes the first, so the batch must
        // paint each segment in full and may not merge pixels that several of them share.
        a.LineSegments(ends);
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            b.MoveTo(ends[i].X, ends[i].Y);
            b.LineTo(ends[i + 1].X, ends[i + 1].Y);
        }
        EXPECT_TRUE(batched.Image() == single.Image()) << k.name;
        // The last mark runs from (-1,-1) to (0,0), so the position must follow even a segment
        // that lights nothing on the bitmap.
        EXPECT_EQ(a.PenPos(), b.PenPos()) << k.name;
    }
}

TEST(RasterCanvasModes, SixteenRasterModesOnEachChannel) {
    // Pen 0x0F and destination 0x33 in every channel.
    struct Case {
        TPenMode mode;
        std::uint8_t result;
    };
    // In bits, 0x0F is 00001111 and 0x33 is 00110011, so together they hold all four pairings of a
    // pen bit with a destination bit. Each mode therefore gives a byte of its own. For
    // pmMaskPenNot, 0x0F and the inverse 0xCC share the bits 0x0C.
    const Case cases[] = {
        {pmBlack, 0x00},       {pmWhite, 0xFF},      {pmNop, 0x33},         {pmNot, 0xCC},
        {pmCopy, 0x0F},        {pmNotCopy, 0xF0},    {pmMergePenNot, 0xCF}, {pmMaskPenNot, 0x0C},
        {pmMergeNotPen, 0xF3}, {pmMaskNotPen, 0x30}, {pmMerge, 0x3F},       {pmNotMerge, 0xC0},
        {pmMask, 0x03},        {pmNotMask, 0xFC},    {pmXor, 0x3C},         {pmNotXor, 0xC3},
    };
    ASSERT_EQ(std::size(cases), 16u);
    for (const Case& c : cases) {
        TBitmap bitmap(3, 3);
        bitmap.Fill(0x333333);
        TRasterCanvas canvas(bitmap);
        canvas.Pen.Mode = c.mode;
        canvas.Pen.Color = 0x0F0F0F;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = 0x0F0F0F;
        canvas.MoveTo(0, 0);
        // The line ends at (1,0) and so lights (0,0) alone. Its neighbour must keep 0x33 in every
        // mode, which is checked below.
        canvas.LineTo(1, 0);
        canvas.Rectangle(0, 1, 3, 3); // brush fills follow the mode too
        const TColor expected = RGBColor(c.result, c.result, c.result);
        EXPECT_EQ(bitmap.Pixel(0, 0), expected) << "line, mode " << c.mode;
        EXPECT_EQ(bitmap.Pixel(1, 2), expected) << "fill, mode " << c.mode;
        EXPECT_EQ(bitmap.Pixel(1, 0), 0x333333u) << "mode " << c.mode;
        // A mode worked out over the whole 32-bit word would change the alpha byte as well;
        // pmBlack, for one, would clear it. Every pixel must stay opaque in all sixteen modes.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(bitmap.Image().pixel(x, y) >> 24, 0xFFu) << "alpha, mode " << c.mode;
    }
}

TEST(RasterCanvasModes, EveryPrimitiveDrawnTwiceInXorRestoresTheImage) {
    // The star's outline crosses itself, and the zigzag starts left of the bitmap, so
    // self-crossing and clipping are both part of the round trip.
    const TPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    const TPoint zigzag[] = {{-5, 3}, {12, 30}, {13, 2}, {39, 39}, {25, 1}};
    struct Case {
        const char* name;
        std::function<void(TRasterCanvas&)> draw;
    };
    const Case cases[] = {
        {"line",
         [](TRasterCanvas& c) {
             c.MoveTo(-7, 3);
             c.LineTo(50, 29);
         }},
        {"dashed line with opaque gaps",
         [](TRasterCanvas& c) {
             // The style set here stays on the canvas for the second drawing, which sets it again
             // to the same value. MoveTo begins the line anew, so the dashes fall on the same
             // pixels both times.
             c.Pen.Style = psDashDot;
             c.MoveTo(1, 38);
             c.LineTo(37, 0);
         }},
        {"open polyline", [&](TRasterCanvas& c) { c.Polyline(zigzag); }},
        {"polygon", [&](TRasterCanvas& c) { c.Polygon(star); }},
        {"hatched polygon",
         [&](TRasterCanvas& c) {
             c.Brush.Style = bsDiagCross;
             c.Polygon(star);
         }},
        {"rectangle", [](TRasterCanvas& c) { c.Rectangle(3, 4, 30, 22); }},
        {"dotted rectangle",
         [](TRasterCanvas& c) {
             c.Pen.Style = psDot;
             c.Rectangle(3, 4, 30, 22);
         }},
        {"thin rectangle", [](TRasterCanvas& c) { c.Rectangle(3, 4, 4, 22); }},
        {"ellipse", [](TRasterCanvas& c) { c.Ellipse(-3, 5, 35, 31); }},
        {"wide line",
         [](TRasterCanvas& c) {
             // The width is set inside the drawing function because the canvas is made anew for
             // each case. It therefore cannot leak into the next one.
             c.Pen.Width = 5;
             c.MoveTo(2, 3);
             c.LineTo(33, 20);
         }},
        {"wide polyline",
         [&](TRasterCanvas& c) {
             c.Pen.Width = 3;
             c.Polyline(zigzag);
         }},
        {"wide ellipse",
         [](TRasterCanvas& c) {
             c.Pen.Width = 4;
             c.Ellipse(5, 5, 30, 25);
         }},
        {"wide polygon",
         [&](TRasterCanvas& c) {
             c.Pen.Width = 3;
             c.Polygon(star);
         }},
    };
    // XOR undoes itself, since (d ^ p) ^ p = d. The inverted form does so too, because the two
    // inversions cancel.
    for (TPenMode mode : {pmXor, pmNotXor}) {
        for (const Case& c : cases) {
            // The same default seed gives the same noise for every case, so a failure can be
            // reproduced from its name and mode alone.
            const TBitmap original = NoiseBitmap(40, 40);
            TBitmap bitmap = original;
            // QImage copies may share their pixels until one of them is written. Detaching at once
            // gives this bitmap pixels of its own and keeps the original as a reference.
            bitmap.Image().detach();
            TRasterCanvas canvas(bitmap);
            canvas.Pen.Mode = mode;
            canvas.Pen.Color = 0x5A3C96;
            canvas.Brush.Color = 0x1E90FF;
            c.draw(canvas);
            // Without this check a primitive that paints nothing, or hits each of its pixels twice
            // and cancels itself, would pass the next comparison.
            EXPECT_FALSE(SameImage(bitmap, original)) << c.name << " drew nothing";
            c.draw(canvas);
            // This holds whenever both passes hit the same pixels equally often, even if a pass
            // hits one of them three times. It does not prove that a pixel is painted once; other
            // tests look at that.
            EXPECT_TRUE(SameImage(bitmap, original)) << c.name << ", mode " << mode;
        }
    }
}

TEST(RasterCanvasModes, ClosedPolylineInvertsEachPixelOnce) {
    // Each outline repeats its first point at the end, since Polyline does not close a shape by
    // itself. The shapes cover straight, exactly diagonal and uneven edges.
    const std::vector<std::vector<TPoint>> shapes = {
        {{2, 2}, {20, 2}, {20, 12}, {2, 12}, {2, 2}},
        {{10, 1}, {19, 10}, {10, 19}, {1, 10}, {10, 1}},
        {{1, 1}, {18, 5}, {7, 17}, {1, 1}},
    };
    for (size_t i = 0; i < shapes.size(); ++i) {
        TBitmap bitmap(22, 22);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        // With black, the mode reduces to inverting what is there: a white pixel hit once turns
        // black, and hit twice it is white again.
        canvas.Pen.Mode = pmNotXor; // with a black pen: inverts
        // The last segment leaves out its end, which is the vertex the first segment has lit. Were
        // end pixels drawn, each vertex would be inverted twice and come out white.
        canvas.Polyline(shapes[i]);
        // Every vertex is lit exactly once: drawn as a start, left out as an end.
        for (const TPoint& p : shapes[i])
            EXPECT_EQ(bitmap.Pixel(p.X, p.Y), kBlack) << "shape " << i << " vertex " << p.X;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                const TColor p = bitmap.Pixel(x, y);
                EXPECT_TRUE(p == kWhite || p == kBlack) << "shape " << i;
            }
        // Drawing the outline again inverts the same pixels back, so the bitmap must be blank. Any
        // leftover means the two passes differed.
        canvas.Polyline(shapes[i]);
        EXPECT_EQ(LitPixels(bitmap).size(), 0u) << "shape " << i;
    }
}

TEST(RasterCanvasShapes, RectangleLeavesOutRightAndBottomEdges) {
    TBitmap bitmap(6, 6);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    canvas.Pen.Color = 0x0000FF;
    canvas.Brush.Color = 0xFF0000;
    // The right and bottom values are exclusive: 0 to 4 covers pixels 0 to 3. The outline takes
    // the outer ring of those and the brush the remaining 2 by 2.
    canvas.Rectangle(0, 0, 4, 4);
    std::string picture;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const TColor p = bitmap.Pixel(x, y);
            picture += p == 0x0000FF ? 'p' : p == 0xFF0000 ? 'b' : '.';
        }
        picture += '\n';
    }
    EXPECT_EQ(picture, "pppp..\n"
                       "pbbp..\n"
                       "pbbp..\n"
                       "pppp..\n"
                       "......\n"
                       "......\n");
}

TEST(RasterCanvasShapes, EllipseStaysInsideItsBox) {
    struct Case {
        const char* name;
        TRect box;
    };
    // clang-format off
    const Case cases[] = {
        {"1 x 1", {3, 3, 4, 4}},
        {"2 x 2", {3, 3, 5, 5}},
        {"8 x 6", {1, 2, 9, 8}},
        {"odd 9 x 13", {2, 1, 11, 14}},
        {"reversed", {20, 20, 5, 10}},
        {"wide flat", {0, 7, 24, 9}},
        {"tall thin", {11, 0, 13, 24}},
        {"flat odd", {1, 3, 22, 6}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBitmap bitmap(24, 24);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        // The corners are passed as they stand, the reversed box included, so putting them in
        // order is left to the canvas.
        canvas.Ellipse(c.box.Left, c.box.Top, c.box.Right, c.box.Bottom);
        const auto lit = LitPixels(bitmap);
        ASSERT_FALSE(lit.empty()) << c.name;
        // The starting values lie outside the 24 by 24 bitmap, so any lit pixel replaces them. The
        // check above makes sure that there is at least one.
        int minX = 99, minY = 99, maxX = -1, maxY = -1;
        for (const auto& [x, y] : lit) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // The expected edges need ordered values. The reversed box {20, 20, 5, 10} becomes x 5 to
        // 20 and y 10 to 20.
        const int left = std::min(c.box.Left, c.box.Right),
                  right = std::max(c.box.Left, c.box.Right);
        const int top = std::min(c.box.Top, c.box.Bottom),
                  bottom = std::max(c.box.Top, c.box.Bottom);
        EXPECT_EQ(minX, left) << c.name;
        // The ellipse must touch all four sides of its box but stay short of the right and bottom
        // values. The reversed box has lit columns 5 to 19.
        EXPECT_EQ(maxX, right - 1) << c.name;
        EXPECT_EQ(minY, top) << c.name;
        EXPECT_EQ(maxY, bottom - 1) << c.name;
        // The mirror of x is left + right - 1 - x, the 1 being due to the exclusive right side. In
        // the box {1, 2, 9, 8}, column 1 pairs with 1 + 9 - 1 - 1 = 8 and row 2 with row 7.
        for (const auto& [x, y] : lit) // mirror symmetric in both axes
            EXPECT_TRUE(lit.count({left + right - 1 - x, y}) &&
                        lit.count({x, top + bottom - 1 - y}))
                << c.name << " at " << x << "," << y;
    }
}

TEST(RasterCanvasShapes, EllipseOutlineAndFill) {
    TBitmap bitmap(8, 6);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    canvas.Brush.Color = 0x00FF00;
    // The box equals the bitmap, so the outline must reach all four borders while the corners stay
    // white. The outline is one pixel thick and joined diagonally, as from (2,0) to (1,1).
    canvas.Ellipse(0, 0, 8, 6);
    std::string picture;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            const TColor p = bitmap.Pixel(x, y);
            picture += p == kBlack ? '#' : p == 0x00FF00 ? 'o' : '.';
        }
        picture += '\n';
    }
    EXPECT_EQ(picture, "..####..\n"
                       ".#oooo#.\n"
                       "#oooooo#\n"
                       "#oooooo#\n"
                       ".#oooo#.\n"
                       "..####..\n");
}

TEST(RasterCanvasShapes, PolygonFillsAlternately) {
    // A pentagram: the points are filled, the inner pentagon (crossed twice) is not.
    TBitmap bitmap(41, 41);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    // Without a pen the picture shows the fill alone, so no probe can be hit by an outline pixel.
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = kBlack;
    // On row 20 the edges cross at about x = 8, 13.7, 26.3 and 32. Filling between the first and
    // second and between the third and fourth leaves the centre at x = 20 empty.
    const TPoint star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
    canvas.Polygon(star);
    struct Probe {
        const char* name;
        TPoint at;
        bool filled;
    };
    // clang-format off
    const Probe probes[] = {
        {"centre", {20, 20}, false},
        {"top point", {20, 8}, true},
        {"left point", {6, 15}, true},
        {"right point", {34, 15}, true},
        {"lower left point", {11, 33}, true},
        {"outside", {2, 30}, false},
        {"between points", {20, 34}, false},
    };
    // clang-format on
    for (const Probe& p : probes)
        EXPECT_EQ(bitmap.Pixel(p.at.X, p.at.Y) == kBlack, p.filled) << p.name;
}

TEST(RasterCanvasShapes, PolygonFillLeavesOutRightAndBottomEdges) {
    TBitmap bitmap(6, 6);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    canvas.Pen.Style = psClear;
    canvas.Brush.Color = kBlack;
    // Corners at 1 and 4 enclose three pixels each way, 1 to 3, so polygons sharing an edge would
    // not paint it twice.
    const TPoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    canvas.Polygon(square);
    EXPECT_EQ(Picture(bitmap), "......\n"
                               ".###..\n"
                               ".###..\n"
                               ".###..\n"
                               "......\n"
                               "......\n");
    canvas.Pen.Style = psSolid; // with the outline, the last row and column are the pen's
    canvas.Polygon(square);
    EXPECT_EQ(Picture(bitmap), "......\n"
                               ".####.\n"
                               ".####.\n"
                               ".####.\n"
                               ".####.\n"
                               "......\n");
}

// In a mode that sets the pixel whatever lies below, a polygon is painted straight instead of
// through the paint-once mask. On black, XOR paints what copy paints but goes through the mask:
// the two must agree for every pen pattern over a solid, clear or hatched brush, for outlines that
// cross themselves or run along each other, for polygons cut by the bitmap and by a clip rectangle.
TEST(RasterCanvasShapes, PolygonPaintedStraightGivesThePixelsOfThePaintOnceMask) {
    struct Shape {
        const char* name;
        std::vector<TPoint> points;
        std::optional<TRect> clip;
    } const shapes[] = {
        {"convex", {{3, 2}, {36, 6}, {30, 35}, {5, 30}}, {}},
        {"concave", {{2, 2}, {37, 2}, {20, 18}, {37, 37}, {2, 37}}, {}},
        {"crossed star", {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}}, {}},
        {"edges along each other", {{4, 4}, {34, 4}, {10, 4}, {10, 30}}, {}},
        {"two points", {{3, 30}, {35, 8}}, {}},
        {"cut by the bitmap", {{-15, -6}, {50, 10}, {25, 60}, {-4, 33}}, {}},
        {"clipped", {{1, 1}, {38, 5}, {33, 38}, {3, 31}}, TRect{6, 4, 30, 27}},
    };
    // The dotted pens matter most with the solid brush, whose colour fills their gaps and may
    // cover the same pixels as the polygon's fill.
    const TPenStyle pens[] = {psSolid, psDot, psDashDot, psClear};
    const TBrushStyle brushes[] = {bsSolid, bsClear, bsDiagCross, bsVertical};
    for (const Shape& shape : shapes)
        for (const TPenStyle pen : pens)
            for (const TBrushStyle brush : brushes) {
                TBitmap copied(40, 40), masked(40, 40);
                copied.Fill(kBlack);
                // Black is zero in every channel, and zero XOR a colour is that colour. One hit
                // therefore matches a copy, while a second hit in the same colour would bring
                // black back and show up as a difference.
                masked.Fill(kBlack);
                TRasterCanvas copy(copied), xorOnBlack(masked);
                // Both canvases get the same pen, brush and clip. The mode is set after the loop
                // on one of them, so it is the single difference between the two drawings.
                for (TRasterCanvas* c : {&copy, &xorOnBlack}) {
                    c->Pen.Style = pen;
                    c->Pen.Color = 0x5A3C96;
                    c->Brush = TBrush{brush, 0x1E90FF};
                    if (shape.clip) c->SetClipRect(*shape.clip);
                }
                xorOnBlack.Pen.Mode = pmXor;
                copy.Polygon(shape.points);
                xorOnBlack.Polygon(shape.points);
                EXPECT_TRUE(SameImage(copied, masked))
                    << shape.name << ", pen " << pen << ", brush " << brush << "\n"
                    << Picture(copied, kBlack) << "\n"
                    << Picture(masked, kBlack);
            }
}

TEST(RasterCanvasShapes, HatchBrushesAndRectFills) {
    struct Case {
        const char* name;
        TBrushStyle style;
        const char* picture; // an 8 x 8 FillRect aligned to the bitmap origin
    };
    // The pattern repeats every 8 pixels. The horizontal line lies in row 7 and the vertical one
    // in column 4. Each crossed style is the union of its two single ones: row 3 of the diagonal
    // cross joins column 3 of one diagonal with column 4 of the other.
    const Case cases[] = {
        {"horizontal", bsHorizontal,
         "........\n........\n........\n........\n........\n........\n........\n########\n"},
        {"vertical", bsVertical,
         "....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n"},
        {"forward diagonal", bsFDiagonal,
         "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#\n"},
        {"backward diagonal", bsBDiagonal,
         ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#.......\n"},
        {"cross", bsCross,
         "....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n....#...\n########\n"},
        {"diagonal cross", bsDiagCross,
         "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#\n"},
        {"clear", bsClear,
         "........\n........\n........\n........\n........\n........\n........\n........\n"},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(8, 8);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        // With a black brush XOR would change nothing and leave the bitmap white, so a fill that
        // followed the mode would fail for every style but the clear one.
        canvas.Pen.Mode = pmXor; // a pattern fill ignores the raster mode
        canvas.Brush.Style = c.style;
        canvas.Brush.Color = kBlack;
        canvas.FillRect({0, 0, 8, 8});
        EXPECT_EQ(Picture(bitmap), c.picture) << c.name;
    }
}

TEST(RasterCanvasShapes, FrameRectAndClipRectangle) {
    TBitmap bitmap(6, 5);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    canvas.Brush.Color = kBlack;
    // The frame takes the brush colour, is one pixel thick and leaves its inside untouched. Right
    // and bottom are exclusive here too, so it covers columns 1 to 4 and rows 0 to 3.
    canvas.FrameRect({1, 0, 5, 4});
    EXPECT_EQ(Picture(bitmap), ".####.\n.#..#.\n.#..#.\n.####.\n......\n");

    bitmap.Fill(kWhite);
    // The clip leaves columns 2 and 3 of rows 1 to 4. The rectangle and the line would cover more,
    // and the single pixel at (0,0) lies outside and must not appear.
    canvas.SetClipRect({2, 1, 4, 5});
    canvas.Rectangle(0, 0, 6, 5);
    canvas.MoveTo(0, 3);
    canvas.LineTo(6, 3);
    canvas.SetPixel(0, 0, kBlack);
    EXPECT_EQ(Picture(bitmap), "......\n..##..\n..##..\n..##..\n..##..\n");
}

TEST(RasterCanvasBlit, DrawStretchAndCopy) {
    TBitmap source(2, 2);
    source.SetPixel(0, 0, 0x0000FF); // r g
    source.SetPixel(1, 0, 0x00FF00); // b k
    source.SetPixel(0, 1, 0xFF0000);
    source.SetPixel(1, 1, kBlack);
    // The source's four colours are all different, so the letters show which source pixel each
    // target pixel came from. A dot stands for white or for any unexpected colour.
    auto letters = [](const TBitmap& b) {
        std::string text;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                const TColor p = b.Pixel(x, y);
                text += p == 0x0000FF   ? 'r'
                        : p == 0x00FF00 ? 'g'
                        : p == 0xFF0000 ? 'b'
                        : p == kBlack   ? 'k'
                                        : '.';
            }
            text += '\n';
        }
        return text;
    };
    struct Case {
        const char* name;
        std::function<void(TRasterCanvas&)> draw;
        const char* picture;
    };
    const Case cases[] = {
        {"draw", [&](TRasterCanvas& c) { c.Draw(1, 1, source); }, "....\n.rg.\n.bk.\n....\n"},
        {"draw clipped", [&](TRasterCanvas& c) { c.Draw(-1, 3, source); },
         "....\n....\n....\ng...\n"},
        {"stretch double",
         [&](TRasterCanvas& c) {
             // Each source pixel becomes a 2 by 2 block without blending; a mixed colour would
             // show up as a dot.
             c.StretchDraw({0, 0, 4, 4}, source);
         },
         "rrgg\nrrgg\nbbkk\nbbkk\n"},
        {"stretch mirrored",
         [&](TRasterCanvas& c) {
             // The left value is greater than the right one, which mirrors the columns. Rows keep
             // their order and, two onto two, their size.
             c.StretchDraw({4, 0, 0, 2}, source);
         },
         "ggrr\nkkbb\n....\n....\n"},
        {"copy rect part",
         [&](TRasterCanvas& c) {
             // Two source pixels spread over three. The middle target pixel has its centre at 1.5,
             // which maps to 1.5 * 2 / 3 = 1 and so takes the second source pixel: b, k, k.
             c.CopyRect({0, 0, 3, 1}, source, {0, 1, 2, 2});
         },
         "bkk.\n....\n....\n....\n"},
        {"copy inside one bitmap",
         [&](TRasterCanvas& c) {
             c.Draw(0, 0, source);
             // Source and target overlap at (1,1), which holds k and receives r. The k must still
             // arrive at (2,2), so the source has to be read before it is overwritten.
             c.CopyRect({1, 1, 3, 3}, c.Bitmap(), {0, 0, 2, 2});
         },
         "rg..\nbrg.\n.bk.\n....\n"},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(4, 4);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.Pen.Mode = pmXor; // blits copy whatever the pen mode
        c.draw(canvas);
        EXPECT_EQ(letters(bitmap), c.picture) << c.name;
    }
}

TEST(RasterCanvasText, TextOutDrawsBelowAndRightOfThePoint) {
    TBitmap bitmap(80, 40);
    bitmap.Fill(kWhite);
    TRasterCanvas canvas(bitmap);
    // A clear brush leaves the text's cell unpainted, so the lit pixels are those of the glyphs
    // alone.
    canvas.Brush.Style = bsClear;
    canvas.Font.Height = 16;
    canvas.Font.Color = 0x0000FF;
    canvas.TextOut(10, 12, "AB");
    const auto lit = LitPixels(bitmap);
    ASSERT_FALSE(lit.empty());
    for (const auto& [x, y] : lit) {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 12);
        // The four rows beyond the height of 16 leave room for a face whose ascent and descent
        // together exceed its em.
        EXPECT_LT(y, 12 + 20);
        EXPECT_EQ(bitmap.Pixel(x, y), 0x0000FFu); // plain pixels, no antialiased blends
    }
}

TEST(RasterCanvasText, AlignmentAndWidthPlaceTheCell) {
    // A full-width character ("漢" in CP932) of em 20 in the IPA face the Windows name maps to.
    struct Case {
        const char* name;
        int align, width;
        // The bounds follow from the anchor at (50,30) and the cell's size. An em of 20 gives a
        // cell 20 wide, so right alignment spans 30 to 50 and centring 40 to 60.
        int minX, maxX, minY, maxY; // where the lit pixels must lie
    } const cases[] = {
        {"left top", TA_LEFT + TA_TOP, 0, 50, 70, 30, 50},
        {"right bottom", TA_RIGHT + TA_BOTTOM, 0, 30, 50, 10, 30},
        {"centre bottom", TA_CENTER + TA_BOTTOM, 0, 40, 60, 10, 30},
        {"half-width unit 20 doubles the cell", TA_LEFT + TA_TOP, 20, 50, 90, 30, 50},
        {"half-width unit 5 halves it", TA_LEFT + TA_TOP, 5, 50, 60, 30, 50},
    };
    for (const Case& c : cases) {
        TBitmap bitmap(120, 80);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.Brush.Style = bsClear;
        canvas.Font.Name = Cp932Literal("ＭＳ ゴシック");
        canvas.Font.Height = 20;
        // Width is that of a half-width character, and a full-width one takes two of them: 20
        // gives a cell of 40 and 5 gives one of 10. Zero keeps the face's own proportion.
        canvas.Font.Width = c.width;
        canvas.TextAlign = c.align;
        canvas.TextOut(50, 30, "\x8a\xbf");
        const auto lit = LitPixels(bitmap);
        ASSERT_FALSE(lit.empty()) << c.name;
        // The starting values lie outside the 120 by 80 bitmap, so the first lit pixel replaces
        // all four.
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (const auto& [x, y] : lit) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // These limits alone would also accept a tiny glyph. The last check therefore asks for six
        // tenths of the cell: 12 pixels in a cell of 20, or 24 in one of 40.
        EXPECT_GE(minX, c.minX) << c.name;
        EXPECT_LE(maxX, c.maxX) << c.name;
        // The face's cell (ascent + descent) may round to a pixel more than its em.
        EXPECT_GE(minY, c.minY - 1) << c.name;
        EXPECT_LE(maxY, c.maxY + 1) << c.name;
        // The glyph spans most of its cell.
        EXPECT_GE(maxX - minX, (c.maxX - c.minX) * 6 / 10) << c.name;
    }
}

// The "@" face turns the glyph and keeps its size: its ink is the horizontal ink's, turned.
TEST(RasterCanvasText, AVerticalFaceTurnsTheGlyphWithoutResizingIt) {
    struct TInk {
        int width, height;
    };
    auto ink = [](const char* face, int width) {
        TBitmap bitmap(120, 120);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.Brush.Style = bsClear;
        canvas.Font.Name = Cp932Literal(face);
        canvas.Font.Height = 40;
        canvas.Font.Width = width;
        canvas.TextOut(30, 30, Cp932Literal("上"));
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (const auto& [x, y] : LitPixels(bitmap)) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        // Both ends are lit pixels, so the extent is their difference plus one.
        return TInk{maxX - minX + 1, maxY - minY + 1};
    };
    // At em 40 a width of 10 squeezes the full-width cell to 20. The squeeze belongs to the
    // glyph's own width, which runs vertically once it is turned, so squeezing the turned glyph
    // sideways would fail.
    for (const int width : {0, 10}) {
        const TInk horizontal = ink("ＭＳ ゴシック", width),
                   vertical = ink("@ＭＳ ゴシック", width);
        // A blank bitmap would give both faces an extent of -1000 and let the comparisons below
        // pass. This check rules that out.
        ASSERT_GT(horizontal.width, 10) << width;
        EXPECT_NEAR(vertical.width, horizontal.height, 1) << "font width " << width;
        EXPECT_NEAR(vertical.height, horizontal.width, 1) << "font width " << width;
    }
}

// A glyph far from the clip's edges is painted from a mask kept per font, turn and alignment;
// one near an edge goes through the painter. Both must light the same pixels: each glyph is
// drawn in the middle of a large bitmap (mask) and just inside the corner of a small one
// (painter), twice each so that the second output reads the kept mask.
TEST(RasterCanvasText, KeptGlyphMasksPaintWhatThePainterPaints) {
    struct Case {
        const char* name;
        // Escapement counts tenths of a degree, counterclockwise: 900 is a quarter turn, and 1234
        // is an angle that fits no symmetry of the pixel grid.
        int escapement, height, width, align, weight;
        bool italic;
        const char* face; // UTF-8
        const char* text; // CP932
    } const cases[] = {
        {"kanji", 0, 16, 8, TA_LEFT + TA_TOP, 400, false, "ＭＳ ゴシック", "\x8a\xbf"},
        {"turned letter", 300, 16, 8, TA_LEFT + TA_BOTTOM, 700, false, "ＭＳ ゴシック", "A"},
        {"quarter turn, centred", 900, 24, 6, TA_CENTER + TA_TOP, 400, false, "ＭＳ 明朝", "g"},
        {"odd turn, right", 1234, 13, 9, TA_RIGHT + TA_BOTTOM, 400, true, "ＭＳ ゴシック", "Q"},
        {"vertical face", 0, 12, 6, TA_CENTER + TA_BOTTOM, 400, false, "@ＭＳ ゴシック",
         "\x8a\xbf"},
        {"upside down, stretched", 1800, 20, 17, TA_LEFT + TA_TOP, 400, true, "ＭＳ 明朝", "y"},
    };
    for (const Case& k : cases) {
        auto paint = [&](TBitmap& bitmap, int x, int y) {
            bitmap.Fill(kWhite);
            TRasterCanvas canvas(bitmap);
            canvas.Font.Name = Cp932Literal(k.face);
            canvas.Font.Height = k.height;
            canvas.Font.Width = k.width;
            canvas.Font.Escapement = k.escapement;
            canvas.Font.Weight = k.weight;
            canvas.Font.Italic = k.italic;
            canvas.Font.Color = 0x112233;
            canvas.TextAlign = k.align;
            canvas.Brush.Style = bsClear;
            // The bitmap is wiped before each output while the canvas lives on. What is left to
            // compare is thus the second output alone, drawn with whatever the canvas kept from
            // the first.
            for (int round = 0; round < 2; ++round) {
                bitmap.Fill(kWhite);
                canvas.TextOut(x, y, k.text);
            }
        };
        TBitmap large(400, 400);
        paint(large, 200, 200);
        std::set<std::pair<int, int>> masked;
        // Pixels are stored relative to the text's anchor, which makes the two bitmaps comparable
        // although the anchor lies elsewhere in each.
        for (const auto& [x, y] : LitPixels(large))
            masked.insert({x - 200, y - 200});
        ASSERT_FALSE(masked.empty()) << k.name;
        // The small bitmap's corner lies just beyond the lit pixels.
        int left = 0, top = 0;
        // The anchor of the small bitmap is shifted by the glyph's reach to the left and upwards.
        // If it extends 7 pixels left of the anchor, left becomes 7 and its leftmost pixel lands
        // in column 0.
        for (const auto& [x, y] : masked)
            left = std::max(left, -x), top = std::max(top, -y);
        // The 60 further pixels hold the part of the glyph to the right of and below the anchor.
        TBitmap small(left + 60, top + 60);
        paint(small, left, top);
        std::set<std::pair<int, int>> painted;
        for (const auto& [x, y] : LitPixels(small))
            painted.insert({x - left, y - top});
        EXPECT_EQ(painted, masked) << k.name;
        // The sets compare positions only, so one lit pixel is read back to confirm that the mask
        // is painted in the font's colour.
        EXPECT_EQ(large.Pixel(200 + masked.begin()->first, 200 + masked.begin()->second),
                  TColor(0x112233))
            << k.name;
    }
}

// Texts take turns among many fonts: more than a surface keeps, so that fonts are also made
// again after being dropped, each glyph in two turns. Every output paints what it paints on a
// surface of its own.
TEST(RasterCanvasText, FontsTakingTurnsPaintWhatAFreshSurfacePaints) {
    constexpr int kFonts = 70;
    const char* const faces[] = {"ＭＳ ゴシック", "@ＭＳ 明朝"};
    auto setFont = [&](TRasterCanvas& canvas, int font, int escapement) {
        // Two neighbouring numbers share a height but differ in face, and the height grows with
        // every second one from 10 to 44. All 70 combinations are therefore different fonts.
        canvas.Font.Name = Cp932Literal(faces[font % 2]);
        canvas.Font.Height = 10 + font / 2;
        canvas.Font.Width = 0;
        canvas.Font.Weight = font % 3 == 0 ? 700 : 400;
        canvas.Font.Escapement = escapement;
        canvas.Font.Color = 0x112233;
        canvas.TextAlign = TA_LEFT + TA_BOTTOM;
        canvas.Brush.Style = bsClear;
    };
    TBitmap shared(120, 120), fresh(120, 120);
    TRasterCanvas sharedCanvas(shared);
    for (int round = 0; round < 2; ++round) {
        for (int font = 0; font < kFonts; ++font) {
            for (const char* text : {"A", "\x8a\xbf"}) {
                // The second round asks for the same faces and sizes at a quarter turn, so a glyph
                // kept from the first round must not be reused unturned.
                const int escapement = round * 900;
                shared.Fill(kWhite);
                // Every setting is made again before each output, because the shared canvas still
                // carries those of the font before.
                setFont(sharedCanvas, font, escapement);
                sharedCanvas.TextOut(60, 60, text);
                fresh.Fill(kWhite);
                // A new canvas for each output has drawn nothing before, which makes it the
                // reference for the one that has been through many fonts.
                TRasterCanvas freshCanvas(fresh);
                setFont(freshCanvas, font, escapement);
                freshCanvas.TextOut(60, 60, text);
                ASSERT_EQ(LitPixels(shared), LitPixels(fresh))
                    << "round " << round << ", font " << font << ", text " << text;
            }
        }
    }
}

TEST(RasterCanvasText, ARunOfOutputsPaintsWhatSingleOutputsPaint) {
    // Each step changes what a kept painter would carry over: turn, size, face, alignment,
    // clip, brush, colour, a vertical face, a longer string.
    struct Step {
        int x, y, escapement, height, width, align;
        const char* face; // UTF-8
        bool clip, solid;
        TColor color;
        const char* text; // CP932
    } const steps[] = {
        {20, 20, 0, 16, 8, TA_LEFT + TA_TOP, "ＭＳ ゴシック", false, false, 0xFF, "\x8a\xbf"},
        {40, 30, 300, 16, 8, TA_LEFT + TA_BOTTOM, "ＭＳ ゴシック", false, false, 0xFF00, "A"},
        {60, 40, 900, 24, 6, TA_CENTER + TA_TOP, "ＭＳ 明朝", true, false, 0xFF0000, "\x8e\x9a"},
        {80, 50, 0, 12, 6, TA_RIGHT + TA_BOTTOM, "@ＭＳ ゴシック", false, true, 0x808080,
         "\x8a\xbf"},
        {30, 60, 1800, 20, 10, TA_LEFT + TA_TOP, "ＭＳ ゴシック", true, false, 0x00FFFF, "xy"},
        {90, 70, 0, 16, 8, TA_LEFT + TA_TOP, "ＭＳ ゴシック", false, false, 0xFF, "\x8a\xbf"},
    };
    // Both calls go through the same steps on bitmaps of their own. The run's begin and end are
    // the only difference between them.
    auto paint = [&](bool asRun) {
        TBitmap bitmap(140, 100);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        if (asRun) canvas.BeginTextRun();
        for (const Step& s : steps) {
            canvas.Font.Name = Cp932Literal(s.face);
            canvas.Font.Height = s.height;
            canvas.Font.Width = s.width;
            canvas.Font.Escapement = s.escapement;
            canvas.Font.Color = s.color;
            canvas.TextAlign = s.align;
            canvas.Brush.Style = s.solid ? bsSolid : bsClear;
            // The brush colour is set at each step but shows just where the step asks for a solid
            // brush and the text's cell is painted.
            canvas.Brush.Color = 0xC0C0C0;
            if (s.clip)
                canvas.SetClipRect(TRect{10, 10, 100, 80});
            else
                canvas.ClearClipRect();
            canvas.TextOut(s.x, s.y, s.text);
        }
        // The run is closed before the bitmap is handed back, so the comparison reads the pixels
        // of a finished run.
        if (asRun) canvas.EndTextRun();
        return bitmap;
    };
    const TBitmap single = paint(false), run = paint(true);
    // Two blank bitmaps would agree as well, so the single outputs must have painted something.
    ASSERT_FALSE(LitPixels(single).empty());
    // Colours are compared pixel by pixel, since a set of lit positions would miss a step painted
    // in the wrong text or brush colour.
    for (int y = 0; y < single.Height(); ++y)
        for (int x = 0; x < single.Width(); ++x)
            ASSERT_EQ(run.Pixel(x, y), single.Pixel(x, y)) << "pixel " << x << ", " << y;
}

// A stroke thinner than a pixel, which the font engine's plain pixels miss where it falls between
// pixel centres, still leaves its trace: every stroke of the antialiased glyph (a piece of its
// pixels at least a sixth covered) has a lit pixel on it or next to it. The glyphs are drawn as
// the text renderer draws small texts: each alone, a half-width character in its full-width
// form squeezed to half its width, upright and turned.
TEST(RasterCanvasText, ThinStrokesLeaveTheirTrace) {
    struct Case {
        const char* name;
        const char* face; // UTF-8
        int height, escapement;
        const char* text; // UTF-8, full-width forms
    } const cases[] = {
        {"Edited, gothic 9", "ＭＳ ゴシック", 9, 0, "Ｅｄｉｔｅｄ"},
        {"Edited, gothic 10", "ＭＳ ゴシック", 10, 0, "Ｅｄｉｔｅｄ"},
        {"Edited, mincho 9", "ＭＳ 明朝", 9, 0, "Ｅｄｉｔｅｄ"},
        {"Edited, mincho 11", "ＭＳ 明朝", 11, 0, "Ｅｄｉｔｅｄ"},
        {"thin marks, gothic 7", "ＭＳ ゴシック", 7, 0, "！ｉｌ１｜ｊ"},
        {"thin marks, mincho 7", "ＭＳ 明朝", 7, 0, "！ｉｌ１｜ｊ"},
        {"thin marks, gothic 9", "ＭＳ ゴシック", 9, 0, "！ｉｌ１｜ｊ"},
        {"turned, gothic 10", "ＭＳ ゴシック", 10, 300, "Ｅｄｉｔｅｄ"},
        {"turned, mincho 11", "ＭＳ 明朝", 11, 2345, "！ｉｌ１"},
    };
    // The anchor sits in the middle so that a turned glyph has room in every direction.
    constexpr int kSide = 48, kAt = 24;
    // Black over a sixth of a white pixel leaves 255 - 42.5 = 212.5, which the limit of 215 just
    // takes in.
    constexpr int kTrace = 215; // grey of a pixel a sixth covered
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (const QChar ch : text) {
            const std::string glyph = QStringToCp932(QString(ch));
            // A full-width form is as wide as two units, so a quarter of the height squeezes it to
            // about half. The division drops the remainder: height 9 gives 2 and height 7 gives 1.
            const int width = c.height / 4; // a half-width character's width unit
            TBitmap bitmap(kSide, kSide);
            bitmap.Fill(kWhite);
            TRasterCanvas canvas(bitmap);
            canvas.Brush.Style = bsClear;
            canvas.Font.Name = Cp932Literal(c.face);
            canvas.Font.Height = c.height;
            canvas.Font.Width = width;
            canvas.Font.Escapement = c.escapement;
            canvas.Font.Color = kBlack;
            canvas.TextAlign = TA_LEFT + TA_BOTTOM;
            canvas.TextOut(kAt, kAt, glyph);

            // The same glyph antialiased in the same cell, squeezed and turned alike.
            QFont font = FontOfFace(Cp932Literal(c.face));
            font.setPixelSize(c.height);
            const QFontMetricsF metrics(font);
            // U+3000 is the full-width space, and half its advance is the face's natural unit. If
            // it advances 9 at height 9, the scale is 2 / 4.5, or about 0.44.
            const double squeeze = width / (metrics.horizontalAdvance(QChar(0x3000)) / 2);
            QImage reference(kSide, kSide, QImage::Format_RGB32);
            reference.fill(Qt::white);
            {
                // The block ends the painter before the image is read.
                QPainter painter(&reference);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setRenderHint(QPainter::TextAntialiasing);
                // The painter applies the last transform to the glyph first: it is squeezed,
                // lifted by the cell's height so that its bottom rests on the anchor as TA_BOTTOM
                // asks, turned about the anchor and then moved into place. Another order would
                // slant the squeeze or turn the glyph about a wrong point.
                painter.translate(kAt, kAt);
                // QPainter turns clockwise for positive angles and takes degrees, so an escapement
                // of 300 becomes -30.
                painter.rotate(-c.escapement / 10.0);
                painter.translate(0, -(metrics.ascent() + metrics.descent()));
                painter.scale(squeeze, 1);
                painter.setFont(font);
                painter.setPen(Qt::black);
                // The point given to drawText lies on the baseline. Placing it one ascent down
                // puts the top of the cell at zero.
                painter.drawText(QPointF(0, metrics.ascent()), QString(ch));
            }
            const auto lit = LitPixels(bitmap);
            for (const auto& piece : InkPieces(reference, kTrace)) {
                // A stroke counts as present if a lit pixel lies within one pixel of any of its
                // own, diagonals included, so that plain pixels may round to a neighbour.
                bool touched = false;
                for (const auto& [x, y] : piece)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            touched = touched || lit.count({x + dx, y + dy}) > 0;
                EXPECT_TRUE(touched)
                    << c.name << ": a stroke of " << QString(ch).toStdString() << " at "
                    << piece.front().first << ", " << piece.front().second << " left no pixel\n"
                    << Picture(bitmap);
            }
        }
    }
}

// A bold glyph of a face without a bold form is drawn as bold as the font engine draws it, at
// a turn too: its outline comes from the engine already emboldened, and is not widened again.
TEST(RasterCanvasText, TurnedBoldGlyphsAreAsBoldAsThePainterDrawsThem) {
    struct Case {
        const char* name;
        const char* glyph; // UTF-8
        int height, escapement;
    } const cases[] = {
        {"square, 40, 30 degrees", "口", 40, 300},
        {"many strokes, 40, 30 degrees", "輪", 40, 300},
        {"many strokes, 24, 120 degrees", "郭", 24, 1200},
        {"latin, 32, 45 degrees", "Ｗ", 32, 450},
    };
    constexpr int kSide = 160, kAt = 80;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap(kSide, kSide);
        bitmap.Fill(kWhite);
        TRasterCanvas canvas(bitmap);
        canvas.Brush.Style = bsClear;
        canvas.Font.Name = Cp932Literal("ＭＳ ゴシック");
        canvas.Font.Height = c.height;
        canvas.Font.Weight = 700;
        canvas.Font.Escapement = c.escapement;
        canvas.Font.Color = kBlack;
        // With top alignment the cell hangs from the anchor, so the reference needs no lift by the
        // cell's height, just the move, the turn and the ascent.
        canvas.TextAlign = TA_LEFT + TA_TOP;
        canvas.TextOut(kAt, kAt, QStringToCp932(QString::fromUtf8(c.glyph)));

        QFont font = FontOfFace(Cp932Literal("ＭＳ ゴシック"));
        font.setPixelSize(c.height);
        font.setWeight(QFont::Bold);
        // Without antialiasing each reference pixel is either black or white, so its count can be
        // set against the lit pixels of the bitmap.
        font.setStyleStrategy(QFont::NoAntialias);
        QImage reference(kSide, kSide, QImage::Format_RGB32);
        reference.fill(Qt::white);
        {
            QPainter painter(&reference);
            painter.translate(kAt, kAt);
            painter.rotate(-c.escapement / 10.0);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), QString::fromUtf8(c.glyph));
        }
        int painted = 0;
        // The amount of ink is compared, not its position, because edges of a turned glyph may
        // fall on either of two neighbouring pixels.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                painted += reference.pixel(x, y) != QColor(Qt::white).rgb();
        const int ours = int(LitPixels(bitmap).size());
        // This rules out a blank reference and keeps the tolerance below useful. With 600 painted
        // pixels the counts may differ by 100, while a glyph a quarter heavier would have 150 too
        // many.
        EXPECT_GT(painted, 50);
        // Edges a pixel apart are allowed; emboldened twice, a glyph lights a quarter more.
        EXPECT_LE(std::abs(ours - painted), painted / 6)
            << ours << " lit, " << painted << " painted";
    }
}
