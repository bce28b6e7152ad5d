// The scale image's and the dash holder's starting values.
#include "dialogs/controls/ScaleImage.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleImage, StartsWithItsTablesAndValues) {
    TScaleImage image;
    EXPECT_TRUE(image.testAttribute(Qt::WA_OpaquePaintEvent)) << "the background is not erased";
    // The entries sit at the edges of the table's ranges. From 16 to 231 they fit a 6 x 6 x 6
    // colour cube in steps of 0x33: 17 is one step of blue, and 52 = 16 + 36 is one step of red.
    const std::pair<int, TColor> colours[] = {
        {0, 0xFFFFFF},
        {15, 0x0000FF},
        {16, 0x000000},
        {17, RGBColor(0, 0, 0x33)},
        {52, RGBColor(0x33, 0, 0)},
        {231, 0xFFFFFF},
        {232, 0},
        {255, 0},
    };
    for (const auto& [entry, colour] : colours)
        EXPECT_EQ(image.Palette[size_t(entry)], colour) << entry;
    EXPECT_EQ(image.TextKinds[0][1], 1);
    EXPECT_EQ(image.TextKinds[0][10], 5);
    EXPECT_EQ(image.TextKinds[1][4], 40);
    EXPECT_EQ(image.TextKinds[2][10], 100);
    EXPECT_EQ(image.TextKinds[3][7], 10);
    EXPECT_TRUE(image.DirY);
    EXPECT_EQ(image.Color, 0xFFFFFFu);
    EXPECT_EQ(image.FontColor, 1);
    EXPECT_FLOAT_EQ(image.FontHeight, 12);
    EXPECT_FLOAT_EQ(image.FontShowHeight, 9);
    EXPECT_EQ(image.Fact(), 0);

    // Total() is 0 although Length is 25 and Dot and Space are 3, so a new holder has not yet
    // worked out a total from them.
    const TRealShapes& dash = image.Shapes;
    EXPECT_EQ(dash.Style, 1);
    EXPECT_EQ(dash.Length, 25.0);
    EXPECT_EQ(dash.Dot, 3.0);
    EXPECT_EQ(dash.Space, 3.0);
    EXPECT_EQ(dash.Offset, 0.0);
    EXPECT_EQ(dash.Total(), 0.0);
}

} // namespace
