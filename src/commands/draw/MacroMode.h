// The macro mode (mode 63): a macro file as an interactive command. The macro puts the window
// into the mode (set_mode("MACRO")); every click and the frame's Esc store the event for it and
// run the file again; the macro reads the points, the key and the step and moves the step itself.
#pragma once

#include "document/Command.h"

class TMacroMode : public TCommand {
  public:
    // Key 1 for a left click, 2 for a right click on a search point (a right click that finds
    // none does nothing); the point goes into the slot of steps 1..4, step 0 clears the first
    // two slots; steps outside 0..4 run nothing.
    void Click(TCommandKit& kit, const TClick& click) override;
    // Key 27 for the run at steps 0..4, then 0 again.
    void Back(TCommandKit& kit) override;
};
