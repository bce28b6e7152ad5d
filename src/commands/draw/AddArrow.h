// The end-mark command (mode 56): a left click near a line puts an arrowhead of the current
// attributes on the line's end nearer to the click (the second end when both are as near); the
// line itself stays as it was. Esc takes back the last arrowhead, once.
#pragma once

#include "document/Command.h"

class TAddArrow : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
};
