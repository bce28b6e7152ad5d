// TDocumentSettings: the settings a drawing carries besides its shapes: the current attributes
// new shapes take, the paper and its frame, the last view, the dash lengths, the dimension
// style and the folder the drawing lies in. The canvas hands it out as
// canvas.DocumentSettings() (canvas.DocumentSettings().PaperFrame).
#pragma once

#include "engine/FloatRect.h"

#include <array>
#include <string>

// Dimension style: four floats, then seven ints.
struct TDimensionSettings {
    std::array<float, 4> Floats{};
    std::array<int, 7> Ints{};
};

// What each of the dimension style's ints holds: the one mapping the drawing files (HEAD3 keeps
// every slot but the area unit, which has a section of its own), the measuring commands and the
// options read and write.
enum TDimensionInt : size_t {
    kDimKeptInt1 = 0,  // kept as read
    kDimComma = 1,     // thousands comma: 0 no, 1 yes
    kDimKeptInt2 = 2,  // kept as read
    kDimArrowEnds = 3, // dimension ends: 0 dot, 1 arrow
    kDimLengthUnit = 4,
    kDimAreaUnit = 5, // 0 mm2, 1 m2; the files' "AREAUNIT" section
    kDimDecimals = 6,
};

// What each of the dimension style's floats holds (mm on paper, the arrow angle in degrees).
enum TDimensionFloat : size_t {
    kDimTextGap = 0,     // between the dimension line and the bottom of its value
    kDimExtension = 1,   // how far extension lines run past the dimension line
    kDimArrowLength = 2, // arrow heads
    kDimArrowAngle = 3,
};

struct TDocumentSettings {
    int CurrentColor = 0;
    int CurrentLineType = 0;
    int CurrentBrushColor = 0;
    int CurrentBrushStyle = 0;

    TFloatRect PaperFrame;
    int PaperSize = 0;
    TFloatRect LastView;
    float DocumentDot = 0;
    float DocumentDash = 0;
    TDimensionSettings DimensionSettings;
    // The offset command's distance of this drawing and its five recent distances.
    float OffsetDistance = 1.0f;
    std::array<float, 5> OffsetPresets{10, 100, 200, 300, 400};

    // The folder of the drawing file, ending with a separator; "./" picture names lie in it.
    std::string DocumentFolder;
};
