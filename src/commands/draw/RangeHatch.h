// Range hatching (mode 61): a hatch macro file (".hat") kept or chosen at step 0, a range of two
// corners at steps 1 and 2 selecting the boundary by the frame's range filter (the frame's range
// tools may add to it or take from it), and a run at step 3 with either button: the macro fills
// the line work buffer over the range and the pieces between the boundary's lines and circles
// become hatch lines. The back-step after a run removes exactly the lines the run added.
#pragma once

#include "document/RangeCommand.h"

class TRangeHatch : public TRangeCommand {
  public:
    TRangeHatch() : TRangeCommand(TRangeRule::Filter, TRangeStart::AfterOwnStep) {}
    void Back(TCommandKit& kit) override;

  protected:
    void ClickBeforeRange(TCommandKit& kit, const TClick& click) override;
    void RangeTaken(TCommandKit& kit) override;
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
};
