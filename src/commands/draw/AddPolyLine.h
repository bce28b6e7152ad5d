// The polyline command (mode 17): chains of independent lines, each click adding one segment from
// the chain's current end. Quit ends a chain; the back-step takes segments back one by one, on
// into the chains ended earlier in the same run (PointCount counts every segment of the run), and
// a back-step right after Quit opens the chain again at its last segment.
#pragma once

#include "document/Command.h"

class TAddPolyLine : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  private:
    void ChainStart(TCommandKit& kit, const TClick& click);
    void NextSegment(TCommandKit& kit, const TClick& click);
    // The chain's end is the newest segment's: (GX1, GY1)-(GX2, GY2) and the band on it.
    void EndAtNewestSegment(TCommandKit& kit);
};
