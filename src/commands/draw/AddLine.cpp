// The line and centre-line commands.
#include "commands/draw/AddLine.h"

#include "commands/draw/SnapPoints.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/ViewState.h"

#include <cmath>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr int kMarkColor = 15;
constexpr int kEraseColor = -1; // the background: erases on the control and in the back buffer

float WorldX(const TCommandEngine& doc, const TClick& click, float& y) {
    float x = static_cast<float>(click.X);
    y = static_cast<float>(click.Y);
    doc.SC.View().ScreenToWorld(x, y);
    return x;
}

void DrawMark(TScaleCanvas& sc, float x, float y) {
    sc.SetPenColor(kMarkColor, 0);
    sc.DrawSquareMark(x, y);
}

// Step 0: the first point, free or snapped; a constrained snap records its line or arc instead.
void TakeFirstPoint(TCommandEngine& doc, const TClick& click, bool centre) {
    TScaleCanvas& sc = doc.SC;
    float qy = 0;
    float qx = WorldX(doc, click, qy);
    ClearConstraint(doc);
    bool mark = true;
    if (click.Button == mbLeft) {
        doc.BandPoint1 = doc.BandPoint2 = doc.BandCursor = TPoint{click.X, click.Y};
    } else {
        if (!GetSnapPointConstrained(doc, click, qx, qy)) return;
        doc.BandPoint1 = doc.BandPoint2 = doc.BandCursor = sc.WorldToPixel(qx, qy);
        mark = centre || !HasConstraint(doc);
    }
    doc.GX1 = doc.GX2 = qx;
    doc.GY1 = doc.GY2 = qy;
    if (mark) DrawMark(sc, qx, qy);
    doc.CommandStep = 1;
    // A fixed length shows its preview before the mouse moves; the mouse's first move erases it.
    if (ToolState().SetLengthButton.Down) {
        DrawMark(sc, qx, qy);
        doc.Host.DrawRubberBand();
    }
    doc.ShowStepPrompt();
    doc.SetEscEnabled(true);
}

// Adds the arrowheads of the frame's arrow style and the line from S to E, and remembers every
// line that was really added, so that the back-step takes back exactly those.
int CommitLine(TCommandEngine& doc, float sx, float sy, float ex, float ey) {
    TScaleCanvas& sc = doc.SC;
    const int style = ToolState().ArrowStyle;
    const int before = sc.Lines.Count();
    if (style == 1 || style == 3)
        sc.AddArrowHeadAndDraw(sc.DocumentSettings().CurrentColor,
                               sc.DocumentSettings().CurrentLineType, sx, sy, ex, ey,
                               sc.Layers().CurrentLayer, 1, 1);
    if (style == 2 || style == 3)
        sc.AddArrowHeadAndDraw(sc.DocumentSettings().CurrentColor,
                               sc.DocumentSettings().CurrentLineType, ex, ey, sx, sy,
                               sc.Layers().CurrentLayer, 1, 1);
    const int result =
        sc.AddLineAndDraw(sc.DocumentSettings().CurrentColor, sc.DocumentSettings().CurrentLineType,
                          sx, sy, ex, ey, sc.Layers().CurrentLayer, 1, 1);
    doc.CommittedLineCount = 0;
    for (int i = before; i < sc.Lines.Count(); ++i)
        if (TALine* line = sc.Lines[i];
            line && doc.CommittedLineCount < static_cast<int>(doc.CommittedLines.size()))
            doc.CommittedLines[static_cast<size_t>(doc.CommittedLineCount++)] = line;
    return result;
}

// Step 1: the second point, the lock, the commit; the command waits for the next first point.
void TakeSecondPoint(TCommandEngine& doc, const TClick& click, bool centre) {
    TScaleCanvas& sc = doc.SC;
    float ry = 0;
    float rx = WorldX(doc, click, ry);
    if (click.Button == mbRight && !GetSnapPointFrom(doc, click, doc.GX1, doc.GY1, rx, ry)) return;
    if (HasConstraint(doc)) {
        doc.GX1 = rx;
        doc.GY1 = ry;
        ApplyConstraint(doc, doc.GX1, doc.GY1);
    }
    LockedEnd(LineDirectionLock(sc, click.Button == mbRight), doc.GX1, doc.GY1, rx, ry, doc.GX2,
              doc.GY2);

    doc.Host.DrawRubberBand();
    doc.UpdateBandPoints();
    sc.SetPenMode(pmCopy);
    float sx = doc.GX1, sy = doc.GY1;
    if (centre) { // the far end mirrors the clicked one about the middle
        sx = 2 * doc.GX1 - doc.GX2;
        sy = 2 * doc.GY1 - doc.GY2;
    }
    const bool added = CommitLine(doc, sx, sy, doc.GX2, doc.GY2) == 0;
    doc.SetEscEnabled(added);
    sc.Redraw(false, true);
    doc.CommandStep = 0;
    doc.ShowStepPrompt();
}

