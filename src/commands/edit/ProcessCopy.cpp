// Copy and move.
#include "commands/edit/ProcessCopy.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "platform/UserQuestions.h"

namespace {

// The number of copies of a typed copy: 0 when cancelled, 1 for an answer that is no integer.
int AskCopyCount() {
    const std::optional<QString> answer = UserQuestions().InputBox(
        QStringLiteral("コピー個数"), QStringLiteral("コピーする個数を入力してください。"),
        QStringLiteral("1"));
    if (!answer) return 0;
    bool ok = false;
    const int n = answer->trimmed().toInt(&ok);
    return ok ? n : 1;
}

// Every shape of the drawing, of all six kinds.
template <class Canvas, class F> void ForEachShape(Canvas& sc, F&& f) {
    const auto each = [&f](const auto& list) {
        for (const auto& record : list)
            if (record) f(*record);
    };
    each(sc.Lines);
    each(sc.Arcs);
    each(sc.Texts);
    each(sc.Points);
    each(sc.Images);
    each(sc.Polygons);
}

} // namespace

// --- Copy ----------------------------------------------------------------------------------------

void TProcessCopy::RememberSources(const TScaleCanvas& sc) {
    sources_.clear();
    ForEachShape(sc, [this](const auto& record) {
        if (record.Flags & kSelectedFlag) sources_.insert(&record);
    });
}

void TProcessCopy::SelectSources(TScaleCanvas& sc) const {
    sc.DeselectAll();
    // A source that has left the drawing since is in no list and stays unselected.
    ForEachShape(sc, [this](auto& record) {
        if (sources_.contains(&record)) record.Flags |= kSelectedFlag;
    });
}

void TProcessCopy::FillBuffer(TCommandKit& kit) {
    RememberSources(kit.SC);
    kit.SC.CopySelectedToBuffer();
    ShowBuffer(kit);
}

void TProcessCopy::Place(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!TakeDestination(kit, click, p)) return;
    TScaleCanvas& sc = kit.SC;
    const TPlacementValues v = PlacementTo(kit, p, true);
    sc.UnhighlightSelected();
    sc.DeselectAll();
    Paste(kit, v);
    lastWithoutRepeat_ = false;
    if (kit.Tools.RenzokuButton.Down) {
        // One copy per click from the same base point; only the new copies are drawn.
        ++kit.Doc.CopyCount;
        sc.UnhighlightSelected();
        kit.Band();
        return;
    }
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
}

void TProcessCopy::Mirror(TCommandKit& kit, const TClick& click) {
    TALine axis;
    if (!TakeMirrorAxis(kit, click, axis)) return;
    TScaleCanvas& sc = kit.SC;
    CopyMirroredKinds(sc);
    sc.UnhighlightSelected();
    sc.DeselectAll();
    PasteMirrored(kit, axis, true);
    sc.ClearBuffers();
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
}

void TProcessCopy::Displace(TCommandKit& kit, float dx, float dy) {
    const int copies = AskCopyCount();
    const TPlacementValues v = TypedPlacement(kit, dx, dy);
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.CopySelectedToBuffer();
    Journal.Clear();
    if (copies >= 1) {
        sc.DeselectAll();
        kit.BeginCommit();
        const TCommandKit::TShapeCounts before = kit.Counts();
        for (int i = 1; i <= copies; ++i)
            sc.PasteBuffer(0, 0, 1, 1, 0, v.DX * float(i), v.DY * float(i));
        kit.RecordSince(before);
    }
    sc.UnhighlightSelected();
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
    kit.Doc.NumericMoveDone = true;
}

