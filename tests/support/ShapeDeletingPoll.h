// An Esc poll that never presses Esc and, at one of its polls, deletes every shape of a canvas
// the canvas's own way: what a handler run by the poll's event pump may do to a drawing being
// printed or exported.
#pragma once

#include "engine/ScaleCanvas.h"
#include "support/ScriptedEscPoller.h"

class TShapeDeletingPoll : public TScriptedEscPoller {
  public:
    // Deletes at poll deleteAt (from 1); a count of 0 or beyond the polls deletes nothing.
    TShapeDeletingPoll(TScaleCanvas& sc, int deleteAt) : sc_(sc), deleteAt_(deleteAt) {}

    bool EscPressed() override {
        if (!TScriptedEscPoller::EscPressed() && Polls() == deleteAt_) sc_.ClearShapes();
        return false;
    }

  private:
    TScaleCanvas& sc_;
    int deleteAt_;
};
