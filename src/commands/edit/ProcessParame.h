// Stretch (mode 37): what a range encloses moves, and lines crossing the range's edge move only
// their ends inside it (their caught ends), so the drawing deforms. The range always follows the
// inside rule; pictures never move; a stretch is never continuous and has no mirror. Esc after a
// stretch puts the shapes back and waits for another destination.
#pragma once

#include "commands/edit/PlacementCommand.h"

class TProcessParame : public TPlacementCommand {
  public:
    TProcessParame() : TPlacementCommand(TRangeRule::Inside) {}
    void Back(TCommandKit& kit) override;
    void Displace(TCommandKit& kit, float dx, float dy) override;

  protected:
    void FillBuffer(TCommandKit& kit) override;
    void Place(TCommandKit& kit, const TClick& click) override;
    bool HasMirror() const override { return false; }
    void ShowSelection(TCommandKit& kit) override;
    bool PicksPolygons() const override { return false; }

  private:
    // The stretch members (selected shapes and lines with a caught end) taken out of the drawing
    // and the work buffer pasted stretched by v in their place.
    void Stretch(TCommandKit& kit, const TPlacementValues& v);
};
