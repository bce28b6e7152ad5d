// What the single-shape editing commands share (offset, extend, chamfer, V-trim, partial delete
// and delete): the pick of one line or arc under a click, highlighted; the pick of a second line
// with its two refusals; the test for a result the canvas would refuse; and the swap of the two
// picked lines for their results and back, through the window's single-level undo copy.
#pragma once

#include "document/CommandKit.h"

#include <QString>

inline constexpr int kHighlightColor = 15;

// The status messages of the picking steps and of a failed computation.
QString NoShapeText();   // "検索線なし！"
QString SameLineText();  // "線１と同じ線です！"
QString CalcErrorText(); // "計算エラー！"

// Every click of these commands starts from an empty status panel and empty work buffers.
void StartClick(TCommandKit& kit);

// The opening of the extend's and the chamfer's back-step: the status panel emptied and
// everything deselected; before any change (a step after 0) `unpick` shows the picked shape as it
// was and step 0 follows without a back-step. False at step 0, where the back-step goes on to take
// back the last change.
template <class F> bool StepBackBeforeChange(TCommandKit& kit, F&& unpick) {
    kit.Doc.ShowStatus(QString());
    kit.SC.DeselectAll();
    if (kit.Step() == 0) return false;
    unpick();
    kit.GoTo(0, false);
    return true;
}

// The searchable line (or arc) under the click, selected and drawn highlighted; null when there
// is none.
TALine* PickHighlightedLine(TCommandKit& kit, const TClick& click);
TAArc* PickHighlightedArc(TCommandKit& kit, const TClick& click);
// The second line of a two-line command: the searchable line under the click other than the
// first. None: "検索線なし！"; the first one: "線１と同じ線です！" (it stays selected); null then.
TALine* PickSecondLine(TCommandKit& kit, const TClick& click, const TALine* first);

// A second line that could not be used goes back to its own colour, unselected.
void Unpick(TCommandKit& kit, TALine& line);

// How a two-line command keeps a picked line in its slot: as it is, or with its ends ordered.
using TLineOrder = TALine (*)(TALine line);
TALine AsPicked(TALine line);
// Step 0 of a two-line command: everything deselected, the line under the click picked
// (PickedLine 2, slot 1 in the command's order), the click as pick point 1, step 1 with its
// back-step. No line: "検索線なし！" and false.
bool TakeFirstLine(TCommandKit& kit, const TClick& click, TLineOrder order);
// Step 1: the second line (PickedLine 3, slot 2) and the click as pick point 2; null after
// PickSecondLine's refusals.
TALine* TakeSecondLine(TCommandKit& kit, const TClick& click, TLineOrder order);

// True when the canvas would store the line (it refuses one shorter than 1e-6).
bool HasLength(const TALine& line);
// The line with its ends exchanged where needed so that Y1 <= Y2 (or X1 <= X2).
TALine OrderedByY(TALine line);
TALine OrderedByX(TALine line);

// The two picked lines (PickedLine 2 and 3) are erased and removed and the results added in their
// place, each with the colour, line type, layer and name of its line as saved in slots 1 and 2;
// the results become PickedLine 2 and 3. Without `second` only the first result is added.
// True when every result was added.
bool ReplacePickedLines(TCommandKit& kit, const TALine& first, const TALine* second);
// Takes that back: the results hand their names to slots 1 and 2 and are erased and removed, and
// the slots are added again as new lines that become PickedLine 2 and 3.
void RestorePickedLines(TCommandKit& kit);
