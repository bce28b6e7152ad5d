// Line deformation (mode 59): a pattern of a line-deformation pattern file laid along one
// indicated line from a base point, between two indicated lines, or fitted onto one line, as the
// pattern's line count says (1, 2 or 0). Step 0 chooses the pattern through the pattern picker;
// step 1 takes instruction line 1 (a count-0 pattern is laid at once and the command stays
// there); step 2 takes the base point or instruction line 2 and lays the pattern. The lines a
// pattern replaces are removed. Esc after an application takes back exactly its shapes and puts
// back exactly the instruction lines it removed, as they were picked.
//
// The picker joins through SetPatternPicker: it gets the canvas and the pattern file chosen last
// (possibly empty) and gives back the chosen file, its data name, the pattern's number and its
// line count, or nothing when the user chose nothing. Until a picker is installed every choice
// is cancelled.
#pragma once

#include "document/Command.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct TPatternChoice {
    std::string File;     // full path of the pattern file (CP932)
    std::string DataName; // the file's data name
    int Number = 0;       // the chosen pattern, from 1
    int LineCount = -1;   // instruction lines the pattern needs: 0, 1 or 2
};
using TPatternPicker =
    std::function<std::optional<TPatternChoice>(TScaleCanvas& sc, const std::string& lastFile)>;
// Installs the picker (an empty one cancels every choice).
void SetPatternPicker(TPatternPicker picker);

class TASenData;

class TLineDeform : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override;
    void Back(TCommandKit& kit) override;

    // Shows the picker; true when a pattern was chosen.
    bool ChooseLineDeformPattern(TCommandKit& kit);
    // Loads the pattern and, with a line, lays it fitted onto that line from the end nearer
    // (x, y); without one, puts its raw lines into the line work buffer. The operation's result,
    // or -1 when the file could not be read (told to the user).
    int ApplyLineDeformPattern(TCommandKit& kit, const TALine* line, float x, float y);

    std::string PatternFolder;
    std::string PatternDataName;
    int PatternNumber = 0;
    int PatternLineCount = -1;
    float InstructionAngle = 0;
    // The instruction lines in the drawing (observers, checked before use) and their copies as
    // they were picked.
    std::array<TALine*, 2> PickedLine{};
    std::array<TALine, 2> SavedLines{};
    // Which instruction lines the last application removed.
    std::array<bool, 2> Removed{};
    // The scale factors of the last application: the tool's while its scale button is down.
    float ScaleX = 1, ScaleY = 1;

  private:
    void Choose(TCommandKit& kit, const TClick& click);
    void PickFirstLine(TCommandKit& kit, const TClick& click);
    void TakeBasePoint(TCommandKit& kit, const TClick& click);
    void PickSecondLine(TCommandKit& kit, const TClick& click);
    // One application as the journal's only commit: what `apply` adds to the drawing is recorded
    // for the back-step. Gives apply's result.
    template <class Apply> int Commit(TCommandKit& kit, Apply apply);
    // The scale factors of the tool while its scale button is down, else 1 and 1.
    void TakeScale(TCommandKit& kit);
    // The chosen pattern loaded afresh; null, after telling the user, when its file is unreadable.
    std::unique_ptr<TASenData> LoadPattern(TCommandKit& kit) const;
    // The raw pattern into the work buffer, for the next count-0 application.
    void RefillPatternLines(TCommandKit& kit);
    // Brings the two instruction lines to their corner when they do not cross.
    void MeetAtCorner(TCommandKit& kit, TALine& line1, TALine& line2);
    // Erases and removes instruction line k when it is still in the drawing.
    void RemoveInstructionLine(TCommandKit& kit, int k);
    // The prompt of the step with the chosen pattern in front of it.
    void ShowPatternPrompt(TCommandKit& kit);
};
