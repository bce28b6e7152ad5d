// Area, perimeter and text sum: the measuring commands of the document window.
#include "commands/edit/MeasureCommands.h"

#include "commands/draw/TextAnchors.h"
#include "document/ClickPoints.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Clipboard.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kMarkerColor = 15;
constexpr int kEraseColor = 0;
constexpr int kHighlightColor = 15;
// So small that a click in practice has to snap onto the first vertex to close the ring; a free
// click beside it adds another vertex.
constexpr float kCloseDistance = 1e-6f;

// --- Area and perimeter ---------------------------------------------------------------------

// The angle and length locks of the frame applied to the next vertex after `from`.
TFloatPoint Constrained(const TCommandKit& kit, TFloatPoint from, TFloatPoint p) {
    if (p.X == from.X && p.Y == from.Y) return p; // no direction to go in
    TFloatPoint to;
    LockedEnd(kit.AngleLock(), from.X, from.Y, p.X, p.Y, to.X, to.Y);
    return to;
}

// True when the marker was added. The callers use this only to enable Esc: the vertex itself goes
// into Points whatever the result.
bool AddVertexMarker(TCommandEngine& doc, TFloatPoint p) {
    return doc.SC.AddMarkerAndDraw(kMarkerColor, doc.SC.Layers().CurrentLayer, p.X, p.Y, 1, 0) == 0;
}

// The value, its unit and the question; the clipboard gets the number alone on Yes.
void FinishMeasure(TCommandKit& kit, bool area) {
    TCommandEngine& doc = kit.Doc;
    kit.Band();
    // Step 2 is entered before the question is asked, so a Yes simply stays there, where the next
    // click writes the clipboard text into the drawing. Any other answer goes on to step 0.
    kit.GoTo(2);
    // The clamp keeps both the marker loop and the ring functions inside Points. A count of 0 is
    // allowed and measures 0.
    const int count = std::clamp(doc.PointCount, 0, kScratchCapacity);
    for (int i = 0; i < count; ++i)
        doc.SC.RedrawMarker(i, kEraseColor);
    const TMeasureStyle style = MeasureStyleOf(doc.SC);
    const bool metres = area ? style.AreaInSquareMetres : style.LengthInMetres;
    // World units are millimetres, so areas scale by 1e-6 and lengths by 0.001. A ring of 2000 by
    // 3000 gives 6000000 mm2 or 6 m2, and a perimeter of 10000 mm or 10 m.
    const double value =
        (area ? RingArea(doc.Points.data(), count) : RingLength(doc.Points.data(), count)) *
        (!metres ? 1
         : area  ? 1e-6
                 : 0.001);
    const QString unit = area ? (metres ? QStringLiteral("ｍ2") : QStringLiteral("mm2"))
                              : (metres ? QStringLiteral("ｍ") : QStringLiteral("mm"));
    // One string serves both the question and the clipboard, so the copied number has exactly the
    // decimals shown. The thousands comma of the style is not applied here, unlike in WriteSum.
    const std::string s = FloatToStrF(value, ffFixed, 15, style.Decimals);
    const QString text = (area ? QStringLiteral("面積は、") : QStringLiteral("周長は、")) +
                         QString::fromStdString(s) + QStringLiteral(" ") + unit +
                         QStringLiteral(" です。\nクリップボードにコピーしますか？");
    if (UserQuestions().AskYesNo(QStringLiteral("確認"), text, TMessageKind::Confirmation) ==
        mrYes) {
        SetClipboardText(s);
    } else {
        kit.GoTo(0);
    }
    kit.EnableQuit(false);
    // The vertices are given up only after the value has been formed from them. With the count at
    // 0, a following Back has no vertex to remove and returns to step 0.
    doc.PointCount = 0;
    doc.SC.ClearMarkers();
}

// --- Text sum ---------------------------------------------------------------------------------

int Truncated(float v) {
    // Cuts toward zero rather than rounding: 12.9 becomes 12 and -0.5 becomes 0.
    return static_cast<int>(v);
}

