// Union and intersection of two single-contour polygons through Clipper 6, on an integer grid of
// 1e-6 units. Every coordinate is range-checked before it is converted, because a double beyond
// the integer range would make the conversion undefined and Clipper throw.
#include "platform/PolygonClipper.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

namespace {

constexpr double kGridScale = 1e6;
// Clipper's own full range, less a margin so that the rounded value can never exceed it.
constexpr double kMaxScaled = static_cast<double>(ClipperLib::hiRange) * 0.999;

bool ToGrid(const std::vector<ClipPoint>& points, ClipperLib::Path& path) {
    path.clear();
    path.reserve(points.size());
    for (const ClipPoint& p : points) {
        const double x = p.x * kGridScale;
        const double y = p.y * kGridScale;
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxScaled ||
            std::fabs(y) > kMaxScaled)
            return false;
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x)),
                          static_cast<ClipperLib::cInt>(std::llround(y)));
    }
    return true;
}

ClipContour FromGrid(const ClipperLib::Path& path) {
    ClipContour contour;
    contour.Points.reserve(path.size());
    for (const ClipperLib::IntPoint& p : path)
        contour.Points.push_back(
            {static_cast<double>(p.X) / kGridScale, static_cast<double>(p.Y) / kGridScale});
    const double area = ClipperLib::Area(path);
    contour.IsHole = area < 0;
    contour.Area = std::fabs(area) / (kGridScale * kGridScale);
    return contour;
}

} // namespace

bool ClipPolygons(const std::vector<ClipPoint>& subject, const std::vector<ClipPoint>& clip,
                  ClipOperation operation, std::vector<ClipContour>& result) {
    result.clear();
    ClipperLib::Path subjectPath;
    ClipperLib::Path clipPath;
    if (!ToGrid(subject, subjectPath) || !ToGrid(clip, clipPath)) return false;
    ClipperLib::Paths solution;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPath(subjectPath, ClipperLib::ptSubject, true);
        clipper.AddPath(clipPath, ClipperLib::ptClip, true);
        const ClipperLib::ClipType type =
            operation == ClipOperation::Union ? ClipperLib::ctUnion : ClipperLib::ctIntersection;
        if (!clipper.Execute(type, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return false;
    } catch (const ClipperLib::clipperException&) {
        return false; // the range check above should make this unreachable
    }
    result.reserve(solution.size());
    for (const ClipperLib::Path& path : solution)
        result.push_back(FromGrid(path));
    return true;
}
