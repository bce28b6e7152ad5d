// TScaleCanvas: hatch clipping. The long parallel lines a hatch pattern leaves in the line work
// buffer are cut by a ring of points or by boundary lines and circles; the pieces inside become
// selected lines of the drawing.
#include "engine/ArrowsAndArrays.h"
#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include <cmath>
#include <cstddef>
#include <vector>

using namespace ShapeFamily;

namespace {

constexpr int kClipped = 1;
constexpr int kClipRefused = -1;
constexpr int kMinRingVertices = 3;
// Crossings collected per buffer line; a polygon cut adds at most both ends of the line.
constexpr int kMaxCrossings = 200;
constexpr int kMaxCells = kMaxCrossings + 2;

bool IsFinite(float v) {
    return std::isfinite(v);
}

bool LineIsFinite(const TALine& l) {
    return IsFinite(l.X1) && IsFinite(l.Y1) && IsFinite(l.X2) && IsFinite(l.Y2);
}

bool CircleIsFinite(const TAArc& a) {
    return IsFinite(a.X) && IsFinite(a.Y) && IsFinite(a.R) && IsFinite(a.Flatness) &&
           IsFinite(a.TA);
}

// The points of one buffer line to pair: its crossings with the boundary, collected up to the
// limit, then the ends that lie inside. Overflowed tells that a crossing beyond the limit was
// met, so the collected ones cannot be paired truthfully.
class TCutPoints {
  public:
    TCutPoints() { cells_.reserve(kMaxCells); }

    void Restart() {
        cells_.clear();
        overflowed_ = false;
    }
    // False once the limit is passed: the caller stops looking for crossings.
    bool AddCrossing(float x, float y) {
        if (static_cast<int>(cells_.size()) >= kMaxCrossings) {
            overflowed_ = true;
            return false;
        }
        Push(x, y);
        return true;
    }
    void AddEnd(float x, float y) { Push(x, y); }
    bool Overflowed() const { return overflowed_; }
    int Count() const { return static_cast<int>(cells_.size()); }

    // Sorts the points along the line's longer axis (descending) and adds each consecutive
    // pair as a piece running from its first point to its second; an odd last point stays.
    void AddPieces(TScaleCanvas& sc, const TALine& along, int color, int lineType, int layer) {
        const int n = Count();
        if (std::fabs(along.X2 - along.X1) > std::fabs(along.Y2 - along.Y1))
            SortPointsByX(cells_.data(), n);
        else
            SortPointsByY(cells_.data(), n);
        for (int i = 0; i + 1 < n; i += 2) {
            const PolyPoint a = cells_[static_cast<size_t>(i)];
            const PolyPoint b = cells_[static_cast<size_t>(i) + 1];
            sc.AddSelectedLineAndDraw(color, lineType, a.x, a.y, b.x, b.y, layer, 1, 1);
        }
    }

  private:
    void Push(float x, float y) {
        PolyPoint cell;
        cells_.push_back(MakeVertex(cell, x, y));
    }

    std::vector<PolyPoint> cells_;
    bool overflowed_ = false;
};

// Which ends of a buffer line join its crossings, by whether end 1 and end 2 lie inside the ring
// and whether the crossing count is odd. Paired is false where the parity contradicts the inside
// tests (the line runs exactly through a vertex): the line then yields nothing.
struct TEndRule {
    bool Paired;
    bool End1;
    bool End2;
};
// [end 1 inside][end 2 inside][count odd]
constexpr TEndRule kEndRules[2][2][2] = {
    {{{true, false, false}, {false, false, false}}, // both outside: even pairs alone
     {{false, false, false}, {true, false, true}}}, // end 2 inside: odd, with end 2
    {{{false, false, false}, {true, true, false}},  // end 1 inside: odd, with end 1
     {{true, true, true}, {false, false, false}}}}; // both inside: even, with both ends

bool RingIsUsable(std::span<const PolyPoint> ring, int count) {
    if (count < kMinRingVertices) return false;
    if (ring.size() < static_cast<size_t>(count) + 2) return false;
    for (int i = 1; i <= count; ++i) {
        const PolyPoint v = ring[static_cast<size_t>(i)];
        if (!IsFinite(v.x) || !IsFinite(v.y)) return false;
    }
    return true;
}

// Entries 1..count of a boundary array (entry 0 is not read), all finite.
template <class T, class Finite>
bool BoundaryIsUsable(std::span<const T> items, int count, Finite&& finite) {
    if (count < 0) return false;
    if (count == 0) return true;
    if (items.size() < static_cast<size_t>(count) + 1) return false;
    for (int i = 1; i <= count; ++i)
        if (!finite(items[static_cast<size_t>(i)])) return false;
    return true;
}

// The edges of the closed ring, vertex i to vertex i + 1, made once for all buffer lines.
std::vector<TALine> RingEdges(std::span<const PolyPoint> ring, int count) {
    std::vector<TALine> edges;
    edges.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const PolyPoint a = ring[static_cast<size_t>(i)], b = ring[static_cast<size_t>(i) + 1];
        edges.push_back(MakeLine(a.x, a.y, b.x, b.y));
    }
    return edges;
}

} // namespace

