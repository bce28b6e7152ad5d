// The rubber bands on the A3 pointer fixture at one pixel per millimetre: the command state every
// band can read, the mode and step to paint, and whether a world point's pixel is marked on the
// control surface. The fixture installs no command rows: a test installs those its modes need.
#pragma once

#include "document/RubberBands.h"
#include "engine/GeometryValues.h"
#include "support/PointerFixture.h"

struct TBandFixture : TA3PointerFixture {
    TRubberBands& bands = mouse.Bands;

    // Two picked points, a range corner, a base point, a measuring point, a line and an arc in
    // the work buffer for the ghosts, and a picked base line in the undo copy for the offset.
    void PickPoints() {
        engine.GX1 = 100, engine.GY1 = 100;
        engine.GX2 = 220, engine.GY2 = 60;
        engine.RangeBox = {90, 0, 80, 0};
        bands.Inputs.BasePointX = 150, bands.Inputs.BasePointY = 150;
        bands.Inputs.MeasureX1 = 50, bands.Inputs.MeasureY1 = 50;
        sc.AddLineToBuffer(1, 0, 120, 120, 180, 160, 0, 1, 1);
        sc.AddArcToBuffer(2, 0, 150, 150, 30, 0, 0, 1, 0, 0, 1, 1);
        engine.Undo.LastChangeKind = ckLine;
        engine.Undo.SavedLines[1] = MakeLine(100, 100, 220, 60);
    }
    void Mode(int mode, int step) {
        engine.CommandMode = mode;
        engine.CommandStep = step;
    }
    TPoint Pixel(float x, float y) const { return sc.WorldToPixel(x, y); }
    bool Marked(float x, float y) const {
        const TPoint p = Pixel(x, y);
        return sc.ControlSurface.Pixel(p.X, p.Y) != sc.Palette[0];
    }
    void PaintAt(float x, float y) { bands.Paint(pmNotXor, Pixel(x, y)); }
};
