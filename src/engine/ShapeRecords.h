// The shape records of a drawing: point, line, elliptic arc, text and placed picture, the
// rectangle value and the vertex cell. The polygon, a class with a vertex list, is in Polygon.h.
// Coordinates are 32-bit floats in paper millimetres; strings are CP932 bytes.
#pragma once

#include "engine/RecordMemory.h"

#include <cstdint>
#include <string>

using TByte = std::uint8_t;

// Bits of the Flags byte.
inline constexpr TByte kSelectedFlag = 0x02; // every kind
inline constexpr TByte kHatchFlag = 0x20;    // lines: hatch line, drawn in the hatch pass
inline constexpr TByte kVerticalFlag = 0x20; // texts: vertical writing
// Bits of a line's Ends byte: the ends a range selection caught for stretching.
inline constexpr TByte kEnd1Caught = 0x01;
inline constexpr TByte kEnd2Caught = 0x02;

struct TAPoint {
    std::string Name;
    float X = 0, Y = 0;
    int COLOR = 0;
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    TByte Flags = 0;

    KS_RECORD_MEMORY
};

struct TALine {
    std::string Name;
    float X1 = 0, Y1 = 0;
    float X2 = 0, Y2 = 0;
    int COLOR = 0;
    int STYLE = 0;
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    TByte Flags = 0;
    TByte Ends = 0;

    KS_RECORD_MEMORY
};

// Elliptic arc; a circle when Flatness is 1 and SA equals EA.
struct TAArc {
    std::string Name;
    float X = 0, Y = 0;   // centre
    float R = 0;          // radius along the arc's own x axis
    float Flatness = 1;   // y semi-axis / R
    float SA = 0, EA = 0; // start and end parameter angles, degrees; equal = full turn
    float TA = 0;         // tilt of the arc's x axis, degrees
    float SX = 0, SY = 0; // start point, computed
    float EX = 0, EY = 0; // end point, computed
    int COLOR = 0;
    int STYLE = 0;
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    TByte Flags = 0;

    KS_RECORD_MEMORY
};

struct TAText {
    float X1 = 0, Y1 = 0; // bottom-left corner of the box: the base point
    float X2 = 0, Y2 = 0; // top-left
    float X3 = 0, Y3 = 0; // top-right
    float X4 = 0, Y4 = 0; // bottom-right
    int COLOR = 0;
    int NO = 0; // text kind 1..10
    TByte Bold = 0;
    TByte Italic = 0;
    TByte Underline = 0;
    TByte StrikeOut = 0;
    int Anchor = 0;     // anchor given at placement; the box is always built with anchor 2
    float WIDTH = 0;    // character width, mm
    float HEIGHT = 0;   // character height, mm
    float DISTANCE = 0; // character spacing, mm
    int Angle = 0;      // whole degrees
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    std::string TEXT; // with inline tags
    std::string Font;
    TByte Flags = 0;
    TByte Flags2 = 0;
    std::string Name;
    std::string Formula;
    int IsFormula = 0;
    std::uint32_t RGBColor = 0; // Palette[COLOR mod 230] when set; carried, never drawn

    KS_RECORD_MEMORY
};

// Placed picture.
struct TAGazou {
    std::string Name;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0; // two opposite corners
    std::string FileName;                 // "./" = relative to the drawing's folder
    int Mode = 0;                         // 1 keep aspect anchored at corner 1, 0 fill
    int LAYAR = 0;
    TByte Show = 1;
    TByte Search = 1;
    TByte Flags = 0;
    int ImageIndex = -1; // cell in the picture cache, -1 when not cached

    KS_RECORD_MEMORY
};

// Rectangle value of the visibility and clipping tests.
struct TABox {
    std::string Name;
    float X1 = 0; // left
    float Y1 = 0; // bottom
    float X2 = 0; // right
    float Y2 = 0; // top
};

// Vertex cell of polygons and of the geometry kernel's point arrays (12 bytes).
struct PolyPoint {
    float x = 0;
    float y = 0;
    std::int32_t tag = 0; // 0 when made by MakeVertex; read by nothing
};
static_assert(sizeof(PolyPoint) == 12);
