// The centre circle (mode 20: centre, then a point on the circle; with the fixed radius a circle
// centred on every further click) and the two-point circle (mode 22: the two ends of a diameter,
// always full, round and untilted). The angle, tilt and flatness tools turn the centre circle
// into an arc, a tilted ellipse or an elliptic arc.
#pragma once

#include "commands/draw/TwoPointShape.h"

struct TToolState;
class TScaleCanvas;

// The shape of a new circle or arc by the tools: angles (a full circle when the angle tool is up
// or its two angles agree), tilt, flatness and the fixed radius in drawing units.
struct TCircleParameters {
    float Start = 0, End = 360, Flatness = 1, Tilt = 0, FixedRadius = 0;
};
TCircleParameters CircleParameters(const TToolState& tools, const TScaleCanvas& sc);

class TAddCircle : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
};

class TAddCircle2 : public TTwoPointShape {
  protected:
    bool Commit(TCommandKit& kit, TFloatPoint r) override;
    bool Placing(const TCommandKit&) const override { return false; }
    bool AnchorOnPress() const override { return true; }
};
