// Geometry kernel: arrow heads, the corners of double lines and point arrays (the descending
// sorts of crossing points, polygon area and perimeter). Stateless free functions writing x and
// y of PolyPoint cells and leaving their spare bytes alone.
#pragma once

#include "engine/ShapeRecords.h"

// Cell 0 the tip, cells 1 and 2 the ends of the barbs, each at the half-angle (degrees) to the
// shaft and reaching back the length along it. 0 for a negative half-angle or a tail on the tip.
int ArrowHeadPoints(PolyPoint cells[3], double tailX, double tailY, double tipX, double tipY,
                    double halfAngle, double length);

// One corner of a double line along the path P0, P1, P2: side A at distance A right of the path,
// side B at distance B left of it. Each side's three cells are the previous corner, the corner
// at P1 and the offset of P2; cell 0 takes the offset of P0 while it holds exactly (0, 0) (the
// caller clears the arrays before a walk), else the previous corner. 0, writing nothing, for a
// segment without length or a straight-through vertex.
int DoubleLineCorner(double x0, double y0, double x1, double y1, double x2, double y2,
                     double distanceA, double distanceB, PolyPoint sideA[3], PolyPoint sideB[3]);
// The first segment P0P1 of a double line: cells 0 and 1 of each side.
int DoubleLineEnd(double x0, double y0, double x1, double y1, double distanceA, double distanceB,
                  PolyPoint sideA[2], PolyPoint sideB[2]);

// Exchange sorts of cells 0..n-1 into descending x (or y); x and y move together, the spare
// bytes stay in their cells.
void SortPointsByX(PolyPoint* cells, int n);
void SortPointsByY(PolyPoint* cells, int n);

// Area and perimeter of the closed polygon through cells 0..n-1 (0 for n <= 0).
double PolygonArea(const PolyPoint* cells, int n);
float PolygonPerimeter(const PolyPoint* cells, int n);
