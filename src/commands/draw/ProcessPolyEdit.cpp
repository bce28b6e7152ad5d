// The vertex edit, split and join of polygons.
#include "commands/draw/ProcessPolyEdit.h"

#include "dialogs/OrAndCancelDlg.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/PolygonVertex.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"
#include "platform/ModalOwner.h"
#include "platform/UserQuestions.h"

#include <cmath>

namespace {

constexpr int kMarkColor = 15;
// A distance on the screen; PickVertex divides it by the view's factor, so the catch area looks
// equally large at every zoom.
constexpr double kVertexReach = 4; // pixels

void Warn(const QString& text) {
    UserQuestions().ShowMessage(QString(), text, TMessageKind::Warning);
}

QString NotFound() {
    return QStringLiteral("検索できませんでした。");
}

void MarkVertices(TScaleCanvas& sc, const TAPolygon& polygon) {
    const int layer = sc.Layers().CurrentLayer;
    for (const PolyPoint& p : polygon.Vertices)
        sc.AddMarkerAndDraw(kMarkColor, layer, p.x, p.y, 1, 1);
}

// The second point of a segment from `from`: the click's point under the next-vertex rule.
bool ConstrainedPoint(TCommandKit& kit, const TClick& click, TFloatPoint from, TFloatPoint& p) {
    TFloatPoint q;
    // On failure p is not written, so callers must give up the click instead of reading it.
    if (!kit.PointFrom(click, from, q)) return false;
    p = NextPolygonVertex(kit.Tools, kit.SC, from, q);
    return true;
}

// The first point of a segment: the band anchored on it, (GX1, GY1) and (GX2, GY2) on it; a fixed
// length shows its preview at once.
void AnchorSegment(TCommandKit& kit, const TClick& click, TFloatPoint p, int step) {
    TCommandEngine& doc = kit.Doc;
    // Both ends start on the same point, so the band has no length yet. GX1, GY1 stay there as the
    // fixed end from which MoveVertex and Cut constrain the second click.
    doc.GX1 = doc.GX2 = p.X;
    doc.GY1 = doc.GY2 = p.Y;
    doc.UpdateBandPoints();
    doc.BandCursor = {click.X, click.Y};
    kit.GoTo(step, true);
    if (kit.Tools.SetLengthButton.Down) kit.Band();
}

// `shape`'s outline with the attributes of `like`, selected, the part-picture bit clear.
TAPolygon WithAttributesOf(const TAPolygon& like, const TAPolygon& shape) {
    // Starts from a full copy and replaces only the geometry, so every attribute not named below
    // is carried over. Vertices and CurrentVertex come from the same shape because an index from
    // the other outline might not fit.
    TAPolygon result = like;
    result.Vertices = shape.Vertices;
    result.CurrentVertex = shape.CurrentVertex;
    result.PartFlags = 0;
    result.Flags = static_cast<TByte>(like.Flags | kSelectedFlag);
    return result;
}

} // namespace

// --- Vertex edit (mode 84) ------------------------------------------------------------------

void TProcessPolyEdit::PickPolygon(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.ClearMarkers();
    sc.Modified = true;
    if (!sc.FindPolygonAt(click.X, click.Y) || !sc.FoundPolygon) {
        kit.Doc.ShowStatus(NotFound());
        return;
    }
    TAPolygon& polygon = *sc.FoundPolygon;
    TUndoCopy& undo = kit.Doc.Undo;
    // The whole polygon is saved at the pick, before a vertex can move; Back relies on this copy
    // after the move. A miss returns earlier and keeps the previous copy.
    undo.SavedPolygon = polygon;
    undo.PickedPolygon[1].Set(&polygon);
    undo.LastChangeKind = ckPolygon;
    sc.DeselectAll();
    MarkVertices(sc, polygon);
    kit.GoTo(1, true);
}

