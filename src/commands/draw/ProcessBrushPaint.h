// The paints of a polygon picked with one click (either button), each taken back by one Esc
// until the next paint through the window's single-level undo copy (the polygon as it was):
// - mode 77: the brush choice's picture becomes the polygon's texture, tiled at the picture's
//   natural size times the picture scales of the tool state;
// - mode 78: the same picture stretched once over the polygon's bounding box (a part picture);
// - mode 79: no texture, the current line and brush colours; the brush kind, alpha, line type,
//   layer and vertices stay.
// Without a chosen picture the picture paints paint the colours instead.
#pragma once

#include "document/Command.h"

class TAPolygon;

class TProcessBrushPaint : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  protected:
    // The polygon under the click, kept in the undo copy; null with the status text when none.
    TAPolygon* PickForPaint(TCommandKit& kit, const TClick& click);
    // The polygon repainted with everything the texture cache holds made again; the back-step on.
    void Painted(TCommandKit& kit);
    void PaintColours(TCommandKit& kit, TAPolygon& polygon);
};

class TProcessBrushBMPPaint : public TProcessBrushPaint {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
};
