// Region tracing as a command (mode 87): the first click chooses what bounds the regions (left:
// lines; right: lines and arcs, the arcs as chords), each further click traces the region around
// the clicked point (left: every visible searchable line; right: only those of the current colour)
// and fills it with a new polygon. The back-step takes the polygon back and waits for another
// point. No menu item starts this mode: it runs whenever the window's command mode is 87.
#pragma once

#include "document/Command.h"

class TGeneratePolygon : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    // Traces around p and adds the polygon; true when one was added.
    bool Generate(TCommandKit& kit, TFloatPoint p, bool currentColourOnly);
};
