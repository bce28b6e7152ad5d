// The offset command (mode 13): a line parallel to a picked line, or an arc concentric with a
// picked arc, through a side point or, while the fixed size is on, at the offset distance on the
// side point's side. The base stays picked after each offset: Esc takes the last offset back
// and waits for a new side on the same base; a second Esc goes back to picking a base.
#pragma once

#include "document/Command.h"

class TAddOffsetLine : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickBase(TCommandKit& kit, const TClick& click);
    void OffsetTo(TCommandKit& kit, const TClick& click);
};
