// The scale image's tables and its unerased background.
#include "dialogs/controls/ScaleImage.h"

namespace {

constexpr std::array<TColor, 16> kBaseColors = {
    0xFFFFFF, 0xC0C0C0, 0x008000, 0x800080, 0xFF0000, 0xFF00FF, 0x800000, 0x00FFFF,
    0x808080, 0xFFFF00, 0x000080, 0x808000, 0x00FF00, 0x000000, 0x008080, 0x0000FF,
};
constexpr int kCubeLevels[6] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};

} // namespace

std::array<TColor, 256> ScaleImagePalette() {
    // The braces zero the table, and neither loop below writes past entry 231, which is what
    // leaves the tail black.
    std::array<TColor, 256> palette{};
    for (size_t i = 0; i < kBaseColors.size(); ++i)
        palette[i] = kBaseColors[i];
    // Blue runs fastest, then green, then red: r 1, g 2, b 3 lands on 16 + 36 + 12 + 3 = 67 with
    // levels 0x33, 0x66, 0x99.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette[size_t(16 + 36 * r + 6 * g + b)] =
                    RGBColor(kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
    return palette;
}

// Each column of the table is one text kind: column 7 reads pen 4, width 70, height 70, spacing
// 10.
TScaleImage::TScaleImage(QWidget* parent)
    : QWidget(parent), TextKinds{{{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5},
                                  {0, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
                                  {0, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100},
                                  {0, 0, 0, 0, 5, 5, 5, 10, 10, 10, 10}}} {
    // Whatever paints it covers it whole: no erase before the paint, so nothing flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
}
