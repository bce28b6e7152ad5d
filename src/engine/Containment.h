// Geometry kernel: containment and clipping. Inside and may-meet tests of shapes against an
// axis-parallel box (never reordered; borders count as inside), segment clipping, the point in
// polygon test, the bounding box of a point array and the grid snap.
#pragma once

#include "engine/GeometryValues.h"
#include "engine/ShapeRecords.h"

bool PointInBox(const TAPoint& point, const TABox& box);
// 1 when end 1 is inside, plus 2 when end 2 is inside.
int LineEndsInBox(const TALine& line, const TABox& box);
// The four corners X1..Y4 of a text (a TAText or a TQuad) inside.
bool TextInsideBox(const TQuad& corners, const TABox& box);
bool TextInsideBox(const TAText& text, const TABox& box);
bool CircleInsideBox(const TAArc& arc, const TABox& box);
bool ArcInsideBox(const TAArc& arc, const TABox& box);
// False only when both ends lie beyond the same side of the box.
bool LineMayMeetBox(const TALine& line, const TABox& box);
bool ArcMeetsBox(const TAArc& arc, const TABox& box);
bool ImageMeetsBox(const TAGazou& image, const TABox& box);
bool TextMeetsBox(const TQuad& corners, const TABox& box);
bool TextMeetsBox(const TAText& text, const TABox& box);

// Cohen-Sutherland out-code: 1 left, 2 right, 4 below, 8 above; 0 inside.
int OutCode(const TABox& box, float x, float y);
// The part of the segment inside the box, written to X1..Y2 of out.
bool ClipLineToBox(const TABox& box, const TALine& line, TALine& out);

// Orientation of three points: 1 counter-clockwise, -1 clockwise; collinear see the source.
int Ccw(PolyPoint p0, PolyPoint p1, PolyPoint p2);
bool SegmentsIntersect(PolyPoint a1, PolyPoint a2, PolyPoint b1, PolyPoint b2);
// Vertices in cells 1..n; cells 0 and n+1 are overwritten with closing copies, so the array
// holds n + 2 cells. 1 inside, 0 outside.
int PointInPolygon(PolyPoint* vertices, int n, PolyPoint point);
// Bounds cells 1..n; false when the box is smaller than the tolerance.
bool PointsBoundingBox(const PolyPoint* vertices, int n, TABox& box);

// Moves (x, y) onto the grid through (x0, y0) with spacings sx, sy when the grid point lies
// within the tolerance.
bool SnapToGrid(double& x, double& y, double tolerance, double x0, double y0, double sx, double sy);
// x rounded to a multiple of 10^-n, halves rounded down.
double RoundHalfDown(int n, double x);
