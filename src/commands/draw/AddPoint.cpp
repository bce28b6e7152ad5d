// The point command.
#include "commands/draw/AddPoint.h"

#include "commands/draw/SnapPoints.h"
#include "document/DocumentCommands.h"
#include "document/DocumentFrame.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"

void AddPointClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TScaleCanvas& sc = doc.SC;
    float x = static_cast<float>(click.X), y = static_cast<float>(click.Y);
    sc.View().ScreenToWorld(x, y);
    if (click.Button == mbRight && !GetSnapPoint(doc, click, x, y)) return;
    sc.SetPenMode(pmCopy);
    if (sc.AddPointAndDraw(sc.DocumentSettings().CurrentColor, sc.Layers().CurrentLayer, x, y, 1,
                           1) != 0)
        return;
    doc.ShowStepPrompt();
    doc.SetEscEnabled(true);
    ++doc.PointCount;
    // A snapped point presents the back buffer; an Esc that stopped it is said on the status line.
    if (click.Button == mbRight && sc.Redraw(false, true) != 0)
        if (TDocumentFrame* frame = DocumentFrame())
            frame->SetStatusText(0, QStringLiteral("描画中断"));
}

void AddPointBack(TCommandEngine& doc) {
    CancelMidSnap(doc);
    if (doc.PointCount <= 0) return;
    TScaleCanvas& sc = doc.SC;
    sc.RedrawLastPoint(-1);
    sc.DeleteLastPoint();
    doc.ShowStepPrompt();
    --doc.PointCount;
    doc.SetEscEnabled(doc.PointCount > 0);
}