void TProcessPolyEdit::PickVertex(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    // The polygon is looked up again at each click instead of keeping a pointer between clicks;
    // null ends the pick without a change.
    TAPolygon* polygon = doc.Undo.PickedPolygon[1].In(sc.Polygons);
    TFloatPoint q;
    if (!polygon || !kit.Point(click, q)) return;
    doc.PointCount = 0;
    // Turns pixels into drawing units: with a factor of 2 the reach is 2 units, with 0.5 it is 8.
    // The absolute value keeps the reach positive for a negative factor.
    const double reach = std::fabs(kVertexReach / sc.View().Fact);
    // The first vertex in list order within reach wins, not the nearest: if vertices 3 and 7 both
    // qualify, 3 is taken. A vertex exactly at the reach is passed over. Without a match the step
    // stays 1 and the user can click again.
    for (int i = 0; i < polygon->Count(); ++i) {
        const PolyPoint& v = polygon->Vertex(i);
        if (DistanceD(q.X, q.Y, v.x, v.y) >= reach) continue;
        // In this command PointCount holds the zero-based index of the picked vertex, which
        // MoveVertex reads at the next click.
        doc.PointCount = i;
        sc.AddMarkerAndDraw(kMarkColor, sc.Layers().CurrentLayer, v.x, v.y, 1, 1);
        AnchorSegment(kit, click, {v.x, v.y}, 2);
        return;
    }
}

void TProcessPolyEdit::MoveVertex(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TFloatPoint p;
    // The constraint starts from the vertex's old position, which AnchorSegment put into GX1, GY1.
    // A failed point leaves the command at step 2 with the band still active.
    if (!ConstrainedPoint(kit, click, {doc.GX1, doc.GY1}, p)) return;
    kit.Band();
    TAPolygon* polygon = doc.Undo.PickedPolygon[1].In(sc.Polygons);
    // The index was stored at an earlier click, so it is checked against the present vertex count
    // before it is used.
    if (polygon && doc.PointCount < polygon->Count()) {
        PolyPoint& v = polygon->Vertex(doc.PointCount);
        v.x = p.X;
        v.y = p.Y;
        sc.Modified = true;
    }
    sc.ClearMarkers();
    kit.GoTo(0, polygon != nullptr);
    doc.Host.RedrawAll();
}

void TProcessPolyEdit::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    switch (kit.Step()) {
    case 0:
        PickPolygon(kit, click);
        break;
    case 1:
        PickVertex(kit, click);
        break;
    default:
        MoveVertex(kit, click);
        break;
    }
}

void TProcessPolyEdit::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    // Before the third click no vertex has moved, so cancelling only removes the band and the
    // markers. Step 0 is also where a finished move ends, and there the saved polygon has to be
    // put back.
    if (kit.Step() != 0) {
        kit.Band();
        sc.ClearMarkers();
        kit.GoTo(0, false);
        doc.Host.RedrawAll();
        return;
    }
    // After a move: the polygon as it was, and its vertex to pick again.
    TAPolygon* polygon = doc.Undo.PickedPolygon[1].In(sc.Polygons);
    if (!polygon) {
        kit.GoTo(0, false);
        return;
    }
    *polygon = doc.Undo.SavedPolygon;
    sc.Modified = true;
    sc.ClearMarkers();
    // Returns to step 1 and not to 0: the picked reference and the saved copy still belong to this
    // polygon, so another vertex can be chosen without picking it again.
    kit.GoTo(1, true);
    doc.Host.RedrawAll();
    // The markers were cleared above and are made anew from the restored vertices, once the redraw
    // is done.
    MarkVertices(sc, *polygon);
}

// --- What the split and the join share --------------------------------------------------------

bool TPolygonReplacement::PickFirst(TCommandKit& kit, const TClick& click, const QString& missing) {
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    sc.DeselectAll();
    sc.Modified = true;
    // Cleared before the search, so that a miss cannot leave the polygon of an earlier operation
    // as the first pick.
    first_.Clear();
    if (!sc.PickPolygon(click.X, click.Y) || !sc.CurrentPolygon) {
        kit.Doc.ShowStatus(missing);
        return false;
    }
    first_.Set(sc.CurrentPolygon);
    sc.HighlightSelected(pmCopy, 1, kMarkColor);
    return true;
}

