// The polyline command.
#include "commands/draw/AddPolyLine.h"

#include "commands/draw/AddLine.h"
#include "commands/draw/SnapPoints.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"

namespace {

constexpr int kMarkColor = 15;
constexpr int kEraseColor = -1;
constexpr const char* kQuitAction = "ProcessQuitAction";

// The polyline's own lock: the angle button alone locks it (the X lock is off in this mode), and
// a free point is projected as well as a snapped one.
TDirectionLock PolyLineLock(const TScaleCanvas& sc) {
    const TToolState& t = ToolState();
    TDirectionLock lock;
    lock.Locked = t.SetAngleButton.Down && t.AngleStep > 0;
    lock.Base = t.SetAngleButton.Checked ? t.BaseAngle : 0;
    lock.Step = t.AngleStep;
    lock.Projection = true;
    lock.FixedLength = t.SetLengthButton.Down;
    lock.Length = FixedWorldLength(sc);
    return lock;
}

void ChainStart(TCommandEngine& doc, const TClick& click, float qx, float qy) {
    TScaleCanvas& sc = doc.SC;
    ClearConstraint(doc);
    if (click.Button == mbLeft) {
        doc.BandPoint1 = doc.BandPoint2 = doc.BandCursor = TPoint{click.X, click.Y};
    } else {
        if (!GetSnapPointConstrained(doc, click, qx, qy)) return;
        doc.BandPoint1 = doc.BandPoint2 = doc.BandCursor = sc.WorldToPixel(qx, qy);
    }
    doc.Host.EnableFrameAction(kQuitAction, true);
    doc.GX1 = doc.GX2 = qx;
    doc.GY1 = doc.GY2 = qy;
    sc.SetPenColor(kMarkColor, 0);
    sc.DrawSquareMark(qx, qy);
    doc.CommandStep = 1;
    if (ToolState().SetLengthButton.Down) {
        sc.DrawSquareMark(qx, qy);
        doc.Host.DrawRubberBand();
    }
    doc.ShowStepPrompt();
    doc.SetEscEnabled(true);
}

void NextSegment(TCommandEngine& doc, const TClick& click, float rx, float ry) {
    TScaleCanvas& sc = doc.SC;
    if (click.Button == mbRight && !GetSnapPointFrom(doc, click, doc.GX1, doc.GY1, rx, ry)) return;
    doc.Host.EnableFrameAction(kQuitAction, true);
    doc.Host.DrawRubberBand();
    if (HasConstraint(doc)) { // shapes the chain's first segment only
        doc.GX1 = rx;
        doc.GY1 = ry;
        ApplyConstraint(doc, doc.GX1, doc.GY1);
        ClearConstraint(doc);
    }
    LockedEnd(PolyLineLock(sc), doc.GX1, doc.GY1, rx, ry, doc.GX2, doc.GY2);
    sc.SetPenMode(pmCopy);
    // A refused segment (on the chain's end) counts nothing; the back-step stays on, since
    // what it would take back is unchanged.
    if (sc.AddLineAndDraw(sc.DocumentSettings().CurrentColor, sc.DocumentSettings().CurrentLineType,
                          doc.GX1, doc.GY1, doc.GX2, doc.GY2, sc.Layers().CurrentLayer, 1, 1) == 0)
        ++doc.PointCount;
    doc.SetEscEnabled(true);
    doc.GX1 = doc.GX2;
    doc.GY1 = doc.GY2;
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
    doc.ShowStepPrompt();
}

// Takes the newest segment of the run out of the drawing; its start is the chain's end again.
void TakeBackSegment(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    sc.Lines.Pack();
    if (sc.Lines.Empty()) return;
    TALine* last = sc.Lines[sc.Lines.Count() - 1];
    doc.GX1 = last->X1;
    doc.GY1 = last->Y1;
    doc.GX2 = last->X2;
    doc.GY2 = last->Y2;
    sc.RedrawLine(last, kEraseColor);
    sc.DeleteLastLine();
    --doc.PointCount;
    doc.UpdateBandPoints();
}

} // namespace

void AddPolyLineClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    float x = static_cast<float>(click.X), y = static_cast<float>(click.Y);
    doc.SC.View().ScreenToWorld(x, y);
    if (doc.CommandStep == 0)
        ChainStart(doc, click, x, y);
    else
        NextSegment(doc, click, x, y);
}

void AddPolyLineBack(TCommandEngine& doc) {
    CancelMidSnap(doc);
    if (doc.CommandStep == 1) doc.Host.DrawRubberBand();
    if (doc.PointCount > 0) {
        TakeBackSegment(doc);
        doc.CommandStep = 1;
        doc.ShowStepPrompt();
        doc.Host.DrawRubberBand();
        doc.Host.EnableFrameAction(kQuitAction, true);
        doc.SetEscEnabled(true);
        return;
    }
    doc.CommandStep = 0;
    doc.PointCount = 0;
    doc.ShowStepPrompt();
    doc.Host.EnableFrameAction(kQuitAction, false);
    doc.SetEscEnabled(false);
}

void AddPolyLineFinish(TCommandEngine& doc) {
    doc.Host.DrawRubberBand();
    doc.CommandStep = 0;
    doc.ShowStepPrompt();
    doc.Host.EnableFrameAction(kQuitAction, false);
    if (doc.PointCount > 0) {
        doc.SC.Lines.Pack();
        if (const TALine* last = doc.SC.Lines.Get(doc.SC.Lines.Count() - 1)) {
            doc.GX1 = last->X1;
            doc.GY1 = last->Y1;
            doc.GX2 = last->X2;
            doc.GY2 = last->Y2;
            doc.UpdateBandPoints();
        }
    }
}
