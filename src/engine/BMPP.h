// TBMPP: the 24-bit bitmap with a tint. TintRect blends a colour over a rectangle with the
// strength Alpha; ClipRect and ClampLevel are its helpers.
#pragma once

#include "platform/Bitmap.h"
#include "platform/PolygonSpans.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The tint of one pixel word: per channel (channel x ClampLevel(256 - alpha) >> 8) + (colour's
// channel x alpha >> 8), red and blue worked together in one word; the alpha byte becomes 0xFF.
class TTint {
  public:
    TTint(int alpha, TColor color);
    std::uint32_t operator()(std::uint32_t p) const {
        const std::uint32_t redBlue = ((p & 0xFF00FFu) * keep_ >> 8) & 0xFF00FFu;
        const std::uint32_t green = ((p & 0xFF00u) * keep_ >> 8) & 0xFF00u;
        // Each channel's sum stays within 255, so none carries into the next.
        return 0xFF000000u | (redBlue + addRedBlue_) | (green + addGreen_);
    }
    // How the words are worked: the fastest way the processor offers, or one word at a time
    // (what a processor without vector units gets; tests compare the two).
    enum class TPath { Fastest, WordWise };
    // Every pixel word of the span tinted in place.
    void Apply(std::span<std::uint32_t> pixels, TPath path = TPath::Fastest) const;
    // The pixels of every span tinted in place, where pixel (x, y) of the spans is the word
    // origin[y * stride + x].
    void ApplySpans(std::uint32_t* origin, std::ptrdiff_t stride,
                    std::span<const TPolygonSpans::TSpan> spans) const;

  private:
    // The spans' pixels with AVX2 or word by word, span i + ahead fetched while span i is
    // tinted.
    void ApplyAvx2(std::uint32_t* origin, std::ptrdiff_t stride,
                   std::span<const TPolygonSpans::TSpan> spans, size_t ahead) const;
    void ApplyWordWise(std::uint32_t* origin, std::ptrdiff_t stride,
                       std::span<const TPolygonSpans::TSpan> spans, size_t ahead) const;
    static void Prefetch(std::uint32_t* origin, std::ptrdiff_t stride,
                         const TPolygonSpans::TSpan& span);

    std::uint32_t keep_;
    std::uint32_t addRedBlue_, addGreen_;
};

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
