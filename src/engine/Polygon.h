// The filled-polygon shape TAPolygon: an implicitly closed outline with outline and fill
// attributes and an optional texture picture. The operations on polygons join it here.
#pragma once

#include "engine/ShapeRecords.h"

#include <string>
#include <vector>

inline constexpr TByte kPartPolygonFlag = 0x10; // PartFlags: drawn in the second polygon pass
inline constexpr TByte kSecondKindFlag = 0x20;  // PartFlags: a second kind mark

class TAPolygon {
public:
    std::vector<PolyPoint> Vertices; // closed implicitly from the last back to the first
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
};
