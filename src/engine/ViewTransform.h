// The view transform taken once for a run of many points: world millimetres to control pixels
// and the window test, inline, with the very arithmetic of TViewState::WorldToScreen and
// RoundToPixel, so that a pass over many lines gets the same pixels without a call per end.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/DrawCanvas.h"

#include <cstdint>

class TViewState;

// floor(v + 0.5), held within +-2^30 pixels (far enough beyond any surface that a clamped end
// leaves the visible part of a line in place to well below a pixel, near enough that sums and
// doubles of it stay within an int64); what is not a number gives 0.
inline int RoundToPixelOf(double v) {
    constexpr double kPixelLimit = 1 << 30;
    if (!(v > -kPixelLimit)) return v == v ? -static_cast<int>(kPixelLimit) : 0;
    if (!(v < kPixelLimit)) return static_cast<int>(kPixelLimit);
    // floor(v + 0.5) without a library call: this runs for every end of every line.
    const double shifted = v + 0.5;
    const auto truncated = static_cast<std::int64_t>(shifted);
    // Truncation is the floor from zero up, where nearly every pixel lies; below, a value with
    // a fraction is one more than its floor.
    if (shifted >= 0) return static_cast<int>(truncated);
    return static_cast<int>(truncated - (static_cast<double>(truncated) > shifted ? 1 : 0));
}

// Whether the point lies within the box, edges included, as a zero out-code has it: a
// coordinate that is not a number fails no comparison and so counts as inside.
inline bool InsideWindow(const TABox& box, float x, float y) {
    return !(x < box.X1) && !(x > box.X2) && !(y < box.Y1) && !(y > box.Y2);
}

class TScreenTransform {
  public:
    explicit TScreenTransform(const TViewState& view);

    // World to screen, computed in long double and rounded once to float.
    void Apply(float& x, float& y) const {
        const long double wx = x, wy = y;
        x = static_cast<float>((wx - wx1_) * xScale_ + left_);
        y = static_cast<float>(dirY_ ? top_ + fact_ * (wy - wy1_) : top_ + fact_ * (wy2_ - wy));
    }
    TPoint Pixel(float x, float y) const {
        Apply(x, y);
        return {RoundToPixelOf(x), RoundToPixelOf(y)};
    }

  private:
    double wx1_, wy1_, wy2_, xScale_, fact_, left_, top_;
    bool dirY_;
};
