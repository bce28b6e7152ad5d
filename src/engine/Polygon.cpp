// The polygon shape's vertex list and the operations on polygons: the visibility test against a
// box, the split by a cutting segment, inserting a segment's crossings, and union and
// intersection through the platform's polygon clipper.
#include "engine/Polygon.h"

#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "platform/PolygonClipper.h"

#include <algorithm>
#include <cmath>

void TAPolygon::AddVertex(float x, float y) {
    PolyPoint cell;
    cell.x = x;
    cell.y = y;
    Vertices.push_back(cell);
    CurrentVertex = Count() - 1;
}

void TAPolygon::ClearVertices() {
    Vertices.clear();
    CurrentVertex = -1;
}

namespace {

// Edge i runs from vertex i to vertex i + 1; the last edge closes back to vertex 0.
TALine Edge(const TAPolygon& polygon, int i) {
    const PolyPoint& from = polygon.Vertices[static_cast<std::size_t>(i)];
    const PolyPoint& to = polygon.Vertices[static_cast<std::size_t>((i + 1) % polygon.Count())];
    return MakeLine(from.x, from.y, to.x, to.y);
}

bool Near(double x, double y, const PolyPoint& p) {
    return DistanceD(x, y, p.x, p.y) <= kGeometryTolerance;
}

void AppendPoint(TAPolygon& polygon, double x, double y) {
    polygon.AddVertex(static_cast<float>(x), static_cast<float>(y));
}

bool BoundsEncloseBox(const TAPolygon& polygon, const TABox& box) {
    TABox bounds;
    PolygonBoundingBox(polygon, bounds);
    return bounds.X1 <= box.X1 && bounds.X2 >= box.X2 && bounds.Y1 <= box.Y1 && bounds.Y2 >= box.Y2;
}

} // namespace

void PolygonBoundingBox(const TAPolygon& polygon, TABox& box) {
    if (polygon.Vertices.empty()) {
        box.X1 = box.X2 = box.Y1 = box.Y2 = 0;
        return;
    }
    box.X1 = box.X2 = polygon.Vertices[0].x;
    box.Y1 = box.Y2 = polygon.Vertices[0].y;
    for (const PolyPoint& p : polygon.Vertices) {
        box.X1 = std::min(box.X1, p.x);
        box.X2 = std::max(box.X2, p.x);
        box.Y1 = std::min(box.Y1, p.y);
        box.Y2 = std::max(box.Y2, p.y);
    }
}

bool PolygonMeetsBox(const TAPolygon& polygon, const TABox& box) {
    if (polygon.Vertices.empty()) return false;
    TALine visible;
    for (int i = 0; i < polygon.Count(); ++i)
        if (ClipLineToBox(box, Edge(polygon, i), visible)) return true;
    // No edge shows: the polygon may still cover the whole box.
    return BoundsEncloseBox(polygon, box);
}

int SplitPolygonByLine(const TAPolygon& polygon, const TALine& line, TAPolygon& partA,
                       TAPolygon& partB) {
    // A part that is also the polygon read would grow under the loop: split a copy, the part
    // starting empty as a fresh part would.
    if (&polygon == &partA || &polygon == &partB) {
        const TAPolygon source = polygon;
        (&polygon == &partA ? partA : partB).ClearVertices();
        return SplitPolygonByLine(source, line, partA, partB);
    }
    TAPolygon* current = &partA;
    TAPolygon* other = &partB;
    int crossings = 0;
    for (int i = 0; i < polygon.Count(); ++i) {
        const PolyPoint& from = polygon.Vertices[static_cast<std::size_t>(i)];
        const PolyPoint& to = polygon.Vertices[static_cast<std::size_t>((i + 1) % polygon.Count())];
        double x = 0, y = 0;
        const bool crosses = SegmentIntersectionD(x, y, Edge(polygon, i), line);
        // A crossing at the edge's end is taken as the start of the next edge, so that a cut
        // through a vertex is counted once.
        if (!crosses || (Near(x, y, to) && !Near(x, y, from))) {
            current->AddVertex(to);
            continue;
        }
        if (!Near(x, y, from)) current->AddVertex(from);
        AppendPoint(*current, x, y);
        AppendPoint(*other, x, y);
        other->AddVertex(to);
        std::swap(current, other);
        ++crossings;
    }
    return crossings;
}

