// The colour and kind change (mode 48): every click gives one shape the document's current
// colour and line type, or text kind and style, or polygon colours, at once; the layer never
// changes and pictures are refused. Its one step keeps the shape's previous state in the
// window's single-level undo copy, which Esc writes back.
#pragma once

#include "document/Command.h"

class TProcessPropertyChange : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

  private:
    bool ChangeLeft(TCommandKit& kit, const TClick& click);
    bool ChangeRight(TCommandKit& kit, const TClick& click);
};

// The status text of a click that found nothing.
QString NothingFoundText(); // "検索できませんでした。"
