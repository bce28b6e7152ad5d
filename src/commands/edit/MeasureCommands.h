// The measuring commands: the area (mode 46) and the perimeter (mode 47) of a polygon clicked
// vertex by vertex, offered for the clipboard and then as a text at a click, and the sum of the
// numbers written in the texts of a range (mode 45), copied to the clipboard or written into a
// picked text with a one-level undo. Left button: free point; right button: snapped point.
#pragma once

#include "document/Command.h"

#include <string>

// The document's number style for measures, read from its dimension settings.
struct TMeasureStyle {
    bool LengthInMetres = false;
    bool AreaInSquareMetres = false;
    int Decimals = 0;
    bool ThousandsComma = false;
};
TMeasureStyle MeasureStyleOf(const TScaleCanvas& sc);

// Closed-ring measures of the first count points, world millimetres.
double RingArea(const TFloatPoint* points, int count);
double RingLength(const TFloatPoint* points, int count);

// The area; Quit or a click on the first vertex closes the ring.
class TGetArea : public TCommand {
  public:
    TGetArea() = default;
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
    void Finish(TCommandKit& kit) override;

  protected:
    explicit TGetArea(bool perimeter) : perimeter_(perimeter) {}

  private:
    void FirstVertex(TCommandKit& kit, const TClick& click, TFloatPoint p);
    void NextVertex(TCommandKit& kit, TFloatPoint p);
    bool perimeter_ = false;
};

// The perimeter: the area's steps with the ring's length.
class TGetSumLength : public TGetArea {
  public:
    TGetSumLength() : TGetArea(true) {}
};

class TGetSumText : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;
};

// Mode 71's click: the clipboard text written as texts, one per line, at the click point.
void EditPasteTextClick(TCommandEngine& doc, const TClick& click);
