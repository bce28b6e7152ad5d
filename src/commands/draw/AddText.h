// Text input (mode 24) and text edit (mode 25). Text input opens the input bar at each click
// (left: the free point, right: the snapped point) and places the typed text anchored there by
// the frame's base position; its back-step takes back the last text this command added. Text
// edit changes a picked text's content in the bar (left click) keeping the anchor point of its
// box, or picks it (right click) and moves it to the next click under the angle and X/Y locks;
// its back-step undoes the last edit or move, once.
#pragma once

#include "document/Command.h"

#include <string>

class TAddText : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
};

class TProcessTextEdit : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void Pick(TCommandKit& kit, const TClick& click);
    void Move(TCommandKit& kit, TFloatPoint p);
    void EditContent(TCommandKit& kit, TAText& text);
    void Undo(TCommandKit& kit, TAText& text);
    TAText* Picked(TCommandKit& kit) const;

    int anchor_ = 2;      // the base position the last edit or move used
    bool moved_ = false;  // the last action was a move
    float oldAngle_ = 0;  // the text's angle before it
    TFloatPoint oldBase_; // its base corner before a move
};
