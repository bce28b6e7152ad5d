// The erasing commands with their snapshot undo.
#include "commands/edit/ProcessKill.h"

#include "commands/edit/ConfirmStrip.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"

#include <array>
#include <utility>

namespace {

const QString kEraseQuestion = QStringLiteral("再度確認します。消去をしてよいですか．．．？");
const QString kConvertQuestion =
    QStringLiteral("再度確認します。変換してよいですか．．．？元には戻せません。");

constexpr int kAreaMarkLineType = 2;
constexpr int kAreaMarkFill = 2;

// A Cancel (or a snapshot that could not be written) leaves the drawing and goes back to the
// picks of step 2, the selection highlighted again.
void BackToPicks(TCommandKit& kit) {
    kit.SC.HighlightSelected(pmCopy, 1, kRangeHighlightColor);
    kit.GoTo(2, true);
    kit.Doc.EnableRangeActions(true);
}

// Step 0 after a change, the back-step on: Esc there takes the change back.
void Changed(TCommandKit& kit) {
    kit.Doc.Host.RedrawAll();
    kit.GoTo(0, true);
    kit.Doc.EnableRangeActions(false);
}

// Step 0 with nothing left to take back (after the caller's redraw).
void SettledWithoutRedraw(TCommandKit& kit) {
    kit.GoTo(0, false);
    kit.Doc.EnableRangeActions(false);
}

void Settled(TCommandKit& kit) {
    kit.Doc.Host.RedrawAll();
    SettledWithoutRedraw(kit);
}

// Esc at step 0 of the erasing commands: the whole drawing of the snapshot, its names, scales
// and colours shown again (a snapshot that cannot be read leaves the drawing as it is).
void UndoErase(TCommandKit& kit) {
    if (kit.Doc.Snapshots.Restore(TSnapshotSlot::Undo))
        kit.Doc.Host.DrawingRestored();
    else
        kit.Doc.Host.RedrawAll();
    SettledWithoutRedraw(kit);
}

} // namespace

// --- Erase range ---------------------------------------------------------------------------------

void TProcessKill::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    (void)click;
    if (kit.Step() == 3) AskAndErase(kit);
}

void TProcessKill::Confirm(TCommandKit& kit) {
    if (kit.Step() == 3) AskAndErase(kit);
}

void TProcessKill::AskAndErase(TCommandKit& kit) {
    kit.Doc.ShowPrompt(QString());
    if (!ConfirmOnStrip(kEraseQuestion) || !kit.Doc.Snapshots.Write(TSnapshotSlot::Undo)) {
        BackToPicks(kit);
        return;
    }
    kit.SC.DeleteSelected();
    Changed(kit);
}

void TProcessKill::Back(TCommandKit& kit) {
    const int step = kit.Step();
    if (step == 3) return;
    if (step == 0) {
        UndoErase(kit);
        return;
    }
    BackInRange(kit);
    kit.Doc.Host.RedrawAll();
}

// --- Erase area ----------------------------------------------------------------------------------

void TProcessKillArea::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TCommandEngine& doc = kit.Doc;
    const TFloatPoint w = kit.World(click);
    if (kit.Step() == 0) {
        kit.AnchorBand({click.X, click.Y});
        doc.GX1 = w.X;
        doc.GY1 = w.Y;
        kit.GoTo(1, true);
        return;
    }
    if (kit.Step() != 1) return;
    kit.Band();
    kit.SC.ClearBuffers();
    doc.GX2 = w.X;
    doc.GY2 = w.Y;
    if (doc.GX1 > doc.GX2) std::swap(doc.GX1, doc.GX2);
    if (doc.GY1 > doc.GY2) std::swap(doc.GY1, doc.GY2);
    doc.UpdateBandPoints();
    AskAndErase(kit);
}

void TProcessKillArea::AskAndErase(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    // The rectangle marked while the question is open.
    sc.SetPenColor(kRangeHighlightColor, 0);
    sc.SetPenStyle(kAreaMarkLineType);
    sc.SetBrushColor(kRangeHighlightColor, 0);
    sc.SetBrushStyle(kAreaMarkFill);
    sc.DrawRect(doc.GX1, doc.GY1, doc.GX2, doc.GY2);
    sc.Invalidate();
    doc.ShowPrompt(QString());
    if (!ConfirmOnStrip(kEraseQuestion) || !doc.Snapshots.Write(TSnapshotSlot::Undo)) {
        sc.ClearLineBuffer();
        Settled(kit); // an earlier erase can no longer be taken back
        return;
    }
    // Shapes wholly inside go, of every kind (searchable ones); then the visible lines are cut
    // at the rectangle and their outside pieces come back as new lines.
    sc.DeselectAll();
    const TPoint low = sc.WorldToPixel(doc.GX1, doc.GY1);
    const TPoint high = sc.WorldToPixel(doc.GX2, doc.GY2);
    sc.SelectInRect(float(low.X), float(low.Y), float(high.X), float(high.Y));
    sc.DeleteSelected();
    std::array<PolyPoint, 6> area{};
    area[1].x = doc.GX1, area[1].y = doc.GY1;
    area[2].x = doc.GX1, area[2].y = doc.GY2;
    area[3].x = doc.GX2, area[3].y = doc.GY2;
    area[4].x = doc.GX2, area[4].y = doc.GY1;
    sc.EraseLinesInArea(area.data(), 4);
    sc.PasteBuffer(0, 0, 1, 1, 0, 0, 0);
    sc.ClearLineBuffer();
    Changed(kit);
}

void TProcessKillArea::Back(TCommandKit& kit) {
    if (kit.Step() == 0) {
        UndoErase(kit);
        return;
    }
    if (kit.Step() == 1) kit.Band();
    Settled(kit);
}

// --- Polygons to lines ---------------------------------------------------------------------------

void TProcessP2L::ClickAfterRange(TCommandKit& kit, const TClick& click) {
    (void)click;
    if (kit.Step() == 3) AskAndConvert(kit);
}

void TProcessP2L::Confirm(TCommandKit& kit) {
    if (kit.Step() == 3) AskAndConvert(kit);
}

void TProcessP2L::PickSingle(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    if (click.Button != mbRight || !sc.PickPolygon(click.X, click.Y)) return;
    sc.ShowCurrentPolygonSelection(kRangeHighlightColor);
    if (sc.Redraw(false, true) < 0) kit.Doc.ShowStatus(QStringLiteral("描画中断"));
}

void TProcessP2L::AskAndConvert(TCommandKit& kit) {
    if (!ConfirmOnStrip(kConvertQuestion) ||
        !kit.Doc.Snapshots.Write(TSnapshotSlot::PolygonsToLines)) {
        BackToPicks(kit);
        return;
    }
    // The lines are one commit of the journal, so that the undo removes exactly them.
    Journal.Clear();
    kit.BeginCommit();
    const TCommandKit::TShapeCounts before = kit.Counts();
    kit.SC.ConvertSelectedPolygonsToLines();
    kit.RecordSince(before);
    kit.SC.DeleteSelectedPolygons();
    Changed(kit);
}

void TProcessP2L::Back(TCommandKit& kit) {
    const int step = kit.Step();
    if (step == 3) return;
    if (step == 0) {
        // The polygons come back from the snapshot, and only then do their lines go.
        if (kit.Doc.Snapshots.RestorePolygons(TSnapshotSlot::PolygonsToLines)) kit.TakeBack();
        Journal.Clear();
        Settled(kit);
        return;
    }
    BackInRange(kit);
    kit.Doc.Host.RedrawAll();
}
