// TBMPP: the 24-bit bitmap with a tint. TintRect blends a colour over a rectangle with the
// strength Alpha; ClipRect and ClampLevel are its helpers.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <string>

class TBMPP : public TBitmap {
  public:
    TBMPP() = default;

    std::uint8_t Alpha = 128; // the strength of TintRect

    void Assign(const TBitmap& source) { TBitmap::operator=(source); }
    // A ".bmp" file as 24 bits; a file that cannot be read throws EPictureError.
    void LoadFromFile(const std::string& fileName);

    // Per channel: (channel x ClampLevel(256 - Alpha) >> 8) + (colour's channel x Alpha >> 8),
    // over the rectangle clipped to the bitmap.
    void TintRect(int x, int y, int width, int height, TColor color);
    // Cuts the rectangle to the bitmap: a negative x is added to the width and becomes 0 (y and
    // the height likewise), x and y are lowered to the bitmap's size, the width and height cut
    // at the right and bottom edges.
    void ClipRect(int& x, int& y, int& width, int& height) const;
    static int ClampLevel(int value); // into 0..255
};
