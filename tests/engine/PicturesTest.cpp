// The picture routines (sizes in millimetres, previews, turns, resize, grey, tint) and the
// canvas's picture cache with its cells and indexes.
#include "engine/BMPP.h"
#include "engine/Bmpshape.h"
#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"

#include "platform/RasterCanvas.h"
#include "support/PictureFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <span>
#include <vector>

namespace {

// Pure channels let a test tell the halves of a picture apart from red and blue alone; kBlack is
// also the colour the tests expect of a new TBitmap that nobody has filled.
constexpr TColor kRed = RGBColor(255, 0, 0), kBlue = RGBColor(0, 0, 255);
constexpr TColor kWhite = RGBColor(255, 255, 255), kBlack = 0;

// A bitmap whose every pixel has its own colour, from its position.
TBitmap NumberedBitmap(int width, int height) {
    // The colours are distinct only while both sides stay within 256, since x and y each go into
    // one channel. The constant blue of 7 keeps even pixel (0, 0) different from an unfilled black
    // one.
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, RGBColor(x, y, 7));
    return bitmap;
}

// The screen resolution is shared by the whole program, so this guard sets it for one scope. The
// destructor puts 0 x 0 back even when the scope is left early, and no case passes its resolution
// on to the next.
struct TScreenAt {
    TScreenAt(int x, int y) { SetScreenResolution(x, y); }
    ~TScreenAt() { SetScreenResolution(0, 0); }
};

} // namespace

// A pixel picture's size is pixels / dpi x 25.4, per axis: 96 pixels at 192 dpi are half an inch,
// 12.7 mm. A metafile takes its size from the frame in its header, which counts hundredths of a
// millimetre, so 10000 gives 100.
TEST(PictureRoutines, SizeInMillimetresFollowsTheScreenResolution) {
    TPictureFolder folder;
    const TBitmap picture = TwoColourBitmap(96, 48, kRed, kBlue);
    struct Case {
        const char* name;
        std::string path;
        int dpiX, dpiY;
        bool result;
        float width, height;
    } cases[] = {
        {"jpg at 96 dpi", folder.Jpeg("a.jpg", picture), 96, 96, true, 25.4f, 12.7f},
        {"JPG at 192 x 96 dpi", folder.Jpeg("B.JPG", picture), 192, 96, true, 12.7f, 12.7f},
        {"bmp at 96 dpi", folder.Bmp("c.bmp", picture), 96, 96, true, 25.4f, 12.7f},
        {"emf frame", folder.Bytes("d.emf", MetafileHeader(10000, 5000)), 96, 96, true, 100, 50},
        {"jpeg is no picture", folder.Jpeg("e.jpeg", picture), 96, 96, false, 0, 0},
    };
    for (const Case& c : cases) {
        TScreenAt screen(c.dpiX, c.dpiY);
        // The -1 shows that the routine writes both sizes itself: for an extension it doesn't
        // know, the result is false and the sizes must come back as 0.
        float width = -1, height = -1;
        EXPECT_EQ(GetPictureSizeMM(c.path, width, height), c.result) << c.name;
        EXPECT_NEAR(width, c.width, 1e-4) << c.name;
        EXPECT_NEAR(height, c.height, 1e-4) << c.name;
    }
    float width, height;
    // A known extension with unreadable content throws, while an unknown extension only returns
    // false. Callers have to handle both.
    EXPECT_THROW(GetPictureSizeMM(folder.Bytes("bad.jpg", "junk"), width, height), EPictureError);
}

