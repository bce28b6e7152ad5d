// The alternate (even-odd) fill of a polygon as spans of pixels, the one fill rule of the raster
// canvas and of the fills that blend into a bitmap themselves. Row y crosses the edges whose top
// y0 <= y < bottom y1 at x = x0 + ceil((y - y0) dx / dy), and a span between crossings a and b
// covers the x with a <= x < b.
#pragma once

#include "platform/DrawCanvas.h"
#include "platform/LineRaster.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class TPolygonSpans {
  public:
    // Calls span(y, x0, x1) for every span of the fill within bounds, rows from the top, spans
    // of a row from the left, x0 <= x1 inclusive. The vectors are kept from call to call, so a
    // pass over many polygons allocates only for the largest.
    template <class Span>
    void Fill(std::span<const TPoint> points, const TPixelBounds& bounds, Span&& span);

  private:
    // A crossing steps from row to row by Step and, when the remainder Error runs below zero,
    // one more: x0 + ceil(n dx / dy) without a division per row.
    struct TEdge {
        std::int64_t Top, Bottom, X, Dx, Dy;
        std::int64_t Step = 0, StepRest = 0; // dx = Step dy + StepRest, 0 <= StepRest < dy
        std::int64_t Offset = 0, Error = 0;  // ceil(n dx / dy) and its dy - remainder
    };
    // Collects the edges that cross rows, sorted by top; false when none does.
    bool CollectEdges(std::span<const TPoint> points, std::int64_t& minY, std::int64_t& maxY);
    // Starts an edge's crossing at row y.
    static void StartEdge(TEdge& edge, std::int64_t y);
    // The crossings of row y into crossings_, sorted, each active edge then stepped to the next
    // row.
    void Crossings(std::int64_t y);

    std::vector<TEdge> edges_;
    std::vector<TEdge*> active_;
    std::vector<std::int64_t> crossings_;
};

template <class Span>
void TPolygonSpans::Fill(std::span<const TPoint> points, const TPixelBounds& bounds, Span&& span) {
    std::int64_t minY = 0, maxY = 0;
    if (bounds.Empty() || !CollectEdges(points, minY, maxY)) return;
    const std::int64_t fromY = std::max<std::int64_t>(minY, bounds.Top);
    const std::int64_t toY = std::min<std::int64_t>(maxY - 1, bounds.Bottom);
    active_.clear();
    size_t next = 0;
    for (std::int64_t y = fromY; y <= toY; ++y) {
        for (; next < edges_.size() && edges_[next].Top <= y; ++next) {
            StartEdge(edges_[next], y);
            active_.push_back(&edges_[next]);
        }
        Crossings(y);
        for (size_t i = 0; i + 1 < crossings_.size(); i += 2) {
            const std::int64_t x0 = std::max<std::int64_t>(crossings_[i], bounds.Left);
            const std::int64_t x1 = std::min<std::int64_t>(crossings_[i + 1] - 1, bounds.Right);
            if (x0 <= x1) span(int(y), int(x0), int(x1));
        }
    }
}

// Edges that end above row y leave the active list; the others give their crossing, sorted in
// by insertion (a row crosses a handful of edges), and step to the next row: ceil((n + 1) dx /
// dy) from ceil(n dx / dy) is Step more, and one more when the remainder would fall below zero.
inline void TPolygonSpans::Crossings(std::int64_t y) {
    crossings_.clear();
    for (size_t i = 0; i < active_.size();) {
        TEdge& e = *active_[i];
        if (e.Bottom <= y) {
            active_[i] = active_.back();
            active_.pop_back();
            continue;
        }
        const std::int64_t x = e.X + e.Offset;
        size_t j = crossings_.size();
        crossings_.push_back(x);
        for (; j > 0 && x < crossings_[j - 1]; --j)
            crossings_[j] = crossings_[j - 1];
        crossings_[j] = x;
        e.Offset += e.Step;
        e.Error -= e.StepRest;
        if (e.Error < 0) ++e.Offset, e.Error += e.Dy;
        ++i;
    }
}
