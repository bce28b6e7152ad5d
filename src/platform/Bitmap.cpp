// The 24-bit bitmap: a QImage in RGB32 form, whose unused alpha byte stays 0xFF.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cmath>

double RelativeLuminance(TColor c) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(RedOf(c)) + 0.7152 * linear(GreenOf(c)) + 0.0722 * linear(BlueOf(c));
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TBitmap::TBitmap(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32) {
    image_.fill(Qt::black);
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == image_.width() && height == image_.height()) return;
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::black);
}

void TBitmap::Fill(TColor color) {
    image_.fill(QColor::fromRgb(ColorToPixel(color)));
}

// The image is 32 bits a pixel whatever was assigned to it (picture files convert to RGB32),
// so a row's bytes are its pixel words.
std::span<std::uint32_t> TBitmap::Row(int y) {
    return {reinterpret_cast<std::uint32_t*>(image_.scanLine(y)), size_t(image_.width())};
}

std::span<const std::uint32_t> TBitmap::Row(int y) const {
    return {reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y)),
            size_t(image_.width())};
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return 0;
    return PixelToColor(Row(y)[size_t(x)]);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    Row(y)[size_t(x)] = ColorToPixel(color);
}
