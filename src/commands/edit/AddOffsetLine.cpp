// The offset command.
#include "commands/edit/AddOffsetLine.h"

#include "commands/edit/SingleShapeEdit.h"
#include "document/DirectionLock.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Trims.h"

#include <cmath>

namespace {

QString LineOffsetError() {
    return QStringLiteral("指定しているオフセットが大きすぎるかな！");
}
QString ArcOffsetError() {
    return QStringLiteral("指定しているオフセットが基準円の半径より大きすぎるかな！");
}

// A point exactly on the base line's carrier has no side to offset to.
bool OnCarrier(const TALine& line, TFloatPoint p) {
    // Widened to double before subtracting, because the result is compared with exact zero. For a
    // base from (0,0) to (10,0), the point (3,2) gives 20 and has a side; (15,0) gives 0 although
    // it lies past the end. A base of zero length gives 0 for every point.
    const double cross = (double(line.X2) - line.X1) * (double(p.Y) - line.Y1) -
                         (double(line.Y2) - line.Y1) * (double(p.X) - line.X1);
    return cross == 0;
}

} // namespace

void TAddOffsetLine::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0)
        PickBase(kit, click);
    else
        OffsetTo(kit, click);
}

// Tries lines before arcs, so a line within reach hides an arc. The base goes into slot 1 as a
// reference and a copy; OffsetTo calculates from the copy and keeps slot 2 for the result.
void TAddOffsetLine::PickBase(TCommandKit& kit, const TClick& click) {
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    if (sc.PickVisibleLine(click.X, click.Y) && sc.CurrentLine) {
        u.LastChangeKind = ckLine;
        u.PickedLine[1].Set(sc.CurrentLine);
        u.SavedLines[1] = OrderedByY(*sc.CurrentLine);
    } else if (sc.PickVisibleArc(click.X, click.Y) && sc.CurrentArc) {
        u.LastChangeKind = ckArc;
        u.PickedArc[1].Set(sc.CurrentArc);
        u.SavedArcs[1] = *sc.CurrentArc;
    } else {
        kit.Doc.ShowStatus(NoShapeText());
        // With no kind set, a later Back at step 0 finds nothing to remove.
        u.LastChangeKind = ckNone;
        kit.GoTo(0);
        return;
    }
    sc.DeselectAll(); // the pick's selection is not kept for later range commands
    const TFloatPoint w = kit.World(click);
    kit.Doc.GX1 = w.X;
    kit.Doc.GY1 = w.Y;
    kit.AnchorBand({click.X, click.Y});
    kit.GoTo(1, true);
    kit.Band();
}

void TAddOffsetLine::OffsetTo(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    TScaleCanvas& sc = kit.SC;
    TUndoCopy& u = kit.Doc.Undo;
    kit.Doc.GX2 = p.X;
    kit.Doc.GY2 = p.Y;
    const bool fixed = kit.Tools.SetLengthButton.Down;
    const float fixedDistance = WorldOfPaper(kit.Tools.OffsetDistance, sc);
    bool added = false;
    if (u.LastChangeKind == ckLine) {
        const TALine& base = u.SavedLines[1];
        float fx = 0, fy = 0;
        // Without the fixed size the distance is that from the click to its foot: base Y = 0 and
        // click (3,2) give 2. With it, the click only chooses the side.
        PerpendicularFoot(base, fx, fy, p.X, p.Y);
        const float d = fixed ? fixedDistance : Distance(p.X, p.Y, fx, fy);
        TALine out;
        // Refused before the band is touched, so step 1 and the base stay ready for another click.
        if (OnCarrier(base, p) || !OffsetLine(base, out, p.X, p.Y, d)) {
            kit.Doc.ShowStatus(LineOffsetError());
            return;
        }
        kit.Band();
        TALine* line = AddLineLike(sc, out, CurrentLineAttributes(sc), false);
        u.PickedLine[2].Set(line);
        added = line != nullptr;
    } else if (u.LastChangeKind == ckArc) {
        const TAArc& base = u.SavedArcs[1];
        // With radius 10, a click 13 from the centre gives 3 and one 6 from it gives 4; OffsetArc
        // gets the click as well, to tell outside from inside.
        const float d =
            fixed ? fixedDistance : std::fabs(Distance(p.X, p.Y, base.X, base.Y) - base.R);
        TAArc out = base; // the angles stay
        if (!OffsetArc(base, out, p.X, p.Y, d)) {
            kit.Doc.ShowStatus(ArcOffsetError());
            return;
        }
        kit.Band();
        TAArc* arc = AddArcLike(sc, out, CurrentArcAttributes(sc), false);
        u.PickedArc[2].Set(arc);
        added = arc != nullptr;
    } else {
        kit.Band();
    }
    kit.GoTo(0, added);
}

// At step 0 only the result in slot 2 is removed; LastChangeKind and the saved base are left
// alone, so step 1 can offset the same base again.
void TAddOffsetLine::Back(TCommandKit& kit) {
    TUndoCopy& u = kit.Doc.Undo;
    if (kit.Step() != 0) {
        kit.Band();
        kit.GoTo(0, false);
        return;
    }
    if (u.LastChangeKind == ckLine)
        EraseAndRemove(kit.SC, u.PickedLine[2]);
    else if (u.LastChangeKind == ckArc)
        EraseAndRemove(kit.SC, u.PickedArc[2]);
    kit.GoTo(1, true);
    kit.Band();
}
