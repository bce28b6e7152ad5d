// The extend command (mode 11): one end of a picked line or arc moves to a target point, which
// lengthens or shortens it. The end that moves is chosen by where the shape was picked. The
// target is a free point, a snapped point, or (right button, no snapped point) the crossing with
// a boundary line under the cursor. Esc takes the last change back.
#pragma once

#include "document/Command.h"

struct TFloatPoint;

class TProcessElastic : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickShape(TCommandKit& kit, const TClick& click);
    bool Target(TCommandKit& kit, const TClick& click, TFloatPoint& target);
    void StretchLine(TCommandKit& kit, TFloatPoint target);
    void StretchArc(TCommandKit& kit, TFloatPoint target);
};
