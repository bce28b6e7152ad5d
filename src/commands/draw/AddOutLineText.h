// The text outline command (mode 69): a click (either button) on a text adds selected lines
// along the outlines of its glyphs in the current colour, line type and layer; the text stays.
// The glyphs are traced at one fixed view, (0, 0)-(14, 14), whatever the user's zoom, and the
// user's view comes back afterwards. No back-step: the lines are removed with the editing
// commands.
#pragma once

#include "document/Command.h"

class TAddOutLineText : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
};
