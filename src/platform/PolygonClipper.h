// Union and intersection of two single-contour polygons on Clipper's integer grid. Coordinates
// are scaled by 1e6 on the way in, so one grid step is the 1e-6 tolerance of the geometry.
// Knows nothing of shapes: the caller chooses which result contour it keeps.
#pragma once

#include <vector>

struct ClipPoint {
    double x = 0;
    double y = 0;
};

struct ClipContour {
    std::vector<ClipPoint> Points;
    bool IsHole = false; // holes run clockwise, outer contours counter-clockwise (y up)
    double Area = 0;     // enclosed area, always >= 0
};

enum class ClipOperation { Union, Intersection };

// Writes the contours of `subject` op `clip` (even-odd filling) to `result`. Returns false and
// leaves `result` empty when a coordinate is not finite or lies beyond the grid's range; an empty
// result (disjoint intersection) is a success.
bool ClipPolygons(const std::vector<ClipPoint>& subject, const std::vector<ClipPoint>& clip,
                  ClipOperation operation, std::vector<ClipContour>& result);
