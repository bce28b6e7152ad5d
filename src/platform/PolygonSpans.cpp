// The polygon fill's edge table: edges sorted by top, each crossing started once with an exact
// 128-bit division and then stepped row by row in 64-bit integers.
#include "platform/PolygonSpans.h"

#include <climits>
#include <utility>

namespace {

using Wide = __int128;

Wide CeilDiv(Wide a, Wide b) { // b > 0
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

} // namespace

bool TPolygonSpans::CollectEdges(std::span<const TPoint> points, std::int64_t& minY,
                                 std::int64_t& maxY) {
    edges_.clear();
    minY = INT64_MAX;
    maxY = INT64_MIN;
    for (size_t i = 0; i < points.size(); ++i) {
        TPoint a = points[i], b = points[(i + 1) % points.size()];
        if (a.Y == b.Y) continue;
        if (a.Y > b.Y) std::swap(a, b);
        edges_.push_back({a.Y, b.Y, a.X, std::int64_t(b.X) - a.X, std::int64_t(b.Y) - a.Y});
        minY = std::min<std::int64_t>(minY, a.Y);
        maxY = std::max<std::int64_t>(maxY, b.Y);
    }
    if (edges_.empty()) return false;
    std::sort(edges_.begin(), edges_.end(),
              [](const TEdge& a, const TEdge& b) { return a.Top < b.Top; });
    return true;
}

void TPolygonSpans::StartEdge(TEdge& edge, std::int64_t y) {
    // Both ends are ints, so dx and dy stay within 2^32 and every step below within an int64.
    edge.Step = edge.Dx / edge.Dy;
    edge.StepRest = edge.Dx % edge.Dy;
    if (edge.StepRest < 0) --edge.Step, edge.StepRest += edge.Dy;
    const std::int64_t n = y - edge.Top;
    if (n <= INT32_MAX && edge.Dx >= -INT32_MAX && edge.Dx <= INT32_MAX) {
        // The usual case: the product fits an int64, and so does the division.
        const std::int64_t product = n * edge.Dx;
        edge.Offset = product >= 0 ? (product + edge.Dy - 1) / edge.Dy : -((-product) / edge.Dy);
        edge.Error = edge.Offset * edge.Dy - product;
        return;
    }
    const Wide offset = CeilDiv(Wide(n) * edge.Dx, Wide(edge.Dy));
    edge.Offset = std::int64_t(offset);
    edge.Error = std::int64_t(offset * edge.Dy - Wide(n) * edge.Dx); // 0 <= Error < dy
}
