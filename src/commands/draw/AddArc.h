// The centre arc (mode 21: centre, a point on the circle that shows a temporary circle, then the
// points where the arc starts and ends; with the angle tool the arc takes the tool's angles at
// once, with the fixed radius it is centred on the click) and the three-point arc (mode 23: its
// two ends and a point it passes through). The centre arc tells the arc it made in status panel
// 0. Back-steps and the arc's own step take back only what these commands added; the temporary
// circle leaves the screen and the back buffer as they were without it.
#pragma once

#include "commands/draw/TwoPointShape.h"
#include "engine/ShapeRecords.h"

#include <QString>

class TAddArc : public TTwoPointShape {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    bool Placing(const TCommandKit& kit) const override;
    int StepAfterCommit(const TCommandKit& kit, bool added) const override;

  private:
    void TakeStartPoint(TCommandKit& kit, const TClick& click);
    void TakeEndPoint(TCommandKit& kit, const TClick& click);
    void TakeBackCircle(TCommandKit& kit);
    TAArc circle_; // the temporary circle as stored
};

class TAddArc2 : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    void TakeFirstEnd(TCommandKit& kit, const TClick& click);
    void TakeSecondEnd(TCommandKit& kit, const TClick& click);
    void TakeThroughPoint(TCommandKit& kit, const TClick& click);
};

// The status text of a centre arc: "-X:" x "-Y:" y "-R:" radius "-SA:" "-EA:" "-ASP:" flatness
// "-TA:" tilt "-COLOR:" "-STYLE:" "-LAY:" layer, the reals to 4 significant digits with 2
// decimals.
QString ArcStatusText(const TAArc& arc);