// The texts wholly inside the range (GX1, GY1)-(GX2, GY2) become the selection, highlighted.
void SelectRangeTexts(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    // The corners may have been clicked in any order; clicks at X 50 and then X 20 still give the
    // range 20 to 50.
    const float x1 = std::min(doc.GX1, doc.GX2), x2 = std::max(doc.GX1, doc.GX2);
    const float y1 = std::min(doc.GY1, doc.GY2), y2 = std::max(doc.GY1, doc.GY2);
    float px1 = x1, py1 = y1, px2 = x2, py2 = y2;
    sc.View().WorldToScreen(px1, py1);
    sc.View().WorldToScreen(px2, py2);
    // The old selection has to go first, since the sum is later taken over whatever is selected.
    sc.DeselectAll();
    // The pixel of the world minimum first, as the rectangle selections take their corners.
    sc.SelectTextsInRect(Truncated(px1), Truncated(py1), Truncated(px2), Truncated(py2));
    doc.EnableRangeActions(true);
    sc.ClearBuffers();
    sc.HighlightSelectedTexts(kHighlightColor);
    doc.EnableTransformActions(true);
}

// The text's content becomes s; its box is measured again for s with the text's own sizes, at
// the point of the old box the frame's base position names.
void WriteIntoText(TScaleCanvas& sc, TAText& t, const std::string& s, int anchor) {
    // The anchor is read from the old corners, so this must come before they are overwritten
    // below. The new box then grows or shrinks about that point: a longer number anchored at its
    // left end extends to the right.
    const TFloatPoint at = AnchorPointOf(sc, t, anchor);
    const float width = sc.MeasureTextWidth(s, t.WIDTH, t.HEIGHT, t.DISTANCE, t.Angle);
    const TTextCorners box = sc.ComputeTextBox(anchor, at.X, at.Y, width, t.HEIGHT, t.Angle);
    t.X1 = box[0].X, t.Y1 = box[0].Y;
    t.X2 = box[1].X, t.Y2 = box[1].Y;
    t.X3 = box[2].X, t.Y3 = box[2].Y;
    t.X4 = box[3].X, t.Y4 = box[3].Y;
    t.TEXT = s;
    sc.Modified = true;
}

// Left click at step 3. The sum and the unhighlighting both work on the selection, so DeselectAll
// comes after them.
void CopySum(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = doc.SC;
    doc.Undo.LastChangeKind = 0;
    sc.ClearBuffers();
    sc.UnhighlightSelectedTexts();
    // FloatToStr is used without the document's decimals or comma setting, so the clipboard can
    // hold more digits than WriteSum would write for the same selection.
    const std::string s = FloatToStr(static_cast<double>(sc.SumSelectedTexts()));
    SetClipboardText(s);
    doc.ShowStatus(QStringLiteral("数値 ") + Cp932ToQString(s) +
                   QStringLiteral(" をクリップボードにコピーしました。"));
    sc.DeselectAll();
    kit.GoTo(0, false);
    kit.Band();
    doc.EnableTransformActions(false);
}

void WriteSum(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = doc.SC;
    // A click that hits no text leaves the step and the selection as they are, and the user can
    // try another text.
    if (!sc.FindTextAt(click.X, click.Y) || !sc.FoundText) return;
    TAText& text = *sc.FoundText;
    doc.Undo.PickedText.Set(&text);
    // This copy must be taken before WriteIntoText. It is needed twice: below, to wipe the old
    // text from the screen, and in UndoWrittenSum, to restore the fields.
    doc.Undo.SavedText = text;
    const TMeasureStyle style = MeasureStyleOf(sc);
    // Summed before the target is rewritten, so a target that is itself selected counts with its
    // old number.
    const double sum = static_cast<double>(sc.SumSelectedTexts());
    // With two decimals, 1234.5 becomes 1,234.50 when the comma is set and 1234.50 otherwise.
    const std::string s =
        FloatToStrF(sum, style.ThousandsComma ? ffNumber : ffFixed, 15, style.Decimals);
    WriteIntoText(sc, text, s, kit.Tools.BasePos);
    doc.ShowStatus(QStringLiteral("数値 ") + Cp932ToQString(s) +
                   QStringLiteral(" でデータを変更しました。"));
    doc.SetEscEnabled(true);
    // Click cleared this mark on entry; setting it here is what lets Back at step 0 undo the
    // written sum.
    doc.Undo.LastChangeKind = ckText;
    sc.UnhighlightSelectedTexts();
    // The old text is wiped through the saved copy, because the live one already has the new
    // content and box.
    sc.RedrawText(&doc.Undo.SavedText, kEraseColor);
    sc.RedrawText(&text, text.COLOR);
    kit.GoTo(0);
    sc.DeselectAll();
    kit.Band();
    doc.EnableTransformActions(false);
}

