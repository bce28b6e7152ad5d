// The tint works on the bitmap's rows of pixel words, three channels per pixel.
#include "engine/BMPP.h"

#include "platform/PictureFile.h"

#include <algorithm>
#include <cstdint>

void TBMPP::LoadFromFile(const std::string& fileName) {
    Assign(ReadBmpFile(fileName));
}

int TBMPP::ClampLevel(int value) {
    return std::clamp(value, 0, 255);
}

void TBMPP::ClipRect(int& x, int& y, int& width, int& height) const {
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    x = std::min(x, Width());
    y = std::min(y, Height());
    if (width > Width() - x) width = Width() - x;
    if (height > Height() - y) height = Height() - y;
}

void TBMPP::TintRect(int x, int y, int width, int height, TColor color) {
    const int a = Alpha;
    const std::uint32_t addRed = std::uint32_t(RedOf(color) * a) >> 8;
    const std::uint32_t addGreen = std::uint32_t(GreenOf(color) * a) >> 8;
    const std::uint32_t addBlue = std::uint32_t(BlueOf(color) * a) >> 8;
    const std::uint32_t keep = std::uint32_t(ClampLevel(256 - a));
    ClipRect(x, y, width, height);
    if (width <= 0 || height <= 0) return;
    for (int row = y; row < y + height; ++row) {
        for (std::uint32_t& pixel : Row(row).subspan(size_t(x), size_t(width))) {
            const std::uint32_t p = pixel;
            const std::uint32_t red = (((p >> 16) & 0xFF) * keep >> 8) + addRed;
            const std::uint32_t green = (((p >> 8) & 0xFF) * keep >> 8) + addGreen;
            const std::uint32_t blue = ((p & 0xFF) * keep >> 8) + addBlue;
            pixel = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    }
}
