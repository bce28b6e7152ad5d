// Line joining (mode 58): two clicks give a range; the collinear lines of one colour and line type
// that reach into it with an end are joined into one line each, the lines wholly inside come back
// unchanged, and all of them end up selected. No back-step, Quit or Enter.
#pragma once

#include "document/Command.h"

class TProcessHouraku : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;

  private:
    void JoinInRange(TCommandKit& kit, TFloatPoint corner);
};