void LineClick(TCommandEngine& doc, const TClick& click, bool centre) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (doc.CommandStep == 0)
        TakeFirstPoint(doc, click, centre);
    else
        TakeSecondPoint(doc, click, centre);
}

// Unlinks and frees a line the command added, when it is still in the drawing; erased first.
void TakeBackLine(TScaleCanvas& sc, TALine* line) {
    for (int i = sc.Lines.Count() - 1; i >= 0; --i)
        if (sc.Lines[i] == line) {
            sc.RedrawLine(line, kEraseColor);
            sc.DeleteLine(line);
            return;
        }
}

} // namespace

void LockedEnd(const TDirectionLock& lock, float x1, float y1, float rx, float ry, float& x2,
               float& y2) {
    const double a = SegmentAngle(x1, y1, rx, ry);
    if (!lock.Locked) {
        if (lock.FixedLength) {
            x2 = static_cast<float>(x1 + lock.Length * std::cos(a * kDegree));
            y2 = static_cast<float>(y1 + lock.Length * std::sin(a * kDegree));
        } else {
            x2 = rx;
            y2 = ry;
        }
        return;
    }
    const double k = std::floor((a - lock.Base) / lock.Step + 0.5);
    const double theta = lock.StepsFromBase ? lock.Base + k * lock.Step : k * lock.Step;
    double d = Distance(x1, y1, rx, ry);
    if (lock.Projection) d *= std::cos((a - theta) * kDegree);
    if (lock.FixedLength) d = lock.Length;
    x2 = static_cast<float>(x1 + d * std::cos(theta * kDegree));
    y2 = static_cast<float>(y1 + d * std::sin(theta * kDegree));
}

float FixedWorldLength(const TScaleCanvas& sc) {
    const float scale = sc.Layers().CurrentScale > 0 ? sc.Layers().CurrentScale : 1.0f;
    return ToolState().FixedLength / scale;
}

TDirectionLock LineDirectionLock(const TScaleCanvas& sc, bool projection) {
    const TToolState& t = ToolState();
    TDirectionLock lock;
    lock.Base = t.SetAngleButton.Checked ? t.BaseAngle : 0;
    if (t.XButton.Down) {
        lock.Locked = true;
        lock.Step = 15;
        lock.StepsFromBase = false;
    } else if (t.SetAngleButton.Down && t.AngleStep > 0) {
        lock.Locked = true;
        lock.Step = t.AngleStep;
    }
    lock.Projection = projection;
    lock.FixedLength = t.SetLengthButton.Down;
    lock.Length = FixedWorldLength(sc);
    return lock;
}

void AddLineClick(TCommandEngine& doc, const TClick& click) {
    LineClick(doc, click, false);
}

void AddCLineClick(TCommandEngine& doc, const TClick& click) {
    LineClick(doc, click, true);
}

void AddLineBack(TCommandEngine& doc) {
    CancelMidSnap(doc);
    if (doc.CommandStep == 0) {
        for (int i = doc.CommittedLineCount - 1; i >= 0; --i)
            TakeBackLine(doc.SC, doc.CommittedLines[static_cast<size_t>(i)]);
        doc.CommittedLineCount = 0;
        doc.CommandStep = 1;
        doc.ShowStepPrompt();
        doc.Host.DrawRubberBand();
        doc.SetEscEnabled(true);
        return;
    }
    doc.Host.DrawRubberBand();
    doc.SC.Redraw(false, true);
    doc.CommandStep = 0;
    doc.ShowStepPrompt();
    doc.SetEscEnabled(false);
}
