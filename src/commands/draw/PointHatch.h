// Point hatching (mode 60): a hatch macro file (".hat") chosen at step 0, a boundary of clicked
// points (at most 50 entries, the closing one included), and a run that lets the macro fill the
// line work buffer with pattern lines over the boundary's box and keeps their inside pieces as
// hatch lines. The back-step after a run removes exactly the lines the run added; the boundary
// stays for the next run and for the previous-range action.
#pragma once

#include "document/Command.h"

// The boundary's largest number of entries, the closing copy of the first one included.
inline constexpr int kHatchBoundaryEntries = 50;

class TPointHatch : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    // Quit at step 2: the boundary closed on its first point.
    void Finish(TCommandKit& kit) override;
    // Previous range at step 0: the last boundary again.
    void ReArea(TCommandKit& kit) override;

  private:
    void FirstPoint(TCommandKit& kit, const TClick& click);
    void NextPoint(TCommandKit& kit, const TClick& click);
    void Run(TCommandKit& kit);
    // Adds the preview line from entry count - 1 to entry count to the work buffer and shows it.
    void PreviewClosingLine(TCommandKit& kit);
};
