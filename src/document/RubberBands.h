// TRubberBands: the preview of what the next click of the running command would produce (a
// line, a rectangle, a circle, the ghost of the shapes being copied ...), painted straight onto
// the canvas's control surface in NOT-XOR, so that painting it a second time at the same place
// removes it without a redraw. One table holds the painter of every mode; a mode without a row
// shows no band. The painters read the command state of the engine, the constraint of the
// mouse protocol, the tool state, and the few values a command hands over in Inputs; the
// circle, arc and polygon bands leave the radius they drew in GhostDX, the ghosts the
// displacement in GhostDX and GhostDY.
#pragma once

#include "platform/DrawCanvas.h"

class TCommandEngine;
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
    // True when some mode's row paints a band (modes outside the table show none).
    static bool HasBand(int mode);

  private:
    TCommandEngine& engine_;
    const TSnapConstraint& constraint_;
};
