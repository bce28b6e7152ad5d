// The point command.
#include "commands/draw/AddPoint.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"

void TAddPoint::Click(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    kit.SC.SetPenMode(pmCopy);
    kit.BeginCommit();
    if (!kit.AddPoint(p.X, p.Y)) return;
    kit.GoTo(kit.Step(), true);
    ++kit.Doc.PointCount;
    // A snapped point presents the back buffer; an Esc that stopped it is said on the status line.
    if (click.Button == mbRight && kit.SC.Redraw(false, true) != 0)
        kit.Doc.ShowStatus(QStringLiteral("描画中断"));
}

void TAddPoint::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.CancelMidSnap();
    if (doc.PointCount <= 0) return;
    kit.TakeBack();
    --doc.PointCount;
    kit.GoTo(kit.Step(), doc.PointCount > 0);
}
