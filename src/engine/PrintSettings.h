// TPrintSettings: what printing and the print frame keep between prints: the printable area,
// resolutions, margins and paper origin, the frame's position and the output choices.
// The canvas hands it out as canvas.PrintSettings() (canvas.PrintSettings().PrintDPIX).
#pragma once

#include "engine/FloatRect.h"

struct TPrintSettings {
    bool PRotate = false;
    bool BMP_Print = false;
    float PrintableWidth = 0;
    int PrintAreaPenColor = 0;
    float PrintableHeight = 0, PrintDPIX = 0, PrintDPIY = 0, PrintWidth = 0, PrintHeight = 0;
    float PrintLeftMargin = 0, PrintTopMargin = 0, PrintRightMargin = 0, PrintBottomMargin = 0;
    float PrintPaperX0 = 0, PrintPaperY0 = 0;
    float ImagePrintDPI = 200;
    int PrintLineSetting = 4;
    TFloatPoint PrintFramePos;
    // Printer dots per millimetre of the print being made: the back-ends place shapes by
    // DotsPerMmX and DotsPerMmY, the print text renderers size glyphs by PrintDotsPerMMX and
    // PrintDotsPerMMY.
    double DotsPerMmX = 0, DotsPerMmY = 0;
    double PrintDotsPerMMX = 0, PrintDotsPerMMY = 0;
    int PrintPointRadius = 4; // dots; a printed point is discs of this radius down to 2
};
