// The polygon fill's spans against the rule written out row by row with one exact division per
// crossing: the stepped crossings must agree for small and for enormous edges, edges that start
// far above the bounds, and outlines that cross themselves.
#include "platform/PolygonSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

namespace {

using TSpanList = std::vector<std::tuple<int, int, int>>;

// Row y crosses the edges with top <= y < bottom at x0 + ceil((y - top) dx / dy).
TSpanList ReferenceSpans(const std::vector<TPoint>& points, const TPixelBounds& bounds) {
    TSpanList spans;
    for (std::int64_t y = bounds.Top; y <= bounds.Bottom; ++y) {
        std::vector<std::int64_t> crossings;
        for (size_t i = 0; i < points.size(); ++i) {
            TPoint a = points[i], b = points[(i + 1) % points.size()];
            if (a.Y == b.Y) continue;
            if (a.Y > b.Y) std::swap(a, b);
            if (y < a.Y || y >= b.Y) continue;
            const __int128 n = __int128(y - a.Y) * (std::int64_t(b.X) - a.X);
            const __int128 d = std::int64_t(b.Y) - a.Y;
            const __int128 q = n >= 0 ? (n + d - 1) / d : -((-n) / d);
            crossings.push_back(std::int64_t(a.X + q));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const std::int64_t x0 = std::max<std::int64_t>(crossings[i], bounds.Left);
            const std::int64_t x1 = std::min<std::int64_t>(crossings[i + 1] - 1, bounds.Right);
            if (x0 <= x1) spans.emplace_back(int(y), int(x0), int(x1));
        }
    }
    return spans;
}

TEST(PolygonSpans, SteppedCrossingsAgreeWithExactDivision) {
    struct Case {
        const char* name;
        int reach; // vertices lie within +-reach of the bounds
    } const cases[] = {
        {"small", 40},
        {"a few thousand", 5000},
        {"far beyond the bounds", 1 << 30},
        {"the whole int range", INT_MAX},
    };
    const TPixelBounds bounds{-20, -15, 60, 45};
    std::mt19937 random(11);
    TPolygonSpans spans;
    for (const Case& k : cases) {
        std::uniform_int_distribution<std::int64_t> coordinate(-std::int64_t(k.reach), k.reach);
        std::uniform_int_distribution<int> count(3, 12);
        for (int round = 0; round < 200; ++round) {
            std::vector<TPoint> points(size_t(count(random)));
            for (TPoint& p : points)
                p = {int(std::clamp<std::int64_t>(coordinate(random) + 20, INT_MIN, INT_MAX)),
                     int(std::clamp<std::int64_t>(coordinate(random) + 15, INT_MIN, INT_MAX))};
            TSpanList got;
            spans.Fill(points, bounds, [&](int y, int x0, int x1) { got.emplace_back(y, x0, x1); });
            ASSERT_EQ(got, ReferenceSpans(points, bounds)) << k.name << ", round " << round;
        }
    }
}

} // namespace
