// Figure registration (mode 50, "図形保存"): the shapes wholly inside a range, and single picks of
// lines, arcs and texts, captured about a base point and written as a JW_CAD figure file (.jwk)
// chosen in the save dialog. The command starts over at step 0 after every base point.
#pragma once

#include "commands/edit/FigureClipboard.h"
#include "document/RangeCommand.h"

class TFileSaveZukei : public TRangeCommand {
  public:
    TFileSaveZukei() : TRangeCommand(TRangeRule::Inside) {}
    void Back(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    // Left: a line, else an arc, else a text; right: the range is given up.
    void PickSingle(TCommandKit& kit, const TClick& click) override;

  private:
    TShapesBase base_ = kNoShapesBase;
};

// Asks for the figure file's name in the save dialog (its folder the window's figure folder) and
// writes the work buffer there with the base values. A work buffer without a line, arc, point or
// text is refused with its message before any name is asked; a cancelled dialog or a name whose
// extension is not exactly ".jwk" writes nothing, and neither does a file that is there when the
// user does not answer Yes to the overwrite question. True when written.
bool WriteFigureFile(TCommandEngine& doc, const TShapesBase& base);
