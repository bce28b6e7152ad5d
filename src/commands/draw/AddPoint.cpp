// The point command.
#include "commands/draw/AddPoint.h"

#include "commands/draw/SnapPoints.h"
#include "document/DocumentCommands.h"

void AddPointClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TScaleCanvas& sc = doc.SC;
    float x = static_cast<float>(click.X), y = static_cast<float>(click.Y);
    sc.ScreenToWorld(x, y);
    if (click.Button == mbRight && !GetSnapPoint(doc, click, x, y)) return;
    sc.SetPenMode(pmCopy);
    if (sc.AddPointAndDraw(sc.CurrentColor, sc.CurrentLayer, x, y, 1, 1) != 0) return;
    doc.ShowStepPrompt();
    doc.SetEscEnabled(true);
    ++doc.PointCount;
    if (click.Button == mbRight) sc.Redraw(false, true);
}

void AddPointBack(TCommandEngine& doc) {
    if (doc.PointCount <= 0) return;
    TScaleCanvas& sc = doc.SC;
    sc.RedrawLastPoint(-1);
    sc.DeleteLastPoint();
    doc.ShowStepPrompt();
    --doc.PointCount;
    doc.SetEscEnabled(doc.PointCount > 0);
}
