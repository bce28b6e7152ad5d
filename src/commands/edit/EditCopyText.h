// The texts of the drawing and the system clipboard.
//
// - TEditCopyText (mode 68, "文字コピー"): the texts of a range and single picks go to the
//   clipboard in reading order (top line first, left to right), joined by a line feed, or by
//   [Edit] CopyJoinString of the settings file when CopyStyle is set there. The right button at
//   step 1 copies at once; Enter closes the range (step 3), where the left button or Enter copies
//   and the right button gives up.
// - TEditPasteText (mode 71, "文字貼付け"): each line of the clipboard text becomes a text at the
//   click, the next one [Edit] PasteCRLFValue lower (5 mm by default), tabs as TabSpace blanks.
//   The window's snapshot is written first and the frame's Undo takes the texts back.
// The clipboard's text reaches the drawing as CP932; what CP932 lacks becomes '?'.
#pragma once

#include "document/RangeCommand.h"

#include <string>
#include <vector>

class TEditCopyText : public TRangeCommand {
  public:
    TEditCopyText() : TRangeCommand(TRangeRule::Texts) {}
    void Back(TCommandKit& kit) override;
    // The frame's Enter: step 2 closes the range, step 3 copies.
    void Confirm(TCommandKit& kit) override;

  protected:
    void ClickAfterRange(TCommandKit& kit, const TClick& click) override;
    void RangeClosed(TCommandKit& kit) override;
    // Either button toggles a text.
    void PickSingle(TCommandKit& kit, const TClick& click) override;

  private:
    // The selected texts onto the clipboard, then shown in their own colours.
    static void CopySelection(TCommandKit& kit);
};

class TEditPasteText : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
};

// The lines of a text, split at CR LF, CR or LF (a last line feed ends the last line).
std::vector<std::string> TextLines(const std::string& text);