// The target takes the size of the rectangle, whichever corner comes first: {8, 4, 0, 0} gives 8 x
// 4. A rectangle without width gives 1 x 1, even when its height is 30.
TEST(PictureRoutines, PreviewFitsThePictureIntoTheRectangle) {
    TPictureFolder folder;
    const std::string jpg = folder.Jpeg("a.jpg", TwoColourBitmap(160, 80, kRed, kBlue));
    const std::string bmp = folder.Bmp("b.bmp", TwoColourBitmap(16, 8, kRed, kBlue));
    const std::string emf = folder.Bytes("c.emf", RedHalfMetafile());
    struct Case {
        const char* name;
        std::string path;
        TRect rect;
        bool result;
        int width, height;
    } cases[] = {
        {"jpg into 20 x 10", jpg, {0, 0, 20, 10}, true, 20, 10},
        {"bmp into reversed 8 x 4", bmp, {8, 4, 0, 0}, true, 8, 4},
        {"width 0 makes 1 x 1", bmp, {5, 0, 5, 30}, true, 1, 1},
        {"emf into 20 x 10", emf, {0, 0, 20, 10}, true, 20, 10},
        {"other kind", folder.Path() + "x.png", {0, 0, 20, 10}, false, 3, 3},
    };
    for (const Case& c : cases) {
        // The 3 x 3 start size shows in the last case that an unknown extension leaves the target
        // alone. That x.png is never written either, so the kind is decided from the name before a
        // missing file could matter.
        TBitmap target(3, 3);
        EXPECT_EQ(LoadPictureToGraphic(c.path, target, c.rect), c.result) << c.name;
        EXPECT_EQ(target.Width(), c.width) << c.name;
        EXPECT_EQ(target.Height(), c.height) << c.name;
    }
    TBitmap target;
    ASSERT_TRUE(LoadPictureToGraphic(jpg, target, {0, 0, 20, 10}));
    // JPEG is lossy, so the colours are compared with wide limits. Columns 2 and 17 lie well
    // inside the two halves, which meet at column 10.
    EXPECT_EQ(RedOf(target.Pixel(2, 5)) > 200 && BlueOf(target.Pixel(2, 5)) < 60, true);
    EXPECT_EQ(BlueOf(target.Pixel(17, 5)) > 200 && RedOf(target.Pixel(17, 5)) < 60, true);
    ASSERT_TRUE(LoadPictureToGraphic(emf, target, {0, 0, 20, 10}));
    EXPECT_EQ(target.Pixel(4, 5), RGBColor(255, 0, 0)) << "the metafile's red half";
    // The two bytes are the BMP signature with nothing behind it: the extension is accepted, but
    // decoding fails and must throw.
    EXPECT_THROW(LoadPictureToGraphic(folder.Bytes("bad.bmp", "BM"), target, {0, 0, 4, 4}),
                 EPictureError);
    EXPECT_THROW(LoadPictureToGraphic(folder.Bytes("bare.emf", MetafileHeader(100, 100)), target,
                                      {0, 0, 4, 4}),
                 EPictureError)
        << "a metafile without records";
}

// Each case maps a turned pixel back to its source pixel, so every target pixel is checked. For 90
// degrees the turned (0, 0) comes from (4, 0), the top right corner, so positive angles turn
// anticlockwise.
TEST(PictureRoutines, TurnsByRightAnglesMoveEveryPixel) {
    // Unequal sides make a forgotten swap of width and height visible.
    const int w = 5, h = 3;
    const TBitmap source = NumberedBitmap(w, h);
    struct Case {
        double angle;
        int width, height;
        std::function<TPoint(int x, int y)> from; // the source pixel of turned pixel (x, y)
    } cases[] = {
        {0, w, h,
         [](int x, int y) {
             return TPoint{x, y};
         }},
        {90, h, w,
         [&](int x, int y) {
             return TPoint{w - 1 - y, x};
         }},
        {180, w, h,
         [&](int x, int y) {
             return TPoint{w - 1 - x, h - 1 - y};
         }},
        {270, h, w,
         [&](int x, int y) {
             return TPoint{y, h - 1 - x};
         }},
        {-90, h, w,
         [&](int x, int y) {
             // The same mapping as for 270: negative angles are accepted and wrap round the full
             // circle.
             return TPoint{y, h - 1 - x};
         }},
    };
    for (const Case& c : cases) {
        const TBitmap turned = RotateBitmap(source, c.angle, kWhite);
        // The sizes are asserted, not merely expected, because the loops below read pixels up to
        // them.
        ASSERT_EQ(turned.Width(), c.width) << c.angle;
        ASSERT_EQ(turned.Height(), c.height) << c.angle;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const TPoint p = c.from(x, y);
                EXPECT_EQ(turned.Pixel(x, y), source.Pixel(p.X, p.Y))
                    << c.angle << " at " << x << "," << y;
            }
    }
    // A quarter turn must give exactly swapped sides, with no extra row or column from rounding
    // the sine and cosine.
    const TBitmap wide = RotateBitmap(TBitmap(100, 50), 90, kWhite);
    EXPECT_EQ(wide.Width(), 50);
    EXPECT_EQ(wide.Height(), 100);
    // A turn by 45 degrees grows the bitmap; its corners are background.
    const TBitmap diagonal = RotateBitmap(TBitmap(10, 10), 45, kWhite);
    // The box round a square of side 10 turned by 45 degrees is 10 x (0.707 + 0.707) = 14.14 wide,
    // which becomes 14.
    EXPECT_EQ(diagonal.Width(), 14);
    EXPECT_EQ(diagonal.Pixel(0, 0), kWhite);
    EXPECT_EQ(diagonal.Pixel(7, 7), kBlack);
}