void TProcessCopy::Back(TCommandKit& kit) {
    kit.CancelMidSnap();
    if (BackInRange(kit)) return;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        kit.TakeBack();
        const bool placeAgain = !lastWithoutRepeat_ && !doc.NumericMoveDone;
        // The same work buffer waits for a destination again, taken from the same sources.
        if (placeAgain) SelectSources(kit.SC);
        doc.Host.RedrawAll();
        BackFromPlacement(kit, placeAgain);
        return;
    }
    if (kit.Step() != 4) return;
    kit.Band();
    doc.EnableRangeActions(true);
    doc.EnableTransformActions(true);
    if (doc.CopyCount < 2) {
        // The placements of a continuous run left their copies selected, or none once they are
        // taken back: the base point of step 3 copies the sources again.
        SelectSources(kit.SC);
        ShowSelection(kit);
        kit.GoTo(3, true);
        return;
    }
    doc.CopyCount = 1;
    ShowBuffer(kit);
    kit.TakeBack();
    WaitForDestination(kit);
}

// --- Move ----------------------------------------------------------------------------------------

void TProcessMove::FillBuffer(TCommandKit& kit) {
    placed_.clear();
    kit.SC.CopySelectedToBuffer();
    ShowBuffer(kit);
}

void TProcessMove::LiftShapes(TCommandKit& kit) {
    if (placed_.empty())
        kit.SC.DeleteSelected(); // the source shapes; the work buffer holds them
    else
        kit.TakeBack();
}

void TProcessMove::PutBack(TCommandKit& kit) {
    if (placed_.empty()) {
        kit.SC.PasteBuffer(0, 0, 1, 1, 0, 0, 0); // where they came from, selected
        return;
    }
    Paste(kit, placed_.back());
}

void TProcessMove::Place(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!TakeDestination(kit, click, p)) return;
    // A snapped destination keeps its own displacement.
    const TPlacementValues v = PlacementTo(kit, p, click.Button == mbLeft);
    LiftShapes(kit);
    Paste(kit, v);
    placed_.push_back(v);
    lastWithoutRepeat_ = false;
    kit.Doc.Host.RedrawAll();
    if (kit.Tools.RenzokuButton.Down) {
        ++kit.Doc.CopyCount;
        kit.Band();
        return;
    }
    PlacementDone(kit);
}

void TProcessMove::Mirror(TCommandKit& kit, const TClick& click) {
    TALine axis;
    if (!TakeMirrorAxis(kit, click, axis)) return;
    TScaleCanvas& sc = kit.SC;
    placed_.clear();
    CopyMirroredKinds(sc);
    sc.DeleteSelectedLines();
    sc.DeleteSelectedArcs();
    sc.DeleteSelectedTexts();
    sc.DeleteSelectedPoints();
    sc.DeleteSelectedPolygons();
    PasteMirrored(kit, axis, true);
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
}

void TProcessMove::Displace(TCommandKit& kit, float dx, float dy) {
    const TPlacementValues v = TypedPlacement(kit, dx, dy);
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.CopySelectedToBuffer();
    Journal.Clear();
    placed_.clear();
    sc.DeleteSelected();
    sc.DeselectAll();
    Base = {};
    Paste(kit, v);
    lastWithoutRepeat_ = true;
    PlacementDone(kit);
    kit.Doc.Host.RedrawAll();
    kit.Doc.NumericMoveDone = true;
}

void TProcessMove::Back(TCommandKit& kit) {
    if (BackInRange(kit)) return;
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        // The moved shapes go, the work buffer puts the sources back where they were, selected.
        kit.TakeBack();
        placed_.clear();
        PutBack(kit);
        doc.Host.RedrawAll();
        const bool again = !lastWithoutRepeat_ && !doc.NumericMoveDone;
        if (!again) kit.SC.ClearBuffers();
        BackFromPlacement(kit, again);
        return;
    }
    if (kit.Step() != 4) return;
    kit.Band();
    if (doc.CopyCount < 2) {
        ShowBuffer(kit);
        kit.GoTo(3, true);
        doc.CopyCount = 1;
        doc.EnableRangeActions(true);
        doc.EnableTransformActions(true);
        return;
    }
    // The last placement of a continuous move goes, and the shapes stand at the one before (or
    // where they came from): they never exist only in the work buffer.
    --doc.CopyCount;
    kit.TakeBack();
    placed_.pop_back();
    PutBack(kit);
    doc.Host.RedrawAll();
    WaitForDestination(kit);
}