bool TPolygonReplacement::Replace(TCommandKit& kit, const std::vector<TAPolygon*>& picked,
                                  const std::vector<TAPolygon>& results) {
    TScaleCanvas& sc = kit.SC;
    sc.ClearBuffers();
    // This copy is what Restore pastes back, so the picked polygons must still be selected when
    // Replace is called, and the buffer must not be cleared between the result and the back-step.
    sc.CopySelectedPolygonsToBuffer(); // the picked polygons, before the results join them
    made_.clear();
    for (const TAPolygon& result : results) {
        // Results take their attributes from the first picked polygon, so a join looks like the
        // polygon clicked first. A nonzero return means that nothing was added and ends the loop;
        // after a success the new polygon is the last in the list.
        if (sc.AddPolygonCopy(WithAttributesOf(*picked.front(), result)) != 0) break;
        made_.emplace_back().Set(sc.Polygons[sc.Polygons.Count() - 1]);
    }
    // If the second of two results is refused, made_ holds one entry against two results: that one
    // is deleted again and the buffer emptied, which leaves the drawing with its original
    // polygons.
    if (made_.size() != results.size()) { // the picked polygons stay rather than be lost
        for (TShapeRef<TAPolygon>& made : made_)
            sc.DeletePolygon(made.In(sc.Polygons));
        made_.clear();
        sc.ClearBuffers();
        return false;
    }
    // The originals go only after every result is in the drawing, so a failure above never loses
    // them.
    for (TAPolygon* polygon : picked)
        sc.DeletePolygon(polygon);
    first_.Clear();
    return true;
}

void TPolygonReplacement::Restore(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    // The results are removed before the originals are pasted, so both do not remain together. A
    // result that is no longer in the list is skipped.
    for (TShapeRef<TAPolygon>& made : made_)
        if (TAPolygon* polygon = made.In(sc.Polygons)) sc.DeletePolygon(polygon);
    made_.clear();
    sc.DeselectAll();
    sc.PastePolygonBuffer(0, 0, 0, 0, 0, 1, 1);
    sc.ClearBuffers();
    sc.UnhighlightSelected();
    kit.GoTo(0, false);
    kit.Doc.Host.RedrawAll();
}

void TPolygonReplacement::Back(TCommandKit& kit) {
    // Step 0 means that an operation has ended, so its result is taken back; at the later steps
    // the derived command undoes its own picking.
    if (kit.Step() == 0)
        Restore(kit);
    else
        BackWhilePicking(kit);
}

// --- Split (mode 86) ------------------------------------------------------------------------

void TProcessPolyCut::Cut(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TFloatPoint p;
    if (!ConstrainedPoint(kit, click, {doc.GX1, doc.GY1}, p)) return;
    doc.GX2 = p.X;
    doc.GY2 = p.Y;
    kit.Band();
    TAPolygon* polygon = first_.In(sc.Polygons);
    bool done = false;
    if (polygon) {
        const TALine segment = MakeLine(doc.GX1, doc.GY1, doc.GX2, doc.GY2);
        std::vector<TAPolygon> parts(2);
        // A return of 2 means that both parts are filled. Anything else leads to the second
        // attempt below, which keeps the polygon in one piece.
        if (SplitPolygonByLine(*polygon, segment, parts[0], parts[1]) == 2) {
            done = true;
        } else {
            // Cut down to one fresh entry, because Replace adds every entry of the list and a
            // leftover second part would become a polygon of its own.
            parts.assign(1, TAPolygon());
            done = InsertLineCrossings(*polygon, segment, parts[0]) == 1;
        }
        // Replace runs only when one of the two attempts succeeded, and its own result then
        // decides whether the cut counts as done.
        done = done && Replace(kit, {polygon}, parts);
    }
    if (!done) Warn(QStringLiteral("分割できませんでした"));
    kit.GoTo(0, done);
    doc.Host.RedrawAll();
}

