// The chamfer command (mode 12): two picked lines are trimmed or extended to their corner and
// joined by a chamfer line of the two sizes, or, while "Ｒ面取り" is checked, by a fillet arc of
// the first size; with the fixed size off they are only cornered. Only the left button picks.
// The results keep the picked lines' attributes and names; the corner piece takes the current
// ones. Esc takes the last chamfer back. A chamfer whose size would use up a cornered line is
// refused before anything changes.
#pragma once

#include "document/Command.h"

class TProcessMentori : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void PickSecond(TCommandKit& kit, const TClick& click);
    enum class TCornerPiece : unsigned char { None, Line, Arc };
    TCornerPiece cornerPiece_ = TCornerPiece::None; // what the last chamfer added at the corner
};