// The text the last sum was written into gets its old fields back, when it is still in the
// drawing (another command may have deleted it since).
void UndoWrittenSum(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    TAText* written = doc.Undo.PickedText.In(sc.Texts);
    if (doc.Undo.LastChangeKind != ckText || !written) return;
    TAText& text = *written;
    // Wiped while the text still holds the sum and its box; once the fields are restored, that
    // shape is no longer known.
    sc.RedrawText(&text, kEraseColor);
    const TByte flags = text.Flags; // the selection stays as it is now
    text = doc.Undo.SavedText;
    text.Flags = flags;
    sc.Modified = true;
    sc.RedrawText(&text, text.COLOR);
}

} // namespace

// Reads the settings afresh at each call. A switch is on only at the value 1, and the decimals are
// forced into 0 to 15, so -1 gives 0 and 20 gives 15.
TMeasureStyle MeasureStyleOf(const TScaleCanvas& sc) {
    const auto& ints = sc.DocumentSettings().DimensionSettings.Ints;
    TMeasureStyle style;
    style.ThousandsComma = ints[kDimComma] == 1;
    style.LengthInMetres = ints[kDimLengthUnit] == 1;
    style.Decimals = std::clamp(ints[kDimDecimals], 0, 15);
    style.AreaInSquareMetres = ints[kDimAreaUnit] == 1;
    return style;
}

// Adds the cross products of neighbouring vertices, which make twice the signed area; fabs makes
// the clicking direction irrelevant. For (0,0), (4,0), (4,3), (0,3) the terms are 0, 12, 12, 0,
// giving 24 / 2 = 12. In a ring that crosses itself, parts running in opposite directions cancel.
double RingArea(const TFloatPoint* points, int count) {
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const TFloatPoint& a = points[i];
        // The modulo joins the last vertex to the first, so the closing point must not be stored a
        // second time. With count 0 the loop never reaches it.
        const TFloatPoint& b = points[(i + 1) % count];
        twice += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return std::fabs(twice) / 2;
}

// The closing edge is included: a 4 by 3 rectangle gives 14, and two points give twice their
// distance.
double RingLength(const TFloatPoint* points, int count) {
    double length = 0;
    for (int i = 0; i < count; ++i) {
        const TFloatPoint& a = points[i];
        const TFloatPoint& b = points[(i + 1) % count];
        length += std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
    }
    return length;
}

void TGetArea::FirstVertex(TCommandKit& kit, const TClick& click, TFloatPoint p) {
    TCommandEngine& doc = kit.Doc;
    doc.BandCursor = {click.X, click.Y};
    kit.EnableQuit(true);
    doc.SC.ClearMarkers();
    // GX1 and GY1 hold the point the next edge starts from, while Points[0] stays the target that
    // closes the ring.
    doc.GX1 = p.X;
    doc.GY1 = p.Y;
    doc.Points[0] = p;
    const bool marked = AddVertexMarker(doc, p);
    doc.PointCount = 1;
    doc.SC.DeselectAll();
    kit.GoTo(1);
    if (marked) doc.SetEscEnabled(true);
}

void TGetArea::NextVertex(TCommandKit& kit, TFloatPoint p) {
    TCommandEngine& doc = kit.Doc;
    kit.EnableQuit(true);
    // The locks come before the closing test, so with a lock on, the locked end and not the click
    // itself has to meet the first vertex.
    p = Constrained(kit, {doc.GX1, doc.GY1}, p);
    // The closing click is not stored as a vertex. The test stands before the capacity check, so a
    // full ring can still be closed.
    if (std::hypot(p.X - doc.Points[0].X, p.Y - doc.Points[0].Y) <= kCloseDistance) {
        Finish(kit);
        return;
    }
    if (doc.PointCount >= kScratchCapacity) {
        UserQuestions().ShowMessage(QString(), QStringLiteral("Count Over!"),
                                    TMessageKind::Information);
        return;
    }
    doc.Points[static_cast<size_t>(doc.PointCount)] = p;
    kit.Band();
    if (AddVertexMarker(doc, p)) doc.SetEscEnabled(true);
    kit.ChainFrom(p, 1);
}

