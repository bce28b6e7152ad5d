// How well the number written on a palette cell reads: the contrast of its most distinct pixel
// with the cell's colour, as the accessibility rules measure contrast (1 for none, 21 for black
// on white; 4.5 is the least that small text needs).
#pragma once

#include "platform/Bitmap.h"

#include <QImage>
#include <QRect>
#include <algorithm>

// The highest contrast with fill of a pixel inside the rectangle: the number's ink where it is
// darkest or lightest. 1 when the rectangle holds nothing but the fill.
inline double NumberContrast(const QImage& image, const QRect& inside, TColor fill) {
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, ContrastRatio(PixelToColor(image.pixel(x, y)), fill));
    return best;
}
