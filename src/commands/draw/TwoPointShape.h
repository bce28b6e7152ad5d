// The frame of the commands that make a shape from two points: the rectangle and the two circle
// commands. The first click gives the first point; the second commits the shape and goes back to
// step 0, or, while the command places shapes of a fixed size, commits one more at every click and
// stays at step 1. A back-step takes back exactly what the last commit added and is offered only
// when it added something; before a commit it drops the first point. A command with further steps
// after the commit takes back its shape from any step but 1.
#pragma once

#include "document/Command.h"

class TTwoPointShape : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  protected:
    // Adds the shape for the second point r (the first is (GX1, GY1)); true when it was added.
    virtual bool Commit(TCommandKit& kit, TFloatPoint r) = 0;
    // Every click at step 1 places one more shape of the fixed size at the click.
    virtual bool Placing(const TCommandKit& kit) const;
    // The band is anchored on the pressed pixel whatever the button (else on the snapped point).
    virtual bool AnchorOnPress() const { return false; }
    // A right click at step 1 snaps as seen from the first point (else a plain snap).
    virtual bool SnapFromFirst() const { return true; }
    // The step after a commit that is not a placement: 0, or 1 to wait for a new second point.
    virtual int StepAfterCommit(const TCommandKit& kit, bool added) const;

  private:
    void TakeFirstPoint(TCommandKit& kit, const TClick& click);
    void TakeSecondPoint(TCommandKit& kit, const TClick& click);
};
