// The dimension command (mode 62): chained linear dimensions. Step 0 takes the direction (left
// horizontal, right vertical; the angle tool makes it the base angle at step 1), step 1 the
// leader base, step 2 the dimension line's base, step 3 the first measured point; each click at
// step 4 adds the dimension from the previous point: the dimension line, its end marks, the
// extension line at its start and the measured value. Quit, or Esc at step 4, closes the chain
// with the extension line at its last point. Left button: free point; right button: snapped.
#pragma once

#include "document/Command.h"

#include <string>

struct TMeasureStyle;

// The value of a dimension length (paper mm) at the drawing scale in the measures' number style:
// the scaled length and its metres rounded to 32-bit floats as stored values are, then written
// with the style's decimals and thousands commas ('.' and ',' whatever the user's locale).
std::string DimensionValueText(double length, float scale, const TMeasureStyle& style);

class TAddSunpou : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  private:
    void TakeLeaderBase(TCommandKit& kit, TFloatPoint p);
    void TakeLineBase(TCommandKit& kit, TFloatPoint p);
    void TakeFirstPoint(TCommandKit& kit, const TClick& click, TFloatPoint p);
    void AddDimension(TCommandKit& kit, TFloatPoint p);
    // The extension line at (GX1, GY1); true when it was added.
    bool AddExtensionLine(TCommandKit& kit);
    // The closing extension line, then the step.
    void CloseChain(TCommandKit& kit, int step);
    TALine Guide(const TCommandKit& kit, TFloatPoint p) const;
    void ShowGuide(TCommandKit& kit, const TALine& guide);
    void TakeGuidesAway(TCommandKit& kit);
    // The line moved sideways by a distance, away from the leader base.
    TALine AwayFromLeader(const TCommandKit& kit, float distance) const;

    int direction_ = 0; // 0 horizontal, 1 vertical, 2 at the base angle
};
