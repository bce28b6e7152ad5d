// Geometry kernel, first layer: value makers, angles, distances, triangle measures, the pick
// classification against a segment, the side of a point and the foot on a line. Stateless free
// functions; the other layers are Transforms, Intersections and Containment.
#pragma once

#include "engine/ShapeRecords.h"

#include <string>

// Conventions of the whole kernel: world millimetres in floats, y up, degrees counter-clockwise
// from +x. Functions that can fail return false or a count and write their outputs only on
// success.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kGeometryTolerance = 1e-6; // absolute, never scaled by lengths

// Four corners of a box as the text boxes keep them: bottom-left, top-left, top-right,
// bottom-right.
struct TQuad {
    float X1 = 0, Y1 = 0;
    float X2 = 0, Y2 = 0;
    float X3 = 0, Y3 = 0;
    float X4 = 0, Y4 = 0;
};

// Value makers. Only the coordinate fields are meaningful; the others keep their defaults.
TAPoint MakePoint(float x, float y);
PolyPoint& MakeVertex(PolyPoint& cell, float x, float y);
TALine MakeLine(float x1, float y1, float x2, float y2);
TABox MakeBox(float x1, float y1, float x2, float y2);
TAArc MakeArc(float x, float y, float r, float flatness, float tilt);
// Start and end points computed by PointOnArc at the start and end angles.
TAArc MakeArcFromAngles(float x, float y, float r, float start, float end, float flatness,
                        float tilt);
TQuad MakeQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
void SwapStrings(std::string& a, std::string& b);

// Angle reduction in constant time. WrapAngle brings an angle into [0, period) exactly as
// repeated adding or subtracting of the period would for ordinary values; RaiseAngleAbove adds
// the period until the angle exceeds floor. A non-finite input gives NaN, never a hang.
double WrapAngle(double angle, double period);
double RaiseAngleAbove(double angle, double floor, double period);

// Angles, degrees.
float SegmentAngle(float x1, float y1, float x2, float y2); // 0..360
float DirectionAngle(float x1, float y1, float x2, float y2);
float AngleBetweenLines(const TALine& a, const TALine& b); // turn from a to b, -1e-6..360
float PseudoAngle(const TAPoint& p0, const TAPoint& p1);   // cheap monotonic 0..360
float TurnAngle(const TALine& a, const TALine& b);         // pseudo-angle turn from a to b

// Measures.
float Distance(float x1, float y1, float x2, float y2);
double DistanceD(double x1, double y1, double x2, double y2);
float TriangleArea(float x1, float y1, float x2, float y2, float x3, float y3);
float TriangleHeight(float area, float base);
// 1 near end 1, 2 near end 2, 3 near the body, -1 not near.
int ClassifyNearLine(float tolerance, float length, float distance1, float distance2, float height);
// 1 left of the directed line, -1 right, 0 on it.
int PointSide(const TALine& line, float px, float py);
bool PointAtParam(const TALine& line, float& x, float& y, float t);
// Writes the foot of (px, py) on the line and returns its parameter (0 at end 1, 1 at end 2).
float PerpendicularFoot(const TALine& line, float& fx, float& fy, float px, float py);
