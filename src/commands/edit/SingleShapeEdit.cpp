// What the single-shape editing commands share.
#include "commands/edit/SingleShapeEdit.h"

#include "engine/GeometryValues.h"

#include <utility>

namespace {

// Picks lines and arcs under a click, and swaps two picked lines for computed results and back.
// TakeFirstLine and TakeSecondLine leave references in PickedLine 2 and 3, copies in SavedLines 1
// and 2 and the click points in GX1 to GY2. ReplacePickedLines works from those slots and
// RestorePickedLines from what it leaves behind, so the calls must come in that order.
constexpr float kMinLength = 1e-6f;

void SwapEnds(TALine& line) {
    std::swap(line.X1, line.X2);
    std::swap(line.Y1, line.Y2);
}

} // namespace

QString NoShapeText() {
    return QStringLiteral("検索線なし！");
}
QString SameLineText() {
    return QStringLiteral("線１と同じ線です！");
}
QString CalcErrorText() {
    return QStringLiteral("計算エラー！");
}

void StartClick(TCommandKit& kit) {
    kit.Doc.ShowStatus(QString());
    kit.SC.ClearBuffers();
}

TALine* PickHighlightedLine(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    // The find travels through sc.CurrentLine, which the highlight and the return both read, so no
    // other pick may come between them.
    if (!sc.PickLine(click.X, click.Y) || !sc.CurrentLine) return nullptr;
    sc.ShowCurrentLineSelection(kHighlightColor);
    return sc.CurrentLine;
}

TAArc* PickHighlightedArc(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    if (!sc.PickArc(click.X, click.Y) || !sc.CurrentArc) return nullptr;
    sc.ShowCurrentArcSelection(kHighlightColor);
    return sc.CurrentArc;
}

TALine* PickSecondLine(TCommandKit& kit, const TClick& click, const TALine* first) {
    TALine* line = PickHighlightedLine(kit, click);
    if (!line) {
        kit.Doc.ShowStatus(NoShapeText());
        return nullptr;
    }
    if (line == first) {
        line->Flags |= kSelectedFlag; // the pick toggled it off: it stays picked
        kit.SC.ShowCurrentLineSelection(kHighlightColor);
        kit.Doc.ShowStatus(SameLineText());
        return nullptr;
    }
    return line;
}

void Unpick(TCommandKit& kit, TALine& line) {
    line.Flags &= static_cast<TByte>(~kSelectedFlag);
    kit.SC.RedrawLine(&line, line.COLOR);
}

bool HasLength(const TALine& line) {
    return Distance(line.X1, line.Y1, line.X2, line.Y2) >= kMinLength;
}

// The line comes by value, so only the copy is turned and the drawing's own line keeps its
// direction. Ends (0, 9) and (4, 3) become (4, 3) and (0, 9); equal Y values change nothing.
TALine OrderedByY(TALine line) {
    if (line.Y1 > line.Y2) SwapEnds(line);
    return line;
}

TALine OrderedByX(TALine line) {
    if (line.X1 > line.X2) SwapEnds(line);
    return line;
}

TALine AsPicked(TALine line) {
    return line;
}

bool TakeFirstLine(TCommandKit& kit, const TClick& click, TLineOrder order) {
    TCommandEngine& doc = kit.Doc;
    // A pick toggles the selection, so a line still selected from before would be switched off
    // instead of picked.
    kit.SC.DeselectAll();
    TALine* line = PickHighlightedLine(kit, click);
    if (!line) {
        doc.ShowStatus(NoShapeText());
        return false;
    }
    doc.Undo.PickedLine[2].Set(line);
    // Drops the reference an earlier change left here, so that it names nothing until the second
    // line is taken.
    doc.Undo.PickedLine[3].Clear();
    doc.Undo.SavedLines[1] = order(*line);
    const TFloatPoint w = kit.World(click);
    doc.GX1 = w.X;
    doc.GY1 = w.Y;
    kit.GoTo(1, true);
    return true;
}

TALine* TakeSecondLine(TCommandKit& kit, const TClick& click, TLineOrder order) {
    TCommandEngine& doc = kit.Doc;
    TUndoCopy& u = doc.Undo;
    TALine* line = PickSecondLine(kit, click, u.PickedLine[2].In(kit.SC.Lines));
    if (!line) return nullptr;
    u.PickedLine[3].Set(line);
    u.SavedLines[2] = order(*line);
    const TFloatPoint w = kit.World(click);
    doc.GX2 = w.X;
    doc.GY2 = w.Y;
    return line;
}

bool ReplacePickedLines(TCommandKit& kit, const TALine& first, const TALine* second) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    // Pointers to the picked lines must not be used after this; the attributes of the results come
    // from the slots, which stay untouched for RestorePickedLines.
    EraseAndRemove(sc, u.PickedLine[2]);
    EraseAndRemove(sc, u.PickedLine[3]);
    TALine* a = AddLineLike(sc, first, u.SavedLines[1], true);
    u.PickedLine[2].Set(a);
    if (!second) return a != nullptr;
    TALine* b = AddLineLike(sc, *second, u.SavedLines[2], true);
    u.PickedLine[3].Set(b);
    return a && b;
}

void RestorePickedLines(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    // Reference 2 belongs to slot 1 and reference 3 to slot 2. A reference that finds no line
    // leaves its slot's name as it was saved.
    for (int i : {2, 3}) {
        // A name given to a result since the change goes back with the line.
        if (const TALine* result = u.PickedLine[size_t(i)].In(sc.Lines))
            u.SavedLines[size_t(i - 1)].Name = result->Name;
        EraseAndRemove(sc, u.PickedLine[size_t(i)]);
    }
    // A second pass, because the new references overwrite the ones the removal above still needs.
    for (int i : {1, 2}) {
        const TALine& saved = u.SavedLines[size_t(i)];
        u.PickedLine[size_t(i + 1)].Set(AddLineLike(sc, saved, saved, true));
    }
}
