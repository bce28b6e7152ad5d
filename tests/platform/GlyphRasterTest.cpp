// The glyph scan conversion: pixel centres inside the non-zero fill are lit, and a stem or bar
// no centre falls in lights the pixel in the middle of its cross-section.
#include "platform/GlyphRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lists the four corners in the order their winding asks for, with y growing downward. Under the
// non-zero rule the direction matters: a box of the other direction inside another sums to 1 - 1 =
// 0 and leaves a hole, while two of one direction sum to 2 and stay filled.
QPolygonF Box(double x0, double y0, double x1, double y1, bool clockwise = true) {
    if (clockwise) return QPolygonF({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    return QPolygonF({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

// The lit pixels of the 8 x 8 square from the origin, '#' lit and '.' dark, rows joined by '/'.
std::string Picture(const TGlyphRaster& raster) {
    std::string text;
    for (int y = 0; y < 8; ++y) {
        if (y > 0) text += '/';
        // Lit is asked for all 64 pixels whatever was filled, so it has to answer false beyond the
        // figures and after an empty fill.
        for (int x = 0; x < 8; ++x)
            text += raster.Lit(x, y) ? '#' : '.';
    }
    return text;
}

} // namespace

TEST(GlyphRaster, CentresInsideTheFillAndThinStrokesLightTheirPixels) {
    struct Case {
        const char* name;
        // The figures share one fill, and widening goes in as a second group. In the widening case
        // pixel (2, 1) lies in both boxes, whose directions are opposite: one common fill would
        // cancel it, yet it is expected lit.
        std::vector<QPolygonF> figures, widening;
        // Pixel centres lie at .5. The stem from x 2.6 to 3.4 misses both 2.5 and 3.5, so its
        // middle, 3.0, picks column 3; the bar from y 2.6 to 3.3 has its middle at 2.95 and picks
        // row 2.
        std::string picture;
    } const cases[] = {
        {"square on pixel edges",
         {Box(1, 1, 4, 3)},
         {},
         "......../.###..../.###..../......../......../......../......../........"},
        {"a speck no centre falls in lights one pixel",
         {Box(1.6, 1.6, 3.4, 2.4)},
         {},
         "......../......../..#...../......../......../......../......../........"},
        {"stem between two centres",
         {Box(2.6, 1, 3.4, 5)},
         {},
         "......../...#..../...#..../...#..../...#..../......../......../........"},
        {"bar between two centres",
         {Box(1, 2.6, 5, 3.3)},
         {},
         "......../......../.####.../......../......../......../......../........"},
        {"hole of the other direction stays empty",
         {Box(1, 1, 6, 6), Box(2, 2, 5, 5, false)},
         {},
         "......../.#####../.#...#../.#...#../.#...#../.#####../......../........"},
        {"overlapping figures of one direction fill once",
         {Box(1, 1, 4, 3), Box(2, 2, 5, 4)},
         {},
         "......../.###..../.####.../..###.../......../......../......../........"},
        {"a widening stroke filled on its own adds its pixels",
         {Box(1, 1, 3, 3)},
         {Box(2, 1, 4, 2, false)},
         "......../.###..../.##...../......../......../......../......../........"},
        {"nothing to fill",
         {},
         {},
         "......../......../......../......../......../......../......../........"},
    };
    for (const Case& c : cases) {
        TGlyphRaster raster;
        ASSERT_TRUE(raster.Fill({c.figures, c.widening}, 100)) << c.name;
        const std::string& expected = c.picture;
        EXPECT_EQ(Picture(raster), expected) << c.name;
        // The runs hold exactly the lit pixels.
        size_t runPixels = 0;
        // X1 belongs to the run. Checking each run pixel and then the total catches runs that
        // overlap, leave out a pixel or reach outside the picture.
        for (const TGlyphRaster::TRun& run : raster.Runs())
            for (int x = run.X0; x <= run.X1; ++x, ++runPixels)
                EXPECT_TRUE(raster.Lit(x, run.Y)) << c.name;
        EXPECT_EQ(runPixels, size_t(std::count(expected.begin(), expected.end(), '#'))) << c.name;
    }
}

TEST(GlyphRaster, FiguresReachingTooFarAreNotFilled) {
    TGlyphRaster raster;
    const std::vector<QPolygonF> far = {Box(1, 1, 300, 3)};
    EXPECT_FALSE(raster.Fill({far}, 200));
    // The box reaches x = 300, so a limit of 200 refuses it and 400 admits it, on the same raster
    // that has just refused. The last lit column is 299, whose centre 299.5 is still inside.
    EXPECT_TRUE(raster.Fill({far}, 400));
    EXPECT_TRUE(raster.Lit(299, 2));
}
