// The delete command (mode 9): one shape is picked (left button: a point, a line or an arc;
// right button: a text, a picture or a polygon), the prompt asks about its kind, and a left click
// deletes it while a right click or Esc cancels. A deletion is final: it has no back-step.
#pragma once

#include "document/Command.h"

class TProcessDelete : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    bool Pick(TCommandKit& kit, const TClick& click);
    void Delete(TCommandKit& kit);
    void Cancel(TCommandKit& kit);
};
