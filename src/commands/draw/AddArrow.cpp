// The end-mark command.
#include "commands/draw/AddArrow.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/GeometryValues.h"

void TAddArrow::Click(TCommandKit& kit, const TClick& click) {
    kit.GoTo(0);
    if (click.Button != mbLeft) return;
    TScaleCanvas& sc = kit.SC;
    if (!sc.FindLineAt(click.X, click.Y) || !sc.FoundLine) {
        kit.Doc.ShowStatus(QStringLiteral("検索できませんでした。"));
        kit.GoTo(0, false);
        return;
    }
    const TALine line = *sc.FoundLine; // the add below may move the list's records
    const TFloatPoint p = kit.World(click);
    // For a line from (0,0) to (10,0) and a click at (3,1), the distances are about 3.2 and 7.1,
    // so the first end is chosen.
    const bool atFirst =
        Distance(p.X, p.Y, line.X1, line.Y1) < Distance(p.X, p.Y, line.X2, line.Y2);
    Journal.Clear(); // only the last arrowhead can be taken back
    kit.BeginCommit();
    // The end that gets the head goes first, the line's other end second.
    const bool added = atFirst ? kit.AddArrowHead(line.X1, line.Y1, line.X2, line.Y2)
                               : kit.AddArrowHead(line.X2, line.Y2, line.X1, line.Y1);
    sc.DeselectAll();
    kit.GoTo(0, added);
}

void TAddArrow::Back(TCommandKit& kit) {
    // Click empties the journal before each commit, so at most one arrowhead is there to go.
    kit.TakeBack();
    kit.GoTo(0, false);
}