void TProcessPolyCut::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    switch (kit.Step()) {
    case 0:
        if (PickFirst(kit, click, NotFound())) kit.GoTo(1, true);
        break;
    case 1: {
        TFloatPoint q;
        if (kit.Point(click, q)) AnchorSegment(kit, click, q, 2);
        break;
    }
    default:
        Cut(kit, click);
        break;
    }
}

void TProcessPolyCut::BackWhilePicking(TCommandKit& kit) {
    // From step 2 only the start of the cutting line is given up; first_ stays, so the line can
    // begin elsewhere. From step 1 the polygon itself is released.
    if (kit.Step() == 2) {
        kit.Band();
        kit.GoTo(1, true);
        return;
    }
    kit.SC.DeselectAll();
    first_.Clear();
    kit.GoTo(0, false);
    kit.Doc.Host.RedrawAll();
}

// --- Join (mode 85) -------------------------------------------------------------------------

namespace {

QString NoPolygon() {
    return QStringLiteral("ﾎﾟﾘｺﾞﾝを検索できませんでした。");
}

} // namespace

void TProcessPolyJoin::PickSecond(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TAPolygon* first = first_.In(sc.Polygons);
    // The first polygon may have left the list since its pick; the command then starts over
    // instead of working on a dead pointer.
    if (!first) {
        kit.GoTo(0, false);
        return;
    }
    // A miss keeps step 1 and the first pick, so only the second polygon has to be clicked again.
    if (!sc.PickPolygon(click.X, click.Y) || !sc.CurrentPolygon) {
        kit.Doc.ShowStatus(NoPolygon());
        return;
    }
    TAPolygon* second = sc.CurrentPolygon;
    if (second == first) { // the pick took its selection off: put it back and wait
        sc.PickPolygon(click.X, click.Y);
        kit.Doc.ShowStatus(QStringLiteral("同じﾎﾟﾘｺﾞﾝは結合できません。"));
        return;
    }
    sc.HighlightSelected(pmCopy, 1, kMarkColor);
    // Set before the question opens, since BackWhilePicking takes step 2 to mean that it is open.
    kit.GoTo(2, true);
    Join(kit, *first, *second);
}

void TProcessPolyJoin::Join(TCommandKit& kit, TAPolygon& first, TAPolygon& second) {
    int answer = TOrAndCancelDlg::kCancel;
    {
        TOrAndCancelDlg question(ModalOwner());
        answer = question.ShowModal();
    }
    // Any answer other than the two operations counts as a cancel; no polygon has been changed up
    // to here.
    if (answer != TOrAndCancelDlg::kOr && answer != TOrAndCancelDlg::kAnd) {
        kit.GoTo(0, false);
        Warn(QStringLiteral("処理を中止しました。"));
        kit.Doc.Host.RedrawAll();
        return;
    }
    std::vector<TAPolygon> joined(1);
    int pieces = 0;
    // Two squares that lie apart have a union of two pieces and are refused; overlapping ones give
    // a single outline and go on to Replace. The test for at least 3 also turns away an empty
    // intersection.
    const int count = answer == TOrAndCancelDlg::kOr
                          ? PolygonUnion(first, second, joined[0], &pieces)
                          : PolygonIntersection(first, second, joined[0], &pieces);
    // One outline only: a second island or a hole would be lost with the picked polygons.
    const bool done = count >= 3 && pieces == 1 && Replace(kit, {&first, &second}, joined);
    if (!done) Warn(QStringLiteral("結合できませんでした"));
    kit.GoTo(0, done);
    kit.Doc.Host.RedrawAll();
}

void TProcessPolyJoin::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0) {
        if (PickFirst(kit, click, NoPolygon())) kit.GoTo(1, true);
    } else {
        PickSecond(kit, click);
    }
}

void TProcessPolyJoin::BackWhilePicking(TCommandKit& kit) {
    if (kit.Step() == 2) { // only while the question is open
        kit.GoTo(0, true);
        kit.Doc.Host.RedrawAll();
        kit.Doc.ShowStatus(QStringLiteral("処理を中止しました。"));
        return;
    }
    kit.SC.DeselectAll();
    first_.Clear();
    kit.Doc.Host.RedrawAll();
    kit.GoTo(0, false);
}
