// The V-trim command.
#include "commands/edit/ProcessVTrim.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DocumentCommands.h"
#include "engine/Trims.h"

// Turns two picked lines into a corner or into one joined line. The picks leave copies ordered by
// X in slots 1 and 2 and the click points in GX1 to GY2; PickSecond computes its results in slots
// 3 and 4 from them before it replaces anything in the drawing. Back drops a first pick or, at
// step 0, swaps the results for the saved lines.
void TProcessVTrim::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    kit.SC.ClearBuffers();
    if (kit.Step() == 0)
        TakeFirstLine(kit, click, OrderedByX);
    else
        PickSecond(kit, click);
}

void TProcessVTrim::PickSecond(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = doc.Undo;
    TALine* line = TakeSecondLine(kit, click, OrderedByX);
    if (!line) return;
    doc.ChamferA = doc.ChamferB = 0;
    TALine& resultA = u.SavedLines[3];
    TALine& resultB = u.SavedLines[4];
    const bool join = click.Button == mbRight;
    // The join puts its copies in order in place; the slots keep the lines as they were.
    TALine first = u.SavedLines[1], second = u.SavedLines[2];
    const bool made =
        join ? MergeCollinearLines(first, second, resultA)
             : CornerLines(first, second, resultA, resultB, doc.GX1, doc.GY1, doc.GX2, doc.GY2);
    // A result the drawing would refuse would leave a picked line missing.
    if (!made || !HasLength(resultA) || (!join && !HasLength(resultB))) {
        doc.ShowStatus(CalcErrorText());
        // Only the second line is let go: the step stays at 1 and the first line stays picked, so
        // another second line can be tried.
        Unpick(kit, *line);
        return;
    }
    // A join fills only slot 3; slot 4 may still hold an earlier corner's result and must not be
    // added.
    const bool allAdded = ReplacePickedLines(kit, resultA, join ? nullptr : &resultB);
    sc.DeselectAll();
    kit.GoTo(0, allAdded);
}

void TProcessVTrim::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    sc.DeselectAll();
    if (kit.Step() != 0) {
        if (TALine* line = kit.Doc.Undo.PickedLine[2].In(sc.Lines))
            sc.RedrawLine(line, line->COLOR);
        kit.GoTo(0, false);
        return;
    }
    RestorePickedLines(kit);
    // No back-step follows, since a second one would only remove the restored lines and add them
    // again.
    kit.GoTo(0, false);
}