int InsertLineCrossings(const TAPolygon& polygon, const TALine& line, TAPolygon& out) {
    // Reading the list being appended to would never end: a polygon given as its own output
    // gets its outline replaced by the outline with the crossings.
    if (&polygon == &out) {
        const TAPolygon source = polygon;
        out.ClearVertices();
        return InsertLineCrossings(source, line, out);
    }
    int inserted = 0;
    for (int i = 0; i < polygon.Count(); ++i) {
        const PolyPoint& from = polygon.Vertices[static_cast<std::size_t>(i)];
        out.AddVertex(from);
        double x = 0, y = 0;
        if (SegmentIntersectionD(x, y, Edge(polygon, i), line) && !Near(x, y, from)) {
            AppendPoint(out, x, y);
            ++inserted;
        }
    }
    return inserted;
}

namespace {

std::vector<ClipPoint> ToClipPoints(const TAPolygon& polygon) {
    std::vector<ClipPoint> points;
    points.reserve(polygon.Vertices.size());
    for (const PolyPoint& p : polygon.Vertices)
        points.push_back({p.x, p.y});
    return points;
}

// Areas computed on the clipper's grid for congruent pieces can differ in the last bits.
bool SameArea(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max(a, b);
}

bool Overlaps(const ClipContour& contour, const std::vector<ClipPoint>& polygon) {
    std::vector<ClipContour> common;
    if (!ClipPolygons(contour.Points, polygon, ClipOperation::Intersection, common)) return false;
    return std::any_of(common.begin(), common.end(),
                       [](const ClipContour& c) { return !c.IsHole && c.Area > 0; });
}

// The lowest, then leftmost vertex: a last tie-break that does not depend on the clipper's order.
ClipPoint LowestLeft(const ClipContour& contour) {
    return *std::min_element(contour.Points.begin(), contour.Points.end(),
                             [](const ClipPoint& p, const ClipPoint& q) {
                                 return p.y < q.y || (p.y == q.y && p.x < q.x);
                             });
}

bool PrecedesOnTie(const ClipContour& candidate, const ClipContour& best,
                   const std::vector<ClipPoint>& first) {
    const bool candidateOverlaps = Overlaps(candidate, first);
    if (candidateOverlaps != Overlaps(best, first)) return candidateOverlaps;
    const ClipPoint p = LowestLeft(candidate);
    const ClipPoint q = LowestLeft(best);
    return p.y < q.y || (p.y == q.y && p.x < q.x);
}

// Of several outer contours the clipper may return any first; the largest is the outline the
// user means, and a hole is never an outline.
const ClipContour* ChooseOutline(const std::vector<ClipContour>& contours,
                                 const std::vector<ClipPoint>& first) {
    const ClipContour* best = nullptr;
    for (const ClipContour& contour : contours) {
        if (contour.IsHole || contour.Points.empty()) continue;
        if (best == nullptr || (contour.Area > best->Area && !SameArea(contour.Area, best->Area)))
            best = &contour;
        else if (SameArea(contour.Area, best->Area) && PrecedesOnTie(contour, *best, first))
            best = &contour;
    }
    return best;
}

int ClipAndAppend(const TAPolygon& a, const TAPolygon& b, ClipOperation operation, TAPolygon& out,
                  int* pieces) {
    const std::vector<ClipPoint> first = ToClipPoints(a);
    std::vector<ClipContour> contours;
    const bool clipped = ClipPolygons(first, ToClipPoints(b), operation, contours);
    if (pieces) *pieces = static_cast<int>(contours.size());
    if (!clipped) return 0;
    const ClipContour* outline = ChooseOutline(contours, first);
    if (outline == nullptr) return 0;
    for (const ClipPoint& p : outline->Points)
        AppendPoint(out, p.x, p.y);
    return static_cast<int>(outline->Points.size());
}

} // namespace

int PolygonUnion(const TAPolygon& a, const TAPolygon& b, TAPolygon& out, int* pieces) {
    return ClipAndAppend(a, b, ClipOperation::Union, out, pieces);
}

int PolygonIntersection(const TAPolygon& a, const TAPolygon& b, TAPolygon& out, int* pieces) {
    return ClipAndAppend(a, b, ClipOperation::Intersection, out, pieces);
}
