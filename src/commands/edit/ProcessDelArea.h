// The partial delete command (mode 10): the part of a picked line or arc between a start and an
// end point is removed; on a line, one point (start and end the same) cuts it there, leaving a
// gap of the fixed length while the fixed size is on. The pieces keep the cut shape's colour,
// line type and layer. Esc after a cut gives the whole shape back, name included.
#pragma once

#include "document/Command.h"

struct TFloatPoint;

class TProcessDelArea : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickShape(TCommandKit& kit, const TClick& click);
    void CutLine(TCommandKit& kit, TFloatPoint end);
    void CutArc(TCommandKit& kit, TFloatPoint end);
    int cutPieceCount_ = 0; // pieces the last cut left: 2, 1, or 0 when nothing was cut
};
