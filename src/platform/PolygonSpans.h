// The alternate (even-odd) fill of a polygon as spans of pixels, the one fill rule of the raster
// canvas and of the fills that blend into a bitmap themselves. Row y crosses the edges whose top
// y0 <= y < bottom y1 at x = x0 + ceil((y - y0) dx / dy), and a span between crossings a and b
// covers the x with a <= x < b.
#pragma once

#include "platform/DrawCanvas.h"
#include "platform/LineRaster.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

class TPolygonSpans {
  public:
    // One span of the fill: row Y from X0 to X1 inclusive.
    struct TSpan {
        int Y, X0, X1;
    };

    // Calls span(y, x0, x1) for every span of the fill within bounds, rows from the top, spans
    // of a row from the left, x0 <= x1 inclusive. The vectors are kept from call to call, so a
    // pass over many polygons allocates only for the largest.
    template <class Span>
    void Fill(std::span<const TPoint> points, const TPixelBounds& bounds, Span&& span);
    // The spans Fill gives, in its order, held until the next call: a caller that works on
    // pixels walks the whole list at once instead of being called between the crossings.
    std::span<const TSpan> Spans(std::span<const TPoint> points, const TPixelBounds& bounds);

  private:
    // An edge as collected: from (X, Top) down to the row Bottom, which it does not cross.
    struct TEdge {
        std::int64_t Top, Bottom, X, Dx, Dy;
    };
    // An edge crossing rows: its crossing X steps from row to row by Step and, when the
    // remainder Error runs below zero, one more: x0 + ceil(n dx / dy) without a division per row.
    // Held by value, so that a row reads its edges from one run of memory.
    struct TActiveEdge {
        std::int64_t Bottom, X;
        std::int64_t Step, StepRest; // dx = Step dy + StepRest, 0 <= StepRest < dy
        std::int64_t Error, Dy;      // dy - the remainder of ceil(n dx / dy)
    };
    // Collects the edges that cross rows, sorted by top; false when none does.
    bool CollectEdges(std::span<const TPoint> points, std::int64_t& minY, std::int64_t& maxY);
    // An edge's crossing started at row y: the quotient at once, and for an edge that starts
    // above the row the crossing there with an exact division.
    static TActiveEdge StartEdge(const TEdge& edge, std::int64_t y) {
        TActiveEdge active{edge.Bottom, edge.X, 0, 0, 0, edge.Dy};
        // Most edges are far shorter than 2^31 either way: a 32-bit division is the quicker.
        if (edge.Dx >= -INT32_MAX && edge.Dx <= INT32_MAX && edge.Dy <= INT32_MAX) {
            active.Step = std::int32_t(edge.Dx) / std::int32_t(edge.Dy);
            active.StepRest = std::int32_t(edge.Dx) % std::int32_t(edge.Dy);
        } else {
            active.Step = edge.Dx / edge.Dy;
            active.StepRest = edge.Dx % edge.Dy;
        }
        if (active.StepRest < 0) --active.Step, active.StepRest += edge.Dy;
        if (y != edge.Top) StartBelowTop(active, edge, y - edge.Top);
        return active;
    }
    // The crossing and remainder n rows below the edge's top.
    static void StartBelowTop(TActiveEdge& active, const TEdge& edge, std::int64_t n);
    // The crossings of row y into crossings, sorted, each of the count active edges then
    // stepped to the next row, those that end above the row dropped; returns how many
    // crossings there are.
    static size_t Crossings(std::int64_t y, TActiveEdge* active, size_t& count,
                            std::int64_t* crossings);

    std::vector<TEdge> edges_;
    std::vector<TActiveEdge> active_;     // room for every edge
    std::vector<std::int64_t> crossings_; // room for one crossing per edge
    std::vector<TSpan> spans_;
};

template <class Span>
void TPolygonSpans::Fill(std::span<const TPoint> points, const TPixelBounds& bounds, Span&& span) {
    std::int64_t minY = 0, maxY = 0;
    if (bounds.Empty() || !CollectEdges(points, minY, maxY)) return;
    const std::int64_t fromY = std::max<std::int64_t>(minY, bounds.Top);
    const std::int64_t toY = std::min<std::int64_t>(maxY - 1, bounds.Bottom);
    if (active_.size() < edges_.size()) active_.resize(edges_.size());
    if (crossings_.size() < edges_.size()) crossings_.resize(edges_.size());
    const TEdge* const edges = edges_.data();
    const size_t edgeCount = edges_.size();
    TActiveEdge* const active = active_.data();
    std::int64_t* const crossings = crossings_.data();
    size_t next = 0, activeCount = 0;
    for (std::int64_t y = fromY; y <= toY; ++y) {
        for (; next < edgeCount && edges[next].Top <= y; ++next)
            active[activeCount++] = StartEdge(edges[next], y);
        const size_t count = Crossings(y, active, activeCount, crossings);
        for (size_t i = 0; i + 1 < count; i += 2) {
            const std::int64_t x0 = std::max<std::int64_t>(crossings[i], bounds.Left);
            const std::int64_t x1 = std::min<std::int64_t>(crossings[i + 1] - 1, bounds.Right);
            if (x0 <= x1) span(int(y), int(x0), int(x1));
        }
    }
}

// Edges that end above row y leave the active list; the others give their crossing and step to
// the next row: ceil((n + 1) dx / dy) from ceil(n dx / dy) is Step more, and one more when the
// remainder would fall below zero. The crossings are then sorted by insertion (a row crosses a
// handful of edges).
inline size_t TPolygonSpans::Crossings(std::int64_t y, TActiveEdge* active, size_t& activeCount,
                                       std::int64_t* crossings) {
    size_t count = 0;
    for (size_t i = 0; i < activeCount;) {
        TActiveEdge& e = active[i];
        if (e.Bottom <= y) {
            e = active[--activeCount];
            continue;
        }
        crossings[count++] = e.X;
        // Without a branch: whether the remainder runs below zero follows the slope's fraction,
        // which a prediction cannot.
        e.Error -= e.StepRest;
        const std::int64_t below = e.Error >> 63; // -1 when below zero, else 0
        e.X += e.Step - below;
        e.Error += e.Dy & below;
        ++i;
    }
    // Most rows cross two edges: their order is taken without a branch.
    if (count == 2) {
        const std::int64_t a = crossings[0], b = crossings[1];
        crossings[0] = std::min(a, b), crossings[1] = std::max(a, b);
        return count;
    }
    for (size_t i = 1; i < count; ++i) {
        const std::int64_t x = crossings[i];
        size_t j = i;
        for (; j > 0 && x < crossings[j - 1]; --j)
            crossings[j] = crossings[j - 1];
        crossings[j] = x;
    }
    return count;
}
