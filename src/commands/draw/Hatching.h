// What point and range hatching share: the hatch macro file kept or chosen at step 0, the check
// that it still exists before a run, the run itself (the macro fills the line work buffer, the
// command's boundary cuts it, the pieces become hatch lines recorded as one commit) and the
// back-step that takes exactly those lines back.
#pragma once

#include "document/Command.h"

#include <functional>

// Step 0 of both modes: a left click keeps the hatch file of the window when there is one; a
// right click, or no file yet, asks for one (filter of the hatch macro files, folder of the
// settings key "Hatch", which a choice updates). A file kept or chosen goes to step 1.
void ChooseHatchFile(TCommandKit& kit, const TClick& click);

// Whether the window's hatch file exists; says so when it does not.
bool HatchFileExists(TCommandEngine& doc);

// Cuts the line work buffer by the command's boundary and adds the inside pieces in the given
// colour, line type and layer.
using THatchClip = std::function<void(TScaleCanvas& sc, int color, int lineType, int layer)>;

// The run: nothing selected, the work buffers emptied, the hatch file run, the clip in the
// current colour, line type and layer as the journal's one commit, its lines marked as hatch
// lines, "ハッチ完了", step 0 with a full redraw. What the macro added to the drawing stays.
void RunHatch(TCommandKit& kit, TCommitJournal& journal, const THatchClip& clip);

// The back-step after a run: the run's lines deleted, the status line cleared, the given step.
void TakeBackHatch(TCommandKit& kit, int step);

// A message of the hatch commands.
void HatchMessage(const char* utf8);
