// The export renderers: a world rectangle of the drawing drawn onto a picture through a transform
// of its own, one renderer per shape kind in the draw order (pattern polygons, hatch lines, part
// polygons, pictures, lines, arcs, texts; points are never exported). The picture is a print
// canvas whose logical units are the picture's dots with y upwards: a dot (x, y) of the picture's
// rows-down device is drawn at (x, -y), so the SVG picture and the bitmap take the same calls.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/PrintCanvas.h"

class TScaleCanvas;

// World millimetres to the picture's dots. After a fit the world box is (left, top, right,
// bottom), top the larger y; the device box is the picture's size from the reset.
struct TExportBox {
    float X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};
struct TExportTransformState {
    float ExportScaleX = -1, ExportScaleY = 1; // dots per world mm; y negative for rows down
    TExportBox ExportWorldBox, ExportDeviceBox;
};

// World box = device box = (0, 0)-(width, height); the factors -1 and 1.
void ResetExportTransform(TExportTransformState& t, float width, float height);
// Fits the world rectangle (corners in any order) to the reset's box at dpi: both factors from
// the height ratio, x positive and y negative; a rectangle of no height, or a y factor outside
// 0.001..300, leaves -1 and 1.
void FitExportTransform(TExportTransformState& t, float dpiY, float dpiX, float x1, float y1,
                        float x2, float y2);
// The world point as a device point, in place; dirY clear counts y from the world box's bottom.
void ExportWorldToDevice(const TExportTransformState& t, bool dirY, float& x, float& y);

// One export: the canvas's drawing, the picture, the transform and the region. The renderers
// return the number of elements drawn, or -1 when Esc stopped them (ESC then stays set, and
// every later renderer returns -1 at once).
struct TExportTarget {
    TScaleCanvas& Sc;
    TPrintCanvas& Canvas;
    const TExportTransformState& Transform;
    TABox Region;         // X1 <= X2, Y1 <= Y2
    double DotsPerMm = 0; // the picture's dots per mm: pen widths of polygon outlines
};

int ExportPatternPolygons(TExportTarget& target);
int ExportHatchLines(TExportTarget& target);
int ExportPartPolygons(TExportTarget& target);
int ExportImages(TExportTarget& target);
int ExportLines(TExportTarget& target);
int ExportArcs(TExportTarget& target);
int ExportTexts(TExportTarget& target);
// The seven in their order: the sum of what they drew, or -1 when Esc stopped any of them.
int ExportRegionShapes(TExportTarget& target);
