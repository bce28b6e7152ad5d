// TPrintFrame: the print command's frame of a document window (magnification, sheet, printable
// area, margins, resolution and output options), and the frame's picture: the sheet and the
// printable area as two rectangles on the canvas's control surface. The window draws it green
// where the frame stands; the print command's rubber band draws it red at the cursor.
#pragma once

#include "engine/FloatRect.h"
#include "platform/DrawCanvas.h"

class TScaleCanvas;

struct TPrintFrame {
    float Magnification = 1; // paper mm per world mm
    float PaperHeight = 210; // the sheet along the drawing's y axis, mm
    float PaperWidth = 297;  // the sheet along the drawing's x axis, mm
    float PrintableWidth = 0, PrintableHeight = 0;
    float LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;
    float DpiX = 0, DpiY = 0;                 // printer dots per inch along x and y
    float PaperCornerX = 0, PaperCornerY = 0; // world corner of the sheet, derived for drawing
    bool OriginAtPrintable = false;           // the origin is the printable area's corner
    int ColorMode = 0;                        // 0 black and white, 1 colour, 2 only pictures
    bool TextAngle = false;
    bool TextBackground = false;

    // The sheet's lower-left corner of a frame whose printable corner stands at pos.
    TFloatPoint SheetCorner(TFloatPoint pos) const;
    // The frame position (printable corner) for a point placed by the user: the point itself
    // with OriginAtPrintable, else the sheet's corner.
    TFloatPoint PositionFor(TFloatPoint p) const;
};

// The green of the frame where it stands.
inline constexpr TColor kPrintFrameColor = 0x008000;

// The sheet and the printable area of the frame standing at pos, in the colour and pen mode,
// one pixel wide: the rectangle the origin belongs to solid, the other dotted. The canvas's pen
// and brush come back as they were.
void PaintPrintFrame(TScaleCanvas& sc, const TPrintFrame& frame, TFloatPoint pos, TColor color,
                     int penMode);
