// Range copy (mode 64, "データコピー"): the shapes of a range (the frame's range filter) and single
// picks, captured about a base point into the local figure clipboard (commands/edit/
// FigureClipboard). The selection stays, and previous range offers it again.
#pragma once

#include "commands/edit/FigureClipboard.h"
#include "document/RangeCommand.h"

class TProcessCopy2 : public TRangeCommand {
  public:
    TProcessCopy2() : TRangeCommand(TRangeRule::Filter) {}
    void Back(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    bool PicksPoints() const override { return false; }

  private:
    TShapesBase base_ = kNoShapesBase;
};
