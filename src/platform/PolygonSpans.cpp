// The polygon fill's edge table: edges sorted by top, each crossing started once with an exact
// 128-bit division and then stepped row by row in 64-bit integers.
#include "platform/PolygonSpans.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

using Wide = __int128;

// Up to this many edges are sorted by insertion.
constexpr size_t kFewEdges = 24;

Wide CeilDiv(Wide a, Wide b) { // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

} // namespace

bool TPolygonSpans::CollectEdges(std::span<const TPoint> points, std::int64_t& minY,
                                 std::int64_t& maxY) {
    edges_.clear();
    minY = INT64_MAX;
    maxY = INT64_MIN;
    if (points.empty()) return false;
    TPoint from = points.back();
    for (const TPoint& to : points) {
        TPoint a = from, b = to;
        from = to;
        if (a.Y == b.Y) continue;
        if (a.Y > b.Y) std::swap(a, b);
        edges_.push_back({a.Y, b.Y, a.X, std::int64_t(b.X) - a.X, std::int64_t(b.Y) - a.Y});
        minY = std::min<std::int64_t>(minY, a.Y);
        maxY = std::max<std::int64_t>(maxY, b.Y);
    }
    if (edges_.empty()) return false;
    const auto byTop = [](const TEdge& a, const TEdge& b) { return a.Top < b.Top; };
    if (edges_.size() > kFewEdges) {
        std::sort(edges_.begin(), edges_.end(), byTop);
        return true;
    }
    // The few edges of an ordinary polygon are sorted in place without a library call per move.
    for (size_t i = 1; i < edges_.size(); ++i) {
        const TEdge edge = edges_[i];
        size_t j = i;
        for (; j > 0 && byTop(edge, edges_[j - 1]); --j)
            edges_[j] = edges_[j - 1];
        edges_[j] = edge;
    }
    return true;
}

void TPolygonSpans::StartBelowTop(TActiveEdge& active, const TEdge& edge, std::int64_t n) {
    // Both ends are ints, so dx and dy stay within 2^32 and every step below within an int64.
    if (n <= INT32_MAX && edge.Dx >= -INT32_MAX && edge.Dx <= INT32_MAX) {
        // The usual case: the product fits an int64, and so does the division.
        const std::int64_t product = n * edge.Dx;
        const std::int64_t offset =
            product >= 0 ? (product + edge.Dy - 1) / edge.Dy : -((-product) / edge.Dy);
        active.X += offset;
        active.Error = offset * edge.Dy - product;
        return;
    }
    const Wide offset = CeilDiv(Wide(n) * edge.Dx, Wide(edge.Dy));
    active.X += std::int64_t(offset);
    active.Error = std::int64_t(offset * edge.Dy - Wide(n) * edge.Dx); // 0 <= Error < dy
}

std::span<const TPolygonSpans::TSpan> TPolygonSpans::Spans(std::span<const TPoint> points,
                                                           const TPixelBounds& bounds) {
    spans_.clear();
    Fill(points, bounds, [this](int y, int x0, int x1) { spans_.push_back({y, x0, x1}); });
    return spans_;
}
