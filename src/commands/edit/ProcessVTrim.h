// The V-trim command (mode 14): two picked lines are trimmed or extended to their common corner,
// each keeping its part on the side where it was picked (left button at the second pick), or two
// collinear lines are joined into one with the first line's attributes (right button). Esc takes
// the last trim or join back, names included.
#pragma once

#include "document/Command.h"

class TProcessVTrim : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickSecond(TCommandKit& kit, const TClick& click);
};
