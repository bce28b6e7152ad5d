// The vector print back-end: one world rectangle of a drawing drawn straight onto the printer's
// page, element by element, in the canvas's pass order (pattern polygons, hatch lines, part
// polygons, pictures, lines, arcs, texts, points), and the page primitives it draws with.
// The job itself (begin, end, abort) belongs to the caller.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/Printer.h"
#include "print/PrintPasses.h"

class TScaleCanvas;
class TAPolygon;

// Draws the job's region on page. The origin lands on the printable area's lower-left corner
// (with PRotate, turned a quarter clockwise, on its top-left corner). 0 when everything was
// sent, -1 when Esc stopped it (what was sent stays; the caller aborts the job). The line-type
// lengths are put back on every exit.
int PrintVector(TScaleCanvas& sc, TPrintPage& page, const TPrintJob& job);

// The page's mapping for a print of job, once the printer's metrics are read: logical units
// are printer dots (dotsPerMm) with y upwards and the origin on the printable area's lower-left
// corner; turned, the drawing's x runs down the sheet and its y across from the top-left corner.
TVectorMapping PrintPageMapping(const TScaleCanvas& sc, const TPrintJob& job, bool turned,
                                double dotsPerMm);

// Page primitives; lengths are world mm times the magnification, turned into dots by DotsPerMmY.
// A segment through the line-type engine in LineStyle; the turtle pen ends at (x2, y2) and the
// pattern starts afresh for the next segment unless KeepDashPhase is set.
void VectorPrintLine(TScaleCanvas& sc, TDrawCanvas& canvas, float x1, float y1, float x2, float y2);
void VectorPrintMoveTo(TScaleCanvas& sc, float x, float y);
void VectorPrintLineTo(TScaleCanvas& sc, TDrawCanvas& canvas, float x, float y);
// Elliptic arcs, angles in degrees: small untilted ones as the page's arc, others as chords of
// about ArcDetail dots through the line-type engine.
void VectorPrintArc(TScaleCanvas& sc, TPrintCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt);
// The arc as the canvas's own arc while its box's dot sums stay within limit (the device's
// 16-bit coordinates), otherwise as chords.
void PrintArcWithin(TScaleCanvas& sc, TPrintCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt, int limit);
void VectorPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& canvas, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt);
// Colour index below 0: the canvas's Color; 999: rgb; otherwise Palette[index mod 230].
void VectorPrintPenColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb);
void VectorPrintBrushColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb);
// A negative fill kind: no brush; otherwise the brush style of the kind mod 8.
void VectorPrintBrushStyle(TDrawCanvas& canvas, int kind);
// Fills one polygon (vertices already multiplied by m) within clip, with its brush or texture.
void PrintFillPolygon(TScaleCanvas& sc, TPrintCanvas& canvas, const TAPolygon& polygon,
                      const TRect& clip, float magnification);
// Drops the texture picture the fills keep decoded between calls.
void ForgetPrintTexture();
// Arc angles in radians as printing and export take them: the start within 0..2 pi, the end
// beyond it by less than a turn (a whole turn for equal angles).
void NormaliseAngles(double& start, double& end);
// The point at angle a (radians) of an ellipse about (cx, cy) with radius r, the other axis r
// times flatness, turned by the tilt whose cosine and sine are given.
void TiltedArcPoint(float cx, float cy, float r, float flatness, double cosT, double sinT, double a,
                    float& x, float& y);
// Multiplies the line-type lengths and phase by factor.
void ScaleLineTypeLengths(TScaleCanvas& sc, double factor);
