// Geometry kernel: trims, corners and offsets. Offset copies of lines and arcs, the arc through
// three points, stretching a line or arc end to a point, corner trims, joining collinear lines,
// cutting pieces out of lines and arcs, chamfers and fillets. Stateless free functions.
#pragma once

#include "engine/ShapeRecords.h"

// Each function writes only the coordinate and angle fields it names into its outputs, and only
// when it succeeds; the caller copies the attributes (colour, line type, layer, flags) itself.
// Outputs may be the same records as the inputs.

// The copy of the line at the distance on the side of (px, py); a point on the line gives the
// line itself. Writes X1..Y2.
bool OffsetLine(const TALine& line, TALine& out, float px, float py, float distance);
// The concentric copy of the arc, outward when (px, py) lies outside the radius, else inward.
// Writes X, Y, R, Flatness, TA; the angles and end points are not written.
bool OffsetArc(const TAArc& arc, TAArc& out, float px, float py, float distance);
// The circle arc running counter-clockwise from P1 through P2 to P3; clockwise or collinear
// points give false. Writes X, Y, R, Flatness, SA, EA, TA.
bool ArcThroughThreePoints(TAArc& out, float x1, float y1, float x2, float y2, float x3, float y3);

// Extends or shortens the line to the foot of the target; inside the segment the part on the
// reference point's side is cut away. The output runs from the kept end to the foot.
bool StretchLineToPoint(const TALine& line, TALine& out, float refX, float refY, float targetX,
                        float targetY);
// Moves the arc end nearer the reference point to the parameter angle of the target.
// Copies X, Y, R, Flatness, TA and writes SA, EA.
bool StretchArcToPoint(const TAArc& arc, TAArc& out, float refX, float refY, float targetX,
                       float targetY);

// Trims or extends both lines to their crossing, keeping the part on each pick's side. Both
// outputs end (X2, Y2) at the corner.
bool CornerLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, float pickAX,
                 float pickAY, float pickBX, float pickBY);
// Joins two collinear lines (overlapping or not) into one. Once both have length, both inputs
// are put in canonical order in place (ends exchanged so that x1 <= x2, or y1 <= y2 when
// vertical), also when they then prove not collinear.
bool MergeCollinearLines(TALine& a, TALine& b, TALine& out);

// Cuts the arc between the two points: 1 arc (from the second point round to the first) for a
// full turn, else 2 arcs (start to the first point, second point to end); 0 for coincident
// points. Writes X, Y, R, Flatness, SA, EA, TA.
int CutArcBetweenPoints(const TAArc& arc, TAArc& out1, TAArc& out2, float x1, float y1, float x2,
                        float y2);
// Cuts the line at the foot of (px, py), leaving a gap of the given half-width on each side:
// 2, or 0 when the foot lies beyond the line's ends or the line has no length.
int CutLineAtPoint(const TALine& line, TALine& out1, TALine& out2, float px, float py, float gap);
// Removes the piece between the feet of the two points: 2 lines, 1 line (out1 only, when the
// second point lies beyond an end) or 0.
int CutLineBetweenPoints(const TALine& line, TALine& out1, TALine& out2, float x1, float y1,
                         float x2, float y2);

// Corner trim, then each trimmed line shortened at its corner end by its distance; the chamfer
// line joins the two new corner ends.
bool ChamferLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, TALine& chamfer,
                  float pickAX, float pickAY, float pickBX, float pickBY, float distanceA,
                  float distanceB);
// Corner trim, then a rounded corner of the radius (reduced to half the distance of B's kept end
// from A's line when larger). Outputs run from the tangent points to the kept ends; the arc is the
// short arc facing the corner, counter-clockwise. A radius that is not positive gives false.
bool FilletLines(const TALine& a, const TALine& b, TALine& outA, TALine& outB, TAArc& arc,
                 float pickAX, float pickAY, float pickBX, float pickBY, float radius);
