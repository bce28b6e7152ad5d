// Naming (mode 70): the shapes of a range receive a name typed in an input box. Single picks at
// step 2 take lines and arcs (left) and texts and pictures (right), no points and no polygons.
// At step 3 a left click or Enter asks for the name, which every selected point, line, arc, text
// and picture takes; a right click on a search point asks too, and then the selected polygons
// take it as well. An empty name clears the names.
#pragma once

#include "document/RangeCommand.h"

class TProcessSetName : public TRangeCommand {
  public:
    void Back(TCommandKit& kit) override;
    void Confirm(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    bool PicksPolygons() const override { return false; }
    bool PicksPoints() const override { return false; }

  private:
    void AskAndName(TCommandKit& kit, bool polygons);
};
