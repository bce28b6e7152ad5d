// The tint (TTint) works on the bitmap's rows of pixel words, red and blue together.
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

TTint::TTint(int alpha, TColor color)
    : keep_(std::uint32_t(TBMPP::ClampLevel(256 - alpha))),
      addRedBlue_((std::uint32_t(RedOf(color) * alpha) >> 8) << 16 |
                  std::uint32_t(BlueOf(color) * alpha) >> 8),
      addGreen_((std::uint32_t(GreenOf(color) * alpha) >> 8) << 8) {}

// Blends run over whole drawings of translucent fills: where the processor has AVX2 the loop
// works eight words at a time, else four. Clang before 15 makes no resolver for a member function
// with clones (the link fails), so it builds the one loop.
#if defined(__clang__) && __clang_major__ < 15
#define KS_TINT_CLONES
#else
#define KS_TINT_CLONES __attribute__((target_clones("avx2", "default")))
#endif
KS_TINT_CLONES void TTint::Apply(std::span<std::uint32_t> pixels) const {
    for (std::uint32_t& pixel : pixels)
        pixel = (*this)(pixel);
}

void TBMPP::TintRect(int x, int y, int width, int height, TColor color) {
    const TTint tint(Alpha, color);
    ClipRect(x, y, width, height);
    if (width <= 0 || height <= 0) return;
    for (int row = y; row < y + height; ++row)
        tint.Apply(Row(row).subspan(size_t(x), size_t(width)));
}