void TGetArea::Click(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    switch (kit.Step()) {
    case 0:
        if (kit.Point(click, p)) FirstVertex(kit, click, p);
        break;
    case 1:
        if (kit.PointFrom(click, {kit.Doc.GX1, kit.Doc.GY1}, p)) NextVertex(kit, p);
        break;
    case 2: // the value as a text at the click
        if (click.Button != mbLeft && click.Button != mbRight) return;
        // The clipboard is read at the click, so a text copied in the meantime is written instead
        // of the measure. Staying at step 2 allows several placings.
        EditPasteTextClick(kit.Doc, click);
        kit.GoTo(2);
        break;
    default:
        break;
    }
}

void TGetArea::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() <= 1 && doc.PointCount > 0) {
        // Decremented first, the count is the index of the last vertex's marker: of 3 vertices,
        // marker 2 is wiped and then deleted.
        --doc.PointCount;
        doc.SC.RedrawMarker(doc.PointCount, kEraseColor);
        doc.SC.DeleteMarker(doc.PointCount);
        kit.GoTo(1);
        kit.Band();
        doc.SetEscEnabled(true);
        return;
    }
    doc.SC.ClearMarkers();
    kit.Band();
    kit.GoTo(0);
    doc.PointCount = 0;
    doc.SetEscEnabled(false);
}

void TGetArea::Finish(TCommandKit& kit) {
    FinishMeasure(kit, !perimeter_);
}

void TGetSumText::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TCommandEngine& doc = kit.Doc;
    doc.NumericMoveDone = false;
    // Any left or right click ends the chance to undo an earlier written sum; only WriteSum sets
    // the mark again.
    doc.Undo.LastChangeKind = 0;
    const TFloatPoint w = kit.World(click);
    switch (kit.Step()) {
    case 0:
        doc.BandCursor = {click.X, click.Y};
        doc.GX1 = w.X;
        doc.GY1 = w.Y;
        kit.GoTo(1, true);
        if (click.Button == mbLeft) doc.EnableRangeActions(false);
        break;
    case 1:
        kit.Band();
        doc.GX2 = w.X;
        doc.GY2 = w.Y;
        doc.UpdateBandPoints();
        SelectRangeTexts(doc);
        // A left click stops at step 2, where single texts can still be picked; a right click goes
        // straight to step 3.
        kit.GoTo(click.Button == mbRight ? 3 : 2, true);
        break;
    case 2:
        if (doc.SC.PickText(click.X, click.Y) && doc.SC.CurrentText)
            doc.SC.ShowCurrentTextSelection(kHighlightColor);
        break;
    case 3:
        if (click.Button == mbLeft)
            CopySum(kit);
        else
            WriteSum(kit, click);
        break;
    default:
        break;
    }
}

void TGetSumText::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    switch (kit.Step()) {
    case 0:
        // The undo tests LastChangeKind, so it must run before the mark is cleared. Clearing it
        // makes a second Back restore nothing.
        UndoWrittenSum(doc);
        doc.Undo.LastChangeKind = 0;
        kit.GoTo(0, false);
        kit.Band();
        break;
    case 1:
        kit.Band();
        kit.GoTo(0, false);
        break;
    case 2:
        doc.Host.RedrawAll();
        kit.GoTo(0, false);
        doc.EnableRangeActions(false);
        doc.EnableTransformActions(false);
        break;
    case 3:
        doc.SC.ClearBuffers();
        kit.Band();
        kit.GoTo(2, true);
        doc.EnableRangeActions(true);
        doc.EnableTransformActions(true);
        break;
    default:
        break;
    }
}

void EditPasteTextClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    float x = 0, y = 0;
    // When no point is found the click ends here, before the clipboard is looked at and without a
    // message.
    if (!PointOfClick(doc, click, x, y)) return;
    const std::optional<std::string> text = ClipboardText();
    if (!text) {
        UserQuestions().ShowMessage(QString(),
                                    QStringLiteral("The clipboard does not contain text."),
                                    TMessageKind::Information);
        return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= lets an empty text still give one line. "A\r\nB\n" splits into "A", "B" and an empty
    // piece, which the loop below removes; blank lines in the middle stay and keep their spacing.
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    // One and a half character heights from one line's base to the next.
    doc.SC.PasteTextLines(&lines, x, y, doc.SC.TextStyle().FontHeight * 1.5f);
}