// The picture's one background pixel, (0, 0), lands at (0, 3) after the quarter turn of the 4 x 2
// picture into 2 x 4. There the page shows through when transparent and turns white otherwise; (3,
// 3) lies outside the target rectangle and stays blue both ways.
TEST(PictureRoutines, RotatedDrawLeavesTransparentBackgroundUntouched) {
    TBitmap picture(4, 2);
    picture.Fill(kRed);
    picture.SetPixel(0, 0, kWhite);
    for (bool transparent : {false, true}) {
        TBitmap page(8, 8);
        page.Fill(kBlue);
        TRasterCanvas canvas(page);
        DrawRotatedBitmap(canvas, picture, kWhite, transparent, 90, {0, 0, 2, 4});
        EXPECT_EQ(page.Pixel(0, 3), transparent ? kBlue : kWhite) << transparent;
        EXPECT_EQ(page.Pixel(1, 1), kRed) << transparent;
        EXPECT_EQ(page.Pixel(3, 3), kBlue) << transparent;
    }
}

TEST(PictureRoutines, ResampleAveragesTheBilinearSurface) {
    TBitmap uniform(40, 30);
    uniform.Fill(RGBColor(10, 120, 250));
    // clang-format off
    struct Case {
        const char* name;
        int width, height;
    } cases[] = {
        {"shrink", 3, 2},
        {"grow", 170, 121},
        {"same", 40, 30},
    };
    // clang-format on
    for (const Case& c : cases) {
        TBitmap out;
        // In a uniform picture any weighted average is the colour itself, so weights that don't
        // add up to one, or a lost rounding, show up as a changed channel.
        ResampleBitmap(uniform, c.width, c.height, out);
        ASSERT_EQ(out.Width(), c.width) << c.name;
        ASSERT_EQ(out.Height(), c.height) << c.name;
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 7)
                EXPECT_EQ(out.Pixel(x, y), RGBColor(10, 120, 250))
                    << c.name << " " << x << "," << y;
    }
    // A black-to-white edge shrunk by 4: each half keeps a little of the other half's edge.
    TBitmap edge = TwoColourBitmap(8, 1, kBlack, kWhite);
    // Source and target are one object here, so the routine must be done with the source pixels
    // before it resizes or overwrites the target.
    ResampleBitmap(edge, 2, 1, edge); // in place
    // The surface rises from 0 at the centre of pixel 3 (3.5) to 255 at the centre of pixel 4
    // (4.5). Up to the border at 4 that adds a triangle of 0.5 x 0.5 / 2 = 0.125, which over 4
    // pixels is 255 x 0.03125 = 7.97, so 8. The right half mirrors it with 247.
    EXPECT_EQ(edge.Pixel(0, 0), RGBColor(8, 8, 8));
    EXPECT_EQ(edge.Pixel(1, 0), RGBColor(247, 247, 247));
}

