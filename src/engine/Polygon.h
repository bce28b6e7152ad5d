// The filled-polygon shape TAPolygon: an implicitly closed outline with outline and fill
// attributes and an optional texture picture. The operations on polygons join it here.
#pragma once

#include "engine/ShapeRecords.h"

#include <cstddef>
#include <string>
#include <vector>

inline constexpr TByte kPartPolygonFlag = 0x10; // PartFlags: drawn in the second polygon pass
inline constexpr TByte kSecondKindFlag = 0x20;  // PartFlags: a second kind mark

class TAPolygon {
  public:
    std::vector<PolyPoint> Vertices; // closed implicitly from the last back to the first
    int CurrentVertex = -1;          // index of the vertex last appended, -1 when none
    int LColor = 1;
    int LStyle = 1;
    int BColor = 1;
    int BStyle = 1;
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    TByte Flags = 0;
    TByte PartFlags = 0;
    float TextureWidth = 256.0f;
    float TextureHeight = 256.0f;
    float TextureAngle = 0;
    int ImageIndex = 0;
    // Carried along and copied, never stored in the native file.
    int ExtraColor1 = 0;
    int ExtraColor2 = 0;
    int ExtraValue = 0;
    int BAlpha = 256;
    std::string Name;
    std::string TextureFile;

    int Count() const { return static_cast<int>(Vertices.size()); }
    // 0-based; an index outside 0..Count()-1 throws std::out_of_range.
    PolyPoint& Vertex(int i) { return Vertices.at(static_cast<std::size_t>(i)); }
    const PolyPoint& Vertex(int i) const { return Vertices.at(static_cast<std::size_t>(i)); }
    void AddVertex(float x, float y);
    void AddVertex(const PolyPoint& point) { AddVertex(point.x, point.y); }
    void ClearVertices();

    KS_RECORD_MEMORY
};

// The smallest and largest x (X1, X2) and y (Y1, Y2) of the vertices; all 0 without vertices.
void PolygonBoundingBox(const TAPolygon& polygon, TABox& box);

// True when an edge (the closing edge included) shows in the box or the polygon's bounding box
// encloses the box; a polygon without vertices meets nothing.
bool PolygonMeetsBox(const TAPolygon& polygon, const TABox& box);

// Appends the pieces of `polygon` on either side of the cutting segment to partA and partB and
// returns the number of crossings; only a result of 2 is a usable split. A piece may repeat a
// vertex in a row.
int SplitPolygonByLine(const TAPolygon& polygon, const TALine& line, TAPolygon& partA,
                       TAPolygon& partB);

// Appends the outline of `polygon` to `out` with the segment's crossings inserted after the start
// of their edges; returns the number of crossings inserted.
int InsertLineCrossings(const TAPolygon& polygon, const TALine& line, TAPolygon& out);

// Append one outline of the union or intersection of a and b to `out` and return its vertex
// count: of the outer contours of the result the largest in area, on a tie the one overlapping a.
// An empty result, or coordinates beyond the clipper's range, append nothing and return 0.
// `pieces`, when given, receives the number of contours of the whole result (islands and holes),
// so that a caller can refuse a result that one outline cannot hold.
int PolygonUnion(const TAPolygon& a, const TAPolygon& b, TAPolygon& out, int* pieces = nullptr);
int PolygonIntersection(const TAPolygon& a, const TAPolygon& b, TAPolygon& out,
                        int* pieces = nullptr);
