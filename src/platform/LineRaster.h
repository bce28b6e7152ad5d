// The one-pixel line rasteriser of the raster canvas and its integer clipper. A line lights one
// pixel per step of its major axis and leaves out its end pixel; an exact half rounds toward
// the smaller coordinate, so a line lights the same inner pixels whichever way it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

// Inclusive pixel bounds; empty when Left > Right or Top > Bottom.
struct TPixelBounds {
    int Left = 0;
    int Top = 0;
    int Right = -1;
    int Bottom = -1;
    bool Empty() const { return Left > Right || Top > Bottom; }
    bool Contains(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

// The visible part of one line, ready to walk. Step i of the whole line lights the pixel
// (major = start + i, minor = start + round(i * minorLength / majorLength)).
struct TLineWalk {
    int X = 0; // first visible pixel
    int Y = 0;
    std::int64_t Count = 0;     // visible pixels
    std::int64_t FirstStep = 0; // step index of the first visible pixel
    std::int64_t Steps = 0;     // pixels of the whole line, end pixel left out
    bool XMajor = true;
    int MajorSign = 1;
    int MinorSign = 1;
    std::int64_t Error = 0; // > 0 after an increment means: take a minor step
    std::int64_t Increment = 0;
    std::int64_t Decrement = 0;
};

// Plans the line from (x1, y1) to (x2, y2) clipped to bounds. The clipped walk lights exactly the
// pixels of the unclipped line that lie inside bounds, for any int coordinates. Returns whether
// any pixel is visible; Steps is set either way.
bool PlanClippedLine(int x1, int y1, int x2, int y2, const TPixelBounds& bounds, TLineWalk& walk);

// PlanClippedLine, with the usual case of both ends inside the bounds worked out inline: lines
// are drawn by the million, most of them a few pixels long.
inline bool PlanLine(int x1, int y1, int x2, int y2, const TPixelBounds& bounds, TLineWalk& walk) {
    if (!bounds.Contains(x1, y1) || !bounds.Contains(x2, y2))
        return PlanClippedLine(x1, y1, x2, y2, bounds, walk);
    // Inside the bounds both ends are far from the int limits: the differences fit an int.
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    walk.XMajor = adx >= ady;
    const int a = walk.XMajor ? adx : ady;
    const int b = walk.XMajor ? ady : adx;
    walk.Steps = a;
    walk.Count = a;
    if (a == 0) return false;
    const int majorDelta = walk.XMajor ? dx : dy;
    const int minorDelta = walk.XMajor ? dy : dx;
    walk.MajorSign = majorDelta < 0 ? -1 : 1;
    walk.MinorSign = minorDelta < 0 ? -1 : 1;
    // Halves round toward the smaller coordinate: up in offset when the minor axis runs back.
    const std::int64_t t = walk.MinorSign < 0 ? 1 : 0;
    walk.Increment = 2 * std::int64_t(b);
    walk.Decrement = 2 * std::int64_t(a);
    walk.X = x1;
    walk.Y = y1;
    walk.FirstStep = 0;
    walk.Error = t - a;
    return true;
}

// Calls plot(pixelPointer, stepIndex) for every visible pixel of the walk on a grid of T whose
// rows are stride elements apart.
template <class T, class Plot>
inline void WalkLine(T* origin, std::ptrdiff_t stride, const TLineWalk& walk, Plot&& plot) {
    T* p = origin + std::ptrdiff_t(walk.Y) * stride + walk.X;
    const std::ptrdiff_t major = walk.XMajor ? walk.MajorSign : walk.MajorSign * stride;
    const std::ptrdiff_t minor = walk.XMajor ? walk.MinorSign * stride : walk.MinorSign;
    const std::int64_t increment = walk.Increment;
    const std::int64_t decrement = walk.Decrement;
    std::int64_t error = walk.Error;
    const std::int64_t count = walk.Count;
    // The minor step is taken by a mask rather than a branch: along a line of any slope it
    // comes in no pattern a predictor learns, and a wrong guess costs more than the step.
    for (std::int64_t i = 0;;) {
        plot(p, walk.FirstStep + i);
        if (++i == count) break;
        error += increment;
        const std::ptrdiff_t take = -std::ptrdiff_t(error > 0);
        p += major + (minor & take);
        error -= decrement & take;
    }
}
