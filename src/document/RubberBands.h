// TRubberBands: the preview of what the next click of the running command would produce (a
// line, a rectangle, a circle, the ghost of the shapes being copied ...), painted straight onto
// the canvas's control surface in NOT-XOR, so that painting it a second time at the same place
// removes it without a redraw. A command names its band kind in its row of the command list, the
// interrupting tools have theirs in RubberBands.cpp; a mode without one shows no band. The
// painters read the command state of the engine, the constraint of the mouse protocol, the tool
// state, and the few values a command hands over in Inputs; the circle, arc and polygon bands
// leave the radius they drew in GhostDX, the ghosts the displacement in GhostDX and GhostDY.
#pragma once

#include "platform/DrawCanvas.h"

#include <cstdint>

class TCommandEngine;

// The band a step shows: a command names its own in its row, the interrupting tools have theirs
// in RubberBands.cpp.
enum class TBandKind : std::uint8_t {
    None,
    Line,              // the line, snapped to its angle step or fixed length
    PolygonVertex,     // the polygon's edges to the cursor
    Copy,              // the ghost of the shapes being copied or moved
    Parameter,         // the stretched range
    CentreLine,        // a line through a centre
    Box,               // a rectangle, or the polygon box and ellipse
    Circle,            // a circle or arc by its centre
    DiameterCircle,    // a circle on two points
    ThreePointArc,     // an arc through three points
    ScaledPlacement,   // a figure or paste frame, scaled and turned
    Placement,         // a picture or imported frame
    RegularPolygon,    // the regular polygon
    Range,             // a range rectangle
    Measure,           // the measuring tools' line
    TealRectangle,     // the summed range in teal
    RectangleToCursor, // a range rectangle to the cursor
    DoubleLine,        // the two offset lines
    RoundCorner,       // the R-polylines' rounded piece
    TextFrame,         // the picked text's frame
    PrintFrame,        // the lifted print frame
    Dimension,         // the next dimension
    Offset,            // the offset line
};
struct TSnapConstraint;

// Values some commands keep for their band besides the picked points of the engine.
struct TBandInputs {
    float BasePointX = 0, BasePointY = 0;   // base point of the copy and move ghosts
    float MeasureX1 = 0, MeasureY1 = 0;     // first point of the measuring tools
    float PieceStartX = 0, PieceStartY = 0; // start of the rounded polylines' pending piece
};

class TRubberBands {
  public:
    TRubberBands(TCommandEngine& engine, const TSnapConstraint& constraint)
        : engine_(engine), constraint_(constraint) {}

    TBandInputs Inputs;

    // Paints the band of the running mode for the cursor pixel with the pen mode (pmNotXor).
    void Paint(int penMode, TPoint cursor);
    // When the current step shows a band: paints it at BandCursor in NOT-XOR. Called once to
    // draw and once to erase.
    void Draw();
    // When the current step shows a band: BandCursor := (x, y) and the band painted there.
    void Reset(int x, int y);
    // True when the mode has a band: a tool's own, or the kind in its installed command row.
    static bool HasBand(int mode);

  private:
    TCommandEngine& engine_;
    const TSnapConstraint& constraint_;
};
