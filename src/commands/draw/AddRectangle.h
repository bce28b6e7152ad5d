// The rectangle command (mode 19): four lines between two opposite corners, sides along the base
// angle under the angle lock; or, with the fixed size, a rectangle of the tool state's width and
// height anchored on every further click, turned by the base angle.
#pragma once

#include "commands/draw/TwoPointShape.h"

struct TToolState;

// The angle of a box's sides: the base angle while the angle button is down and its action
// ticked, else 0.
float BoxSideAngle(const TToolState& tools);

class TAddRectangle : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    bool SnapFromFirst() const override { return false; }
};
