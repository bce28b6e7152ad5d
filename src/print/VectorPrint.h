// The vector print back-end: one world rectangle of a drawing drawn straight onto the printer's
// page, element by element, in the canvas's pass order (pattern polygons, hatch lines, part
// polygons, pictures, lines, arcs, texts, points), and the page primitives it draws with.
// The job itself (begin, end, abort) belongs to the caller.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/Printer.h"

class TScaleCanvas;
class TAPolygon;

struct TVectorPrintJob {
    int ColourMode = 1;      // 1 colour; otherwise black pens and fonts (pictures, fills kept)
    TByte TextAngleFlag = 0; // the print texts' turn is negated
    float Magnification = 1; // paper mm per world mm, 0 < m <= 2
    float PaperHeight = 0;   // mm: the sheet's extent along the drawing's y axis
    float OriginX = 0;       // world mm: the lower-left corner of the printable area
    float OriginY = 0;
    TByte TextBackground = 0; // texts on white cells
    TABox Region;             // world rectangle printed
    int FirstGroup = 0, LastGroup = 15;
    bool PagePerGroup = false; // each group from first to last on a sheet of its own
};

// Draws the job's region on page. The origin lands on the printable area's lower-left corner
// (with PRotate, turned a quarter clockwise, on its top-left corner). 0 when everything was
// sent, -1 when Esc stopped it (what was sent stays; the caller aborts the job). The line-type
// lengths are put back on every exit.
int PrintVector(TScaleCanvas& sc, TPrintPage& page, const TVectorPrintJob& job);

// Page primitives; lengths are world mm times the magnification, turned into dots by DotsPerMmY.
// A segment through the line-type engine in LineStyle; the turtle pen ends at (x2, y2) and the
// pattern starts afresh for the next segment unless KeepDashPhase is set.
void VectorPrintLine(TScaleCanvas& sc, TDrawCanvas& canvas, float x1, float y1, float x2, float y2);
void VectorPrintMoveTo(TScaleCanvas& sc, float x, float y);
void VectorPrintLineTo(TScaleCanvas& sc, TDrawCanvas& canvas, float x, float y);
// Elliptic arcs, angles in degrees: small untilted ones as the page's arc, others as chords of
// about ArcDetail dots through the line-type engine.
void VectorPrintArc(TScaleCanvas& sc, TVectorCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt);
void VectorPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& canvas, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt);
// Colour index below 0: the canvas's Color; 999: rgb; otherwise Palette[index mod 230].
void VectorPrintPenColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb);
void VectorPrintBrushColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb);
// A negative fill kind: no brush; otherwise the brush style of the kind mod 8.
void VectorPrintBrushStyle(TDrawCanvas& canvas, int kind);
// Fills one polygon (vertices already multiplied by m) within clip, with its brush or texture.
void PrintFillPolygon(TScaleCanvas& sc, TVectorCanvas& canvas, const TAPolygon& polygon,
                      const TRect& clip, float magnification);
// Multiplies the line-type lengths and phase by factor.
void ScaleLineTypeLengths(TScaleCanvas& sc, double factor);
