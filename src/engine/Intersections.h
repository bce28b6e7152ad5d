// Geometry kernel: intersections of lines, segments, circles and ellipses, and whether a point
// lies near an arc's curve. Each function writes its outputs only when it finds a point.
#pragma once

#include "engine/ShapeRecords.h"

// The crossing of two infinite lines, on a's parameterisation (t = 0 at a's end 1, 1 at end 2).
bool LineIntersection(float& x, float& y, const TALine& a, const TALine& b);
bool LineIntersectionWithParam(float& x, float& y, float& t, const TALine& a, const TALine& b);
// The crossing of two segments; parameters accepted in -1e-6..1.
bool SegmentIntersection(float& x, float& y, const TALine& a, const TALine& b);
// In doubles; coincident ends first, then parameters in -1e-6..1.000001.
bool SegmentIntersectionD(double& x, double& y, const TALine& a, const TALine& b);
bool SegmentIntersectionParamD(double& x, double& y, double& t, const TALine& a, const TALine& b);

// On entry (x, y) is a reference point; on success it becomes the intersection of the infinite
// line with the arc's whole circle or ellipse nearest to it.
bool LineArcIntersection(float& x, float& y, const TALine& line, const TAArc& arc);
// The intersections of an infinite line with the axis-parallel ellipse of semi-axes a, b about
// (cx, cy): 0, 1 (touching) or 2; both points are written whenever the result is not 0.
int LineEllipseIntersections(double a, double b, double cx, double cy, double x1, double y1,
                             double x2, double y2, double& ox1, double& oy1, double& ox2,
                             double& oy2);
// The crossings of a segment with a circle (ellipses give 0): 0, 1 or 2 points.
int LineCircleIntersections(float& x1, float& y1, float& x2, float& y2, const TALine& line,
                            const TAArc& arc);

// The intersection of two full circles nearest to the reference point (x, y).
bool CircleIntersection(float& x, float& y, const TAArc& a, const TAArc& b);
// An intersection of two full ellipses within the tolerance of the reference point (x, y).
bool EllipseIntersection(float& x, float& y, const TAArc& e1, const TAArc& e2, double tolerance);
// Implicit value of e at (u, v) relative to its centre: 0 on, < 0 inside, > 0 outside.
double EllipseValue(double u, double v, const TAArc& e);
// e2's point at a scan angle (radians, from e2's +y axis clockwise), relative to e1's centre.
double EllipseScanPointX(float angle, const TAArc& e1, const TAArc& e2);
double EllipseScanPointY(float angle, const TAArc& e1, const TAArc& e2);

// The point lies within the tolerance of the arc's curve.
bool PointNearArc(const TAPoint& point, const TAArc& arc, float tolerance);
