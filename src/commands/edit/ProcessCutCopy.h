// Cut-copy (mode 49): copies what the range cuts out of the drawing. Every visible line meeting
// the range is copied as its piece inside it (selected or not, searchable or not); the other
// shapes wholly inside are copied whole. The cut-out is placed like a copy (continuous placings
// lie the fixed distance times their number away), mirrored about a picked line (without
// polygons and pictures), or, of its line pieces only, moved by a typed displacement. The source
// shapes never change.
#pragma once

#include "commands/edit/PlacementCommand.h"

class TProcessCutCopy : public TPlacementCommand {
  public:
    TProcessCutCopy() : TPlacementCommand(TRangeRule::Crossing) {}
    void Back(TCommandKit& kit) override;
    void Displace(TCommandKit& kit, float dx, float dy) override;

  protected:
    void ShowSelection(TCommandKit& kit) override;
    void FillBuffer(TCommandKit& kit) override;
    void Place(TCommandKit& kit, const TClick& click) override;
    void Mirror(TCommandKit& kit, const TClick& click) override;

  private:
    // The range's selection in its own colours, then nothing selected.
    static void ReleaseSelection(TScaleCanvas& sc);
    bool lastWithoutRepeat_ = false; // the last placement was a mirror or a typed one
};
