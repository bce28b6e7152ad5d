// The point command (mode 15): every click adds a point shape, free or snapped; the back-step
// takes this run's points back, newest first.
#pragma once

#include "document/Command.h"

class TAddPoint : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
};
