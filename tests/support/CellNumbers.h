// How well the number written on a palette cell reads: the contrast of its most distinct pixel
// with the cell's colour, as the accessibility rules measure contrast (1 for none, 21 for black
// on white; 4.5 is the least that small text needs).
#pragma once

#include "platform/Bitmap.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

inline double RelativeLuminanceOf(TColor colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(RedOf(colour)) + 0.7152 * linear(GreenOf(colour)) +
           0.0722 * linear(BlueOf(colour));
}

inline double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminanceOf(a), lb = RelativeLuminanceOf(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast with fill of a pixel inside the rectangle: the number's ink where it is
// darkest or lightest. 1 when the rectangle holds nothing but the fill.
inline double NumberContrast(const QImage& image, const QRect& inside, TColor fill) {
    double best = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            best = std::max(best, ContrastRatio(PixelToColor(image.pixel(x, y)), fill));
    return best;
}
