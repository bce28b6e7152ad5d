// The 24-bit bitmap of the drawing surfaces: back buffers, one-layer renders, pictures.
// Pixels are kept as 0xFFRRGGBB words of a QImage; colours cross this interface as TColor.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <span>

// A colour value as the system stores it: 0x00BBGGRR (red in the low byte).
using TColor = std::uint32_t;

inline constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
inline constexpr int RedOf(TColor c) {
    return int(c & 0xFF);
}
inline constexpr int GreenOf(TColor c) {
    return int((c >> 8) & 0xFF);
}
inline constexpr int BlueOf(TColor c) {
    return int((c >> 16) & 0xFF);
}
// TColor to the QImage pixel word and back.
inline constexpr std::uint32_t ColorToPixel(TColor c) {
    return 0xFF000000u | (TColor(RedOf(c)) << 16) | (TColor(GreenOf(c)) << 8) | TColor(BlueOf(c));
}
inline constexpr TColor PixelToColor(std::uint32_t p) {
    return RGBColor(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
}

// The relative luminance of a colour: its sRGB channels made linear and weighted as the eye sees
// them, 0 for black to 1 for white.
double RelativeLuminance(TColor c);
// The contrast ratio of two colours, (lighter + 0.05) / (darker + 0.05): 1 to 21.
double ContrastRatio(TColor a, TColor b);

// A bitmap never smaller than 1 x 1.
class TBitmap {
  public:
    explicit TBitmap(int width = 1, int height = 1);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    // Resizes to max(width, 1) x max(height, 1); the contents become undefined.
    void SetSize(int width, int height);
    void Fill(TColor color);

    TColor Pixel(int x, int y) const;          // 0 outside the bitmap
    void SetPixel(int x, int y, TColor color); // ignored outside the bitmap

    // Row y (0 <= y < Height()) as its Width() pixel words, 0xFFRRGGBB. A writable row
    // detaches the image from any copy sharing it.
    std::span<std::uint32_t> Row(int y);
    std::span<const std::uint32_t> Row(int y) const;
    // Pixel words from the start of one row to the start of the next: a pass over many short
    // runs takes one writable row and reaches the others from it.
    std::ptrdiff_t RowStride() const { return image_.bytesPerLine() / 4; }

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};
