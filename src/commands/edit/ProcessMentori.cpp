// The chamfer command.
#include "commands/edit/ProcessMentori.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DirectionLock.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Trims.h"

namespace {

QString ChamferError() {
    return QStringLiteral("計算エラー！面取りの寸法を指定してください");
}

// A chamfer size must leave something of its cornered line: a size as long as the line would
// leave nothing the drawing can hold, a longer one would carry the end past the other end.
bool SizesFit(const TALine& a, const TALine& b, TFloatPoint pickA, TFloatPoint pickB, float sizeA,
              float sizeB) {
    TALine cornerA, cornerB;
    if (!CornerLines(a, b, cornerA, cornerB, pickA.X, pickA.Y, pickB.X, pickB.Y)) return false;
    return sizeA < Distance(cornerA.X1, cornerA.Y1, cornerA.X2, cornerA.Y2) &&
           sizeB < Distance(cornerB.X1, cornerB.Y1, cornerB.X2, cornerB.Y2);
}

} // namespace

void TProcessMentori::Click(TCommandKit& kit, const TClick& click) {
    StartClick(kit);
    if (click.Button != mbLeft) return;
    if (kit.Step() == 0)
        TakeFirstLine(kit, click, AsPicked);
    else
        PickSecond(kit, click);
}

void TProcessMentori::PickSecond(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = doc.Undo;
    TALine* line = TakeSecondLine(kit, click, AsPicked);
    if (!line) return;
    const bool sized = kit.Tools.SetLengthButton.Down;
    const float a = sized ? WorldOfPaper(kit.Tools.ChamferA, sc) : 0;
    const float b = sized ? WorldOfPaper(kit.Tools.ChamferB, sc) : 0;
    doc.ChamferA = a;
    doc.ChamferB = b;
    const TFloatPoint pickA{doc.GX1, doc.GY1}, pickB{doc.GX2, doc.GY2};
    TALine& resultA = u.SavedLines[3];
    TALine& resultB = u.SavedLines[4];
    const bool fillet = kit.Tools.RoundChamfer;
    bool made = false;
    if (fillet) {
        made = FilletLines(u.SavedLines[1], u.SavedLines[2], resultA, resultB, u.SavedArcs[2],
                           pickA.X, pickA.Y, pickB.X, pickB.Y, a);
    } else {
        made = SizesFit(u.SavedLines[1], u.SavedLines[2], pickA, pickB, a, b) &&
               ChamferLines(u.SavedLines[1], u.SavedLines[2], resultA, resultB, u.SavedLines[5],
                            pickA.X, pickA.Y, pickB.X, pickB.Y, a, b);
    }
    // A result the drawing would refuse would leave its picked line missing.
    if (!made || !HasLength(resultA) || !HasLength(resultB)) {
        doc.ShowStatus(fillet ? CalcErrorText() : ChamferError());
        Unpick(kit, *line);
        return;
    }
    bool allAdded = ReplacePickedLines(kit, resultA, &resultB);
    cornerPiece_ = TCornerPiece::None;
    if (fillet && a > 0) {
        TAArc* arc = AddArcLike(sc, u.SavedArcs[2], CurrentArcAttributes(sc), false);
        u.PickedArc[2].Set(arc);
        allAdded = allAdded && arc;
        if (arc) cornerPiece_ = TCornerPiece::Arc;
    } else if (!fillet && a > 0 && b > 0) {
        TALine* chamfer = AddLineLike(sc, u.SavedLines[5], CurrentLineAttributes(sc), false);
        u.PickedLine[4].Set(chamfer);
        allAdded = allAdded && chamfer;
        if (chamfer) cornerPiece_ = TCornerPiece::Line;
    }
    sc.DeselectAll();
    kit.GoTo(0, allAdded);
}

void TProcessMentori::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    if (StepBackBeforeChange(kit, [&] { kit.Doc.Host.RedrawAll(); })) return;
    // The corner piece goes first, so that erasing it leaves no gap in the lines put back.
    if (cornerPiece_ == TCornerPiece::Arc) EraseAndRemove(sc, u.PickedArc[2]);
    if (cornerPiece_ == TCornerPiece::Line) EraseAndRemove(sc, u.PickedLine[4]);
    RestorePickedLines(kit);
    cornerPiece_ = TCornerPiece::None;
    kit.GoTo(0, false);
}
