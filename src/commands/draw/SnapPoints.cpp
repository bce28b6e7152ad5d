// Right-button snapping for the drawing commands on the canvas's finders.
#include "commands/draw/SnapPoints.h"

#include "document/DocumentCommands.h"
#include "document/DocumentFrame.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"

namespace {

// The kind a click snaps by: the one-shot kind first, then the modifiers.
int SnapKindOf(const TClick& click) {
    const int kind = ToolState().SnapKind;
    if (kind == skMidPoint || (click.Shift & ssAlt)) return skMidPoint;
    if (kind == skCircleDivision || (click.Shift & ssCtrl)) return skCircleDivision;
    if (kind == skOnLine || (click.Shift & ssShift)) return skOnLine;
    return skIntersection;
}

void ShowStatus(const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetStatusText(0, text);
}

// Runs one search and puts the one-shot kind back, whatever the search found. A search that
// finds nothing says so on the status line (the general search with two marks).
template <class OnLine>
bool Snap(TCommandEngine& doc, const TClick& click, float& x, float& y, OnLine&& onLine) {
    TScaleCanvas& sc = doc.SC;
    bool found = false;
    const int kind = SnapKindOf(click);
    switch (kind) {
    case skMidPoint:
        found = sc.FindMidPoint(click.X, click.Y, x, y);
        break;
    case skCircleDivision:
        found = sc.FindCircleDivisionPoint(click.X, click.Y, x, y, ToolState().DivisionAngle);
        break;
    case skOnLine:
        found = onLine(sc);
        break;
    default:
        found = sc.FindSearchPoint(click.X, click.Y, x, y);
        break;
    }
    ToolState().SetSnapKind(skIntersection);
    if (!found)
        ShowStatus(kind == skIntersection ? QStringLiteral("検索点なし！！")
                                          : QStringLiteral("検索点なし！"));
    return found;
}

} // namespace

bool GetSnapPoint(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    return Snap(doc, click, x, y,
                [&](TScaleCanvas& sc) { return sc.FindPointOnLine(click.X, click.Y, x, y); });
}

bool GetSnapPointConstrained(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    return Snap(doc, click, x, y, [&](TScaleCanvas& sc) {
        int kind = 0;
        if (!sc.FindLineOrArcAt(click.X, click.Y, kind, doc.ConstraintLine, doc.ConstraintArc))
            kind = 0;
        doc.ConstraintKind = kind;
        return kind != 0;
    });
}

bool GetSnapPointFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                      float& y) {
    return Snap(doc, click, x, y, [&](TScaleCanvas& sc) {
        return sc.FindPointOnLineFrom(click.X, click.Y, refX, refY, x, y);
    });
}

bool HasConstraint(const TCommandEngine& doc) {
    return doc.ConstraintKind != 0;
}

void ClearConstraint(TCommandEngine& doc) {
    doc.ConstraintKind = 0;
}

void ApplyConstraint(const TCommandEngine& doc, float& x, float& y) {
    if (doc.ConstraintKind == 1) {
        float fx = x, fy = y;
        PerpendicularFoot(doc.ConstraintLine, fx, fy, x, y);
        x = fx;
        y = fy;
    } else if (doc.ConstraintKind == 2) {
        const TAArc& arc = doc.ConstraintArc;
        float cx = x, cy = y;
        if (LineArcIntersection(cx, cy, MakeLine(arc.X, arc.Y, x, y), arc)) {
            x = cx;
            y = cy;
        } else {
            x = arc.X;
            y = arc.Y;
        }
    }
}