// The values fit (299 R + 587 G + 114 B) / 1000, cut off and not rounded: green gives 149.685, so
// 149. The division comes after the sum; red, green and blue cut off singly add up to 254, yet
// white must stay 255.
TEST(PictureRoutines, GreyIsTheIntegerLuminance) {
    struct Case {
        TColor colour;
        int grey;
    } cases[] = {{kRed, 76},  {RGBColor(0, 255, 0), 149}, {kBlue, 29}, {kWhite, 255},
                 {kBlack, 0}, {RGBColor(10, 20, 30), 18}};
    TBitmap bitmap(std::size(cases), 1);
    for (int i = 0; i < int(std::size(cases)); ++i)
        bitmap.SetPixel(i, 0, cases[i].colour);
    ToGrayscale(bitmap);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(bitmap.Pixel(i, 0), RGBColor(cases[i].grey, cases[i].grey, cases[i].grey))
            << std::hex << cases[i].colour;
    struct Clamp {
        int in, out;
    } clamps[] = {{-5, 0}, {0, 0}, {254, 254}, {255, 255}, {300, 255}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(ClampToByte(c.in), c.out) << c.in;
}

// Both products are cut off separately. Alpha 128 gives 255 x 128 >> 8 = 127. At alpha 0 the old
// colour's weight is held at 255, not 256, so 200 becomes 199; at alpha 255 it is 1, so white's
// green and blue drop to 0 and red reaches 254.
TEST(PictureRoutines, TintBlendsOverTheClippedRectangle) {
    struct Case {
        const char* name;
        int alpha;
        TColor under, colour, expected;
    } cases[] = {
        {"half white over black", 128, kBlack, kWhite, RGBColor(127, 127, 127)},
        {"alpha 0 keeps 255/256", 0, RGBColor(200, 100, 50), kWhite, RGBColor(199, 99, 49)},
        {"full red over white", 255, kWhite, kRed, RGBColor(254, 0, 0)},
    };
    for (const Case& c : cases) {
        TBMPP bitmap;
        bitmap.SetSize(4, 4);
        bitmap.Fill(c.under);
        bitmap.Alpha = std::uint8_t(c.alpha);
        // Clipping {-2, -2, 5, 5} to the 4 x 4 bitmap leaves columns and rows 0 to 2, so (2, 2) is
        // the last tinted pixel and (3, 3) the first untouched one.
        bitmap.TintRect(-2, -2, 5, 5, c.colour);
        EXPECT_EQ(bitmap.Pixel(2, 2), c.expected) << c.name;
        EXPECT_EQ(bitmap.Pixel(3, 3), c.under) << c.name; // outside the clipped rectangle
    }
    // Cutting off a negative origin also shortens the size: x -2 with width 5 becomes x 0 with
    // width 3. A rectangle wholly outside ends at the far corner with size 0, never a negative
    // one.
    struct Clip {
        int x, y, w, h, cx, cy, cw, ch;
    } clips[] = {
        {-2, -3, 5, 5, 0, 0, 3, 2},
        {1, 1, 10, 10, 1, 1, 3, 3},
        {9, 9, 2, 2, 4, 4, 0, 0},
        {0, 0, 4, 4, 0, 0, 4, 4},
    };
    TBMPP bitmap;
    bitmap.SetSize(4, 4);
    EXPECT_EQ(bitmap.Alpha, 128);
    for (const Clip& c : clips) {
        // ClipRect changes its arguments in place; the copies keep the case's own numbers for the
        // failure message.
        int x = c.x, y = c.y, w = c.w, h = c.h;
        bitmap.ClipRect(x, y, w, h);
        EXPECT_EQ((std::array{x, y, w, h}), (std::array{c.cx, c.cy, c.cw, c.ch}))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// The tint works on runs of pixel words, eight at a time where the processor can and the last
// few under a mask: runs of every length from none to beyond several blocks, starting anywhere,
// give each channel (channel x (256 - alpha) >> 8) + (colour's channel x alpha >> 8) and leave
// the words beside the run alone, the vector way and word by word.
TEST(PictureRoutines, TintOfRunsOfEveryLengthIsTheChannelFormula) {
    const TColor colour = RGBColor(200, 31, 255);
    const int alphas[] = {0, 1, 77, 128, 255};
    // The fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 random(3);
    for (const int alpha : alphas) {
        const TTint tint(alpha, colour);
        // The clamp matters only for alpha 0, where 256 would not fit a byte; the weight is then
        // 255 and the tint darkens slightly.
        const int keep = std::clamp(256 - alpha, 0, 255);
        auto expected = [&](std::uint32_t p) {
            // Each product is shifted before the addition. With alpha 77, a channel of 100 under a
            // colour channel of 200 gives (100 x 179 >> 8) + (200 x 77 >> 8) = 69 + 60 = 129;
            // adding first would give 130.
            auto channel = [&](int shift, int colourChannel) {
                return std::uint32_t(((int(p >> shift) & 0xFF) * keep >> 8) +
                                     (colourChannel * alpha >> 8))
                       << shift;
            };
            // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7. The top byte becomes FF
            // whatever it held, while words outside the run keep theirs.
            return 0xFF000000u | channel(16, RedOf(colour)) | channel(8, GreenOf(colour)) |
                   channel(0, BlueOf(colour));
        };
        for (int length = 0; length <= 40; ++length) {
            // The start moves through 0 to 4 so that runs begin at different alignments. The
            // furthest end is 4 + 39 = 43, which leaves at least five of the 48 words behind the
            // run to reveal a write past its end.
            const int start = length % 5;
            std::vector<std::uint32_t> words(48);
            for (std::uint32_t& w : words)
                w = std::uint32_t(random());
            for (const TTint::TPath path : {TTint::TPath::Fastest, TTint::TPath::WordWise}) {
                // Each path gets its own copy, so both start from the same words and must agree
                // with the same formula.
                std::vector<std::uint32_t> tinted = words;
                tint.Apply(std::span(tinted).subspan(size_t(start), size_t(length)), path);
                for (int i = 0; i < int(words.size()); ++i) {
                    const bool inside = i >= start && i < start + length;
                    ASSERT_EQ(tinted[size_t(i)],
                              inside ? expected(words[size_t(i)]) : words[size_t(i)])
                        << (path == TTint::TPath::Fastest ? "fastest" : "word-wise") << ", alpha "
                        << alpha << ", run of " << length << ", word " << i;
                }
            }
        }
    }
}

TEST(PictureRoutines, TbmppLoadsBmpFilesAt24Bits) {
    TPictureFolder folder;
    TBMPP bitmap;
    bitmap.LoadFromFile(folder.Bmp("a.bmp", TwoColourBitmap(6, 2, kRed, kBlue)));
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Pixel(5, 1), kBlue);
    // A missing file is reported by EPictureError, just like unreadable content in the other
    // routines.
    EXPECT_THROW(bitmap.LoadFromFile(folder.Path() + "missing.bmp"), EPictureError);
}

namespace {

// googletest builds a new fixture for each test, so folder and cache start empty. The canvas is
// declared after the folder and is therefore destroyed before it.
struct PictureCache : ::testing::Test {
    TPictureFolder folder;
    TScaleCanvas sc;

    TAPolygon& AddTextured(const std::string& texture) {
        auto polygon = std::make_unique<TAPolygon>();
        polygon->TextureFile = texture;
        // No test expects 99, so an index still at 99 means the cache never reached this shape;
        // both 0 and -1 have to be written.
        polygon->ImageIndex = 99;
        return *sc.Polygons.Add(std::move(polygon));
    }
    TAGazou& AddPicture(const std::string& file) {
        auto image = std::make_unique<TAGazou>();
        image->FileName = file;
        image->ImageIndex = 99;
        return *sc.Images.Add(std::move(image));
    }
};

} // namespace

// Cells are numbered in the order in which new readable files turn up, and names differing only in
// case share one. Empty, missing, unreadable or unsupported files get -1 and use up no cell, so
// A.BMP gets 1 straight after red.jpg's 0 despite the failures between them.
TEST_F(PictureCache, EachDistinctFileGetsOneCell) {
    sc.DocumentSettings().DocumentFolder = folder.Path();
    folder.Jpeg("red.jpg", TwoColourBitmap(300, 200, kRed, kRed));
    folder.Bmp("blue.bmp", TwoColourBitmap(10, 10, kBlue, kBlue));
    folder.Bmp("a.bmp", TwoColourBitmap(10, 10, kWhite, kWhite));
    folder.Bytes("broken.jpg", "junk");
    folder.Bytes("texture.png", "png");
    const std::string base = folder.Path();
    struct Case {
        const char* name;
        std::string file;
        bool picture; // a placed picture rather than a polygon
        int index;
    } cases[] = {
        {"first file", base + "red.jpg", false, 0},
        {"same file again", base + "red.jpg", false, 0},
        {"empty name", "", false, -1},
        {"missing file", base + "none.jpg", false, -1},
        {"unreadable jpg", base + "broken.jpg", false, -1},
        {"other kind", base + "texture.png", false, -1},
        {"other kind again", base + "texture.png", false, -1},
        {"upper case name", base + "A.BMP", false, 1},
        {"lower case name shares", base + "a.bmp", false, 1},
        {"relative to the folder", "./blue.bmp", false, 2},
        {"backslash relative", ".\\blue.bmp", false, -1},
        {"picture of a cached file", "./BLUE.bmp", true, 2},
        {"picture of its own file", base + "red.jpg", true, 0},
    };
    // The shapes are owned by the canvas's lists through pointers, so these addresses stay valid
    // while more shapes are added. They are read only after the cache has been built.
    std::vector<int*> indexes;
    for (const Case& c : cases)
        indexes.push_back(c.picture ? &AddPicture(c.file).ImageIndex
                                    : &AddTextured(c.file).ImageIndex);
    sc.SetUseImageList(true);
    EXPECT_TRUE(sc.UseImageList);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(*indexes[i], cases[i].index) << cases[i].name;
    ASSERT_EQ(sc.ImageList.Count(), 3);
    const TColor expected[] = {kRed, kWhite, kBlue};
    for (int cell = 0; cell < 3; ++cell) {
        const TBitmap* bitmap = sc.ImageList.Cell(cell);
        ASSERT_NE(bitmap, nullptr);
        // Every cell is 128 x 128, whatever the picture's own size and shape, here 300 x 200 as
        // well as 10 x 10.
        EXPECT_EQ(bitmap->Width(), 128);
        EXPECT_EQ(bitmap->Height(), 128);
        const TColor middle = bitmap->Pixel(64, 64);
        // The tolerance leaves room for JPEG's losses in the red cell.
        EXPECT_LE(std::abs(RedOf(middle) - RedOf(expected[cell])), 12) << cell;
        EXPECT_LE(std::abs(BlueOf(middle) - BlueOf(expected[cell])), 12) << cell;
    }
    EXPECT_EQ(sc.ImageList.Cell(3), nullptr);
}

TEST_F(PictureCache, SwitchingOffEmptiesTheCacheAndPacksTheLists) {
    const std::string red = folder.Bmp("red.bmp", TwoColourBitmap(4, 4, kRed, kRed));
    AddTextured(red);
    AddTextured(red);
    AddPicture(red);
    // Deleted before the cache is built: afterwards the list must hold just the remaining polygon,
    // at position 0, with a valid index.
    sc.Polygons.Delete(0);
    sc.SetUseImageList(true);
    ASSERT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(sc.Polygons[0]->ImageIndex, 0);
    EXPECT_EQ(sc.Images[0]->ImageIndex, 0);
    EXPECT_EQ(sc.ImageList.Count(), 1);
    sc.SetUseImageList(false);
    EXPECT_FALSE(sc.UseImageList);
    // Shapes must lose their indexes together with the cells, or they would point into an empty
    // list.
    EXPECT_EQ(sc.Polygons[0]->ImageIndex, -1);
    EXPECT_EQ(sc.Images[0]->ImageIndex, -1);
    EXPECT_EQ(sc.ImageList.Count(), 0);
    // A rebuild starts again from cell 0.
    sc.SetUseImageList(true);
    EXPECT_EQ(sc.ImageList.Count(), 1);
    EXPECT_EQ(sc.Images[0]->ImageIndex, 0);
}

// Pictures can be loaded one by one without switching the cache on; each success returns the next
// cell number. Failures return -1 here, also for the bare metafile header that makes
// LoadPictureToGraphic throw.
TEST_F(PictureCache, LoadingTakesOnlyReadablePicturesOfTheThreeKinds) {
    sc.DocumentSettings().DocumentFolder = folder.Path();
    const TBitmap picture = TwoColourBitmap(1000, 700, kRed, kBlue);
    // The table also writes the files. A braced list is evaluated from left to right, so big.jpg
    // exists before its first 300 bytes are copied into cut.jpg.
    struct Case {
        const char* name;
        std::string file;
        int index;
    } cases[] = {
        {"large jpg", folder.Jpeg("big.jpg", picture), 0},
        {"relative bmp", (folder.Bmp("small.bmp", picture), std::string("./SMALL.BMP")), 1},
        {"emf", folder.Bytes("m.emf", RedHalfMetafile()), 2},
        {"emf without records", folder.Bytes("bare.emf", MetafileHeader(100, 100)), -1},
        {"truncated jpg",
         folder.Bytes("cut.jpg", FileBytes(folder.Path() + "big.jpg").substr(0, 300)), -1},
        {"missing", "./missing.bmp", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sc.LoadPictureIntoImageList(c.file), c.index) << c.name;
    const TBitmap* cell = sc.ImageList.Cell(0);
    ASSERT_NE(cell, nullptr);
    EXPECT_GT(RedOf(cell->Pixel(10, 64)), 200);   // stretched whole: left half red
    EXPECT_GT(BlueOf(cell->Pixel(118, 64)), 200); // right half blue
}

// A redraw asks the file system nothing: whether a texture is there is remembered, also when
// it is missing, until the picture cache is rebuilt (as reading a drawing does) or the shapes
// are cleared.
TEST_F(PictureCache, TextureLookupsAreRememberedUntilTheCacheIsRebuilt) {
    const std::string late = folder.Path() + "late.bmp";
    EXPECT_FALSE(sc.PictureFileThere(late));
    folder.Bmp("late.bmp", TwoColourBitmap(4, 4, kRed, kRed));
    EXPECT_FALSE(sc.PictureFileThere(late)) << "a missing file is remembered";
    // Passing the current value still rebuilds the cache; an early return for an unchanged value
    // would keep the outdated answer.
    sc.SetUseImageList(sc.UseImageList);
    EXPECT_TRUE(sc.PictureFileThere(late)) << "a rebuilt cache looks again";
    ASSERT_EQ(std::remove(late.c_str()), 0);
    EXPECT_TRUE(sc.PictureFileThere(late)) << "a found file is remembered";
    sc.ClearShapes();
    EXPECT_FALSE(sc.PictureFileThere(late)) << "cleared shapes look again";
}

// Only a leading "./" is replaced by the document folder, which must bring its own closing slash.
// The rest of the name is kept as it is, backslashes included, and other names come back
// unchanged.
TEST(PictureFilePath, DotSlashNamesLieInTheDocumentFolder) {
    TScaleCanvas sc;
    sc.DocumentSettings().DocumentFolder = "/home/u/plans/";
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"./house.files\\brick.jpg", "/home/u/plans/house.files\\brick.jpg"},
        {"brick.jpg", "brick.jpg"},
        {"/abs/brick.jpg", "/abs/brick.jpg"},
        {".\\brick.jpg", ".\\brick.jpg"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sc.PictureFilePath(c.name), c.expected) << c.name;
}
