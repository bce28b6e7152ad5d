// The line planner: the fast case of a line inside its bounds, and the exact clipper that
// computes the first and last visible steps in 128-bit integers, so far-away ends never overflow.
#include "platform/LineRaster.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Wide = __int128;

// The first step whose minor offset reaches k. The minor offset of step i is
// floor((2 i b + a - 1 + t) / 2a), where t = 1 rounds exact halves up.
Wide FirstStepReaching(Wide k, Wide a, Wide b, Wide t) {
    if (k <= 0) return 0;
    return ((2 * k - 1) * a - t) / (2 * b) + 1;
}

} // namespace

bool PlanClippedLine(int x1, int y1, int x2, int y2, const TPixelBounds& bounds, TLineWalk& walk) {
    const std::int64_t dx = std::int64_t(x2) - x1;
    const std::int64_t dy = std::int64_t(y2) - y1;
    const std::int64_t adx = std::llabs(dx);
    const std::int64_t ady = std::llabs(dy);
    walk.XMajor = adx >= ady;
    const std::int64_t a = walk.XMajor ? adx : ady; // major length = pixel count
    const std::int64_t b = walk.XMajor ? ady : adx;
    const std::int64_t majorDelta = walk.XMajor ? dx : dy;
    const std::int64_t minorDelta = walk.XMajor ? dy : dx;
    walk.Steps = a;
    walk.Count = 0;
    if (a == 0 || bounds.Empty()) return false;
    walk.MajorSign = majorDelta < 0 ? -1 : 1;
    walk.MinorSign = minorDelta < 0 ? -1 : 1;
    // Halves round toward the smaller coordinate: up in offset when the minor axis runs back.
    const std::int64_t t = walk.MinorSign < 0 ? 1 : 0;
    walk.Increment = 2 * b;
    walk.Decrement = 2 * a;

    if (bounds.Contains(x1, y1) && bounds.Contains(x2, y2)) {
        walk.X = x1;
        walk.Y = y1;
        walk.FirstStep = 0;
        walk.Count = a;
        walk.Error = t - a;
        return true;
    }

    const int majorStart = walk.XMajor ? x1 : y1;
    const int minorStart = walk.XMajor ? y1 : x1;
    const Wide majorLo = walk.XMajor ? bounds.Left : bounds.Top;
    const Wide majorHi = walk.XMajor ? bounds.Right : bounds.Bottom;
    const Wide minorLo = walk.XMajor ? bounds.Top : bounds.Left;
    const Wide minorHi = walk.XMajor ? bounds.Bottom : bounds.Right;
    // Steps whose major coordinate lies inside.
    Wide first = walk.MajorSign > 0 ? majorLo - majorStart : majorStart - majorHi;
    Wide last = walk.MajorSign > 0 ? majorHi - majorStart : majorStart - majorLo;
    // Minor offsets that lie inside, turned into steps (the offset never decreases).
    const Wide offsetLo = walk.MinorSign > 0 ? minorLo - minorStart : minorStart - minorHi;
    const Wide offsetHi = walk.MinorSign > 0 ? minorHi - minorStart : minorStart - minorLo;
    if (b == 0) {
        if (offsetLo > 0 || offsetHi < 0) return false;
    } else {
        first = std::max(first, FirstStepReaching(offsetLo, a, b, t));
        last = std::min(last, FirstStepReaching(offsetHi + 1, a, b, t) - 1);
    }
    first = std::max<Wide>(first, 0);
    last = std::min<Wide>(last, a - 1);
    if (first > last) return false;

    const Wide offset = (2 * first * b + a - 1 + t) / (2 * a);
    walk.FirstStep = std::int64_t(first);
    walk.Count = std::int64_t(last - first + 1);
    walk.Error = std::int64_t(2 * first * b - (2 * offset + 1) * a + t);
    const int majorPixel = int(majorStart + walk.MajorSign * first);
    const int minorPixel = int(minorStart + walk.MinorSign * offset);
    walk.X = walk.XMajor ? majorPixel : minorPixel;
    walk.Y = walk.XMajor ? minorPixel : majorPixel;
    return true;
}
