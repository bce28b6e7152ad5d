// The attribute change (mode 7): the shapes of a range, refined by single picks, take those of
// the document's current settings that the user ticks in TDataSelectDlg (colour, line type,
// layer, text kind with the text style, fill picture). The selection is copied into the work
// buffer, deleted, and the copies added back with the new attributes; the buffer keeps the
// unchanged copies, which Esc at step 0 puts back, leaving them selected at step 2.
//
// Enter at step 2 closes the range (step 3); at step 3, as a click there or a right click that
// closes the range at step 1, it opens the choice. A text that would measure 0 wide with its new
// kind's sizes cannot be laid out again and stays as it was.
#pragma once

#include "document/RangeCommand.h"

class TProcessChange : public TRangeCommand {
  public:
    void Back(TCommandKit& kit) override;
    void Confirm(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    void RangeClosed(TCommandKit& kit) override;

  private:
    void ChooseAndChange(TCommandKit& kit);
};