int TScaleCanvas::ClipHatchToPolygon(std::span<PolyPoint> ring, int count, int color, int lineType,
                                     int layer) {
    Modified = true;
    if (!RingIsUsable(ring, count)) return kClipRefused;
    const bool clipped = RanWithinMemory([&] {
        ring[0] = ring[static_cast<size_t>(count)];
        ring[static_cast<size_t>(count) + 1] = ring[1];
        const std::vector<TALine> edges = RingEdges(ring, count);
        TCutPoints points;
        for (const auto& slot : LineBuffer) {
            if (!slot) continue;
            const TALine& hatch = *slot;
            CurrentBufferLine = slot.get();
            if (!LineIsFinite(hatch)) continue;
            PolyPoint end1, end2;
            MakeVertex(end1, hatch.X1, hatch.Y1);
            MakeVertex(end2, hatch.X2, hatch.Y2);
            const bool in1 = PointInPolygon(ring.data(), count, end1) == 1;
            const bool in2 = PointInPolygon(ring.data(), count, end2) == 1;

            points.Restart();
            for (const TALine& edge : edges) {
                float x = 0, y = 0; // on the edge
                if (SegmentIntersection(x, y, edge, hatch) && !points.AddCrossing(x, y)) break;
            }
            if (points.Overflowed()) continue;
            const int crossings = points.Count();
            if (in1 && in2 && crossings == 0) {
                // Wholly inside: the line itself, in its own direction.
                AddSelectedLineAndDraw(color, lineType, hatch.X1, hatch.Y1, hatch.X2, hatch.Y2,
                                       layer, 1, 1);
                continue;
            }
            const TEndRule rule = kEndRules[in1][in2][crossings & 1];
            if (!rule.Paired) continue;
            if (rule.End1) points.AddEnd(hatch.X1, hatch.Y1);
            if (rule.End2) points.AddEnd(hatch.X2, hatch.Y2);
            points.AddPieces(*this, hatch, color, lineType, layer);
        }
    });
    return clipped ? kClipped : kClipRefused;
}

int TScaleCanvas::ClipHatchToBoundary(std::span<const TALine> lines, int lineCount,
                                      std::span<const TAArc> arcs, int arcCount, int color,
                                      int lineType, int layer) {
    Modified = true;
    if (!BoundaryIsUsable(lines, lineCount, LineIsFinite) ||
        !BoundaryIsUsable(arcs, arcCount, CircleIsFinite))
        return kClipRefused;
    const auto boundaryLines = lines.subspan(lineCount > 0 ? 1 : 0, static_cast<size_t>(lineCount));
    const auto circles = arcs.subspan(arcCount > 0 ? 1 : 0, static_cast<size_t>(arcCount));
    const bool clipped = RanWithinMemory([&] {
        TCutPoints points;
        for (const auto& slot : LineBuffer) {
            if (!slot) continue;
            const TALine& hatch = *slot;
            CurrentBufferLine = slot.get();
            if (!LineIsFinite(hatch)) continue;

            points.Restart();
            for (const TALine& side : boundaryLines) {
                float x = 0, y = 0; // on the boundary line
                if (SegmentIntersection(x, y, side, hatch) && !points.AddCrossing(x, y)) break;
            }
            for (size_t j = 0; j < circles.size() && !points.Overflowed(); ++j) {
                float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                const int found = LineCircleIntersections(x1, y1, x2, y2, hatch, circles[j]);
                if (found >= 1 && points.AddCrossing(x1, y1) && found == 2)
                    points.AddCrossing(x2, y2);
            }
            if (points.Overflowed()) continue;
            points.AddPieces(*this, hatch, color, lineType, layer);
        }
    });
    return clipped ? kClipped : kClipRefused;
}
