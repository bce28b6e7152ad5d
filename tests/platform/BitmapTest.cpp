// The bitmap's rows of pixel words: their length, what they read and write, and that writing a
// row of one copy leaves the other copy as it was.
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(BitmapRows, RowsHoldTheWidthsPixelWordsAndWriteThrough) {
    TBitmap bitmap(5, 3);
    bitmap.Fill(RGBColor(1, 2, 3));
    bitmap.SetPixel(4, 2, RGBColor(0x10, 0x20, 0x30));
    const TBitmap& reading = bitmap;
    ASSERT_EQ(reading.Row(2).size(), 5u);
    EXPECT_EQ(reading.Row(0)[0], 0xFF010203u);
    EXPECT_EQ(reading.Row(2)[4], 0xFF102030u);

    bitmap.Row(1)[3] = ColorToPixel(RGBColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(bitmap.Pixel(3, 1), RGBColor(0xAA, 0xBB, 0xCC));
}

TEST(BitmapRows, AWrittenRowLeavesACopyUnchanged) {
    TBitmap original(4, 4);
    original.Fill(0);
    TBitmap copy = original;
    copy.Row(0)[0] = ColorToPixel(RGBColor(255, 0, 0));
    EXPECT_EQ(original.Pixel(0, 0), 0u);
    EXPECT_EQ(copy.Pixel(0, 0), RGBColor(255, 0, 0));
    EXPECT_EQ(std::as_const(original).Row(0)[0], 0xFF000000u);
}

} // namespace
