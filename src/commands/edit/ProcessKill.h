// The erasing commands, each asked on the OK/Cancel strip and taken back once from the window's
// snapshot (document/SnapshotUndo), which is written before anything changes; a snapshot that
// cannot be written stops the change, and a snapshot that cannot be read leaves the drawing.
//
// - TProcessKill (mode 55, "消去"): erases what a range and single picks select. Esc at step 0
//   after an erase puts the whole drawing back, header settings included.
// - TProcessKillArea (mode 54, "切取消去"): erases what lies wholly inside a rectangle and cuts
//   the visible lines that cross its sides, keeping their outside pieces; other kinds crossing
//   it stay whole. Its Esc at step 0 is the same undo; a Cancel drops it.
// - TProcessP2L (mode 51, "ﾎﾟﾘｺﾞﾝ分解"): the selected polygons become their edges as lines. Esc at
//   step 0 brings the polygons back and removes the lines the conversion added.
#pragma once

#include "document/RangeCommand.h"

class TProcessKill : public TRangeCommand {
  public:
    TProcessKill() : TRangeCommand(TRangeRule::Filter) {}
    void Back(TCommandKit& kit) override;
    // The frame's Enter, which has set step 3.
    void Confirm(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    void RangeClosed(TCommandKit& kit) override { AskAndErase(kit); }
    bool PicksPoints() const override { return false; }

  private:
    void AskAndErase(TCommandKit& kit);
};

class TProcessKillArea : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void AskAndErase(TCommandKit& kit);
};

class TProcessP2L : public TRangeCommand {
  public:
    TProcessP2L() : TRangeCommand(TRangeRule::Polygons) {}
    void Back(TCommandKit& kit) override;
    // The frame's Enter, which has set step 3.
    void Confirm(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    void RangeClosed(TCommandKit& kit) override { AskAndConvert(kit); }
    // Only the right button picks, and only polygons.
    void PickSingle(TCommandKit& kit, const TClick& click) override;

  private:
    void AskAndConvert(TCommandKit& kit);
};
