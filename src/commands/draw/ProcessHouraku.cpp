// Line joining.
#include "commands/draw/ProcessHouraku.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/ViewState.h"

#include <utility>

void TProcessHouraku::Click(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    doc.NumericMoveDone = false;
    const TFloatPoint q = kit.World(click);
    if (click.Button != mbLeft) return;
    if (kit.Step() == 0) {
        kit.AnchorBand({click.X, click.Y});
        doc.GX1 = q.X, doc.GY1 = q.Y;
        kit.GoTo(1, true);
        doc.EnableRangeActions(false);
        return;
    }
    JoinInRange(kit, q);
}

// The range's lines with a caught end leave the drawing for the work buffer, are joined there
// into temporary lines, and come back as new selected lines.
void TProcessHouraku::JoinInRange(TCommandKit& kit, TFloatPoint corner) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    kit.Band();
    doc.GX2 = corner.X, doc.GY2 = corner.Y;
    doc.UpdateBandPoints();
    float x1 = doc.GX1, y1 = doc.GY1, x2 = doc.GX2, y2 = doc.GY2;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    sc.View().WorldToScreen(x1, y1);
    sc.View().WorldToScreen(x2, y2);
    sc.DeselectAll();
    doc.SelectInRange(x1, y1, x2, y2);
    sc.ClearBuffers();
    sc.CopySelectedWithEndsToBuffer();
    sc.DeleteSelectedLinesWithEnds();
    sc.MergeBufferLines();
    sc.CommitTempLines();
    sc.ClearTempLines();
    sc.SetPenMode(pmCopy);
    doc.Host.RedrawAll();
    kit.GoTo(0, true);
}
