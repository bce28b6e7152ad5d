// Point hatching.
#include "commands/draw/PointHatch.h"

#include "commands/draw/Hatching.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/Containment.h"
#include "engine/GeometryValues.h"

#include <QString>
#include <vector>

namespace {

// The boundary preview: colour 15, line type 9, layer 0, into the work buffer and shown.
void AddPreviewLine(TScaleCanvas& sc, float x1, float y1, float x2, float y2) {
    sc.AddLineToBuffer(15, 9, x1, y1, x2, y2, 0, 1, 1);
    sc.PreviewBuffer(pmCopy, 0, -1, 0, 0, 1, 1, 0);
}

QString Fixed(float v) {
    return QString::number(double(v), 'f', 3);
}

} // namespace

// The step decides what a click means: file choice, first point, further points, then the run. At
// step 3 a right click goes back to step 2 with the entries kept, so points can follow a boundary
// that was already closed.
void TPointHatch::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    switch (kit.Step()) {
    case 0:
        return ChooseHatchFile(kit, click);
    case 1:
        return FirstPoint(kit, click);
    case 2:
        return NextPoint(kit, click);
    case 3:
        if (click.Button == mbRight) return kit.GoTo(2);
        return Run(kit);
    default:
        return;
    }
}

void TPointHatch::FirstPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    doc.Host.EnableFrameAction(Control::ReAreaButton, true);
    kit.EnableQuit(false);
    kit.AnchorBand({click.X, click.Y});
    // The first point is kept three times: as the start of the next preview line, as the origin
    // that Run shows in its status text, and as entry 1, the one every closing step copies.
    // Entries count from 1, so PointCount is also the index of the last one.
    doc.GX1 = p.X, doc.GY1 = p.Y;
    doc.Area.X0 = p.X, doc.Area.Y0 = p.Y;
    doc.PointCount = 1;
    doc.Points[1] = p;
    kit.GoTo(2, true);
}

void TPointHatch::NextPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    kit.EnableQuit(true);
    doc.Host.EnableFrameAction(Control::ReAreaButton, false);
    TFloatPoint p;
    if (click.Button == mbRight) {
        // A right click tries the start of a line in the work buffer first and asks kit.Point only
        // when none is found. If both fail, nothing is stored and the step stays. A left click
        // takes the bare world position.
        if (!sc.FindBufferLineStart(click.X, click.Y, p.X, p.Y) && !kit.Point(click, p)) return;
    } else {
        p = kit.World(click);
    }
    doc.GX2 = p.X, doc.GY2 = p.Y;
    // The boundary holds at most kHatchBoundaryEntries entries: the entry that reaches the limit
    // closes it on its first point instead (also when more points follow a closed boundary).
    if (doc.PointCount + 1 >= kHatchBoundaryEntries) {
        // With 48 entries a click is stored as entry 49. With 49 or 50 the clicked point is
        // dropped and cell 50 receives the copy of entry 1, so no index above 50 is written.
        doc.PointCount = kHatchBoundaryEntries;
        HatchMessage("要素数は５０点以内です。開始点を終了点にします。");
        doc.Points[size_t(doc.PointCount)] = doc.Points[1];
        doc.CommandStep = 3;
        doc.ShowStepPrompt();
        return;
    }
    ++doc.PointCount;
    doc.Points[size_t(doc.PointCount)] = p;
    // Measured before GX1, GY1 move on to the new point. A click on the previous point draws no
    // line and turns Esc off, but it still takes an entry.
    const bool added = Distance(doc.GX1, doc.GY1, doc.GX2, doc.GY2) >= 1e-6;
    if (added) AddPreviewLine(sc, doc.GX1, doc.GY1, doc.GX2, doc.GY2);
    doc.GX1 = doc.GX2, doc.GY1 = doc.GY2;
    doc.UpdateBandPoints();
    kit.Band();
    doc.SetEscEnabled(added);
    // Closing takes at least four entries, three corners and the return to the first. With fewer
    // the message appears, the step stays 2 and the entry just stored remains.
    if (Distance(p.X, p.Y, doc.Points[1].X, doc.Points[1].Y) < 1e-6) {
        if (doc.PointCount > 3)
            doc.CommandStep = 3;
        else
            HatchMessage("指示点が足りません。");
    }
    doc.ShowStepPrompt();
}

// Reads the last two entries, so the caller must have stored the closing entry and set PointCount
// to it before calling.
void TPointHatch::PreviewClosingLine(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    const TFloatPoint& a = doc.Points[size_t(doc.PointCount - 1)];
    const TFloatPoint& b = doc.Points[size_t(doc.PointCount)];
    doc.GX1 = a.X, doc.GY1 = a.Y, doc.GX2 = b.X, doc.GY2 = b.Y;
    AddPreviewLine(kit.SC, a.X, a.Y, b.X, b.Y);
}

void TPointHatch::Finish(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    // Two entries cannot enclose an area and leave the step as it is; three become four with the
    // closing copy. With 49 entries the copy goes into cell 50, with 50 it overwrites the last
    // point.
    if (doc.PointCount <= 2) {
        HatchMessage("指示点が足りません。");
    } else if (doc.PointCount + 1 >= kHatchBoundaryEntries) {
        // No room for a closing entry: the last one becomes it.
        doc.PointCount = kHatchBoundaryEntries;
        HatchMessage("要素数は５０点以内です。開始点を終了点にします。");
        doc.Points[size_t(doc.PointCount)] = doc.Points[1];
        PreviewClosingLine(kit);
        doc.CommandStep = 3;
    } else {
        ++doc.PointCount;
        doc.Points[size_t(doc.PointCount)] = doc.Points[1];
        PreviewClosingLine(kit);
        doc.CommandStep = 3;
    }
    doc.SetEscEnabled(true);
    doc.ShowStepPrompt();
}

// Works on the Points and PointCount that the last boundary left behind, so nothing has to be
// clicked again. Three entries or fewer cannot be a closed triangle, which takes four, and are
// refused without a change of step.
void TPointHatch::ReArea(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (doc.PointCount <= 3) {
        HatchMessage("指示点が足りません。");
    } else {
        doc.Host.EnableFrameAction(Control::ReAreaButton, false);
        kit.SC.PreviewBuffer(pmCopy, 0, -1, 0, 0, 1, 1, 0);
        doc.CommandStep = 3;
    }
    doc.SetEscEnabled(true);
    doc.ShowStepPrompt();
}

void TPointHatch::Run(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (!HatchFileExists(doc)) return;
    const int count = doc.PointCount;
    // The ring the clip works on: the entries in cells 1..count and its two closing cells.
    std::vector<PolyPoint> ring(size_t(count) + 2);
    for (int i = 1; i <= count; ++i)
        ring[size_t(i)].x = doc.Points[size_t(i)].X, ring[size_t(i)].y = doc.Points[size_t(i)].Y;
    TABox box;
    PointsBoundingBox(ring.data(), count, box);
    // Area takes the boundary's box before RunHatch starts, while X0, Y0 stay at the first clicked
    // point.
    doc.Area.X1 = box.X1, doc.Area.Y1 = box.Y1, doc.Area.X2 = box.X2, doc.Area.Y2 = box.Y2;
    doc.ShowStatus("原点(x,y)" + Fixed(doc.Area.X0) + "," + Fixed(doc.Area.Y0) + ") 範囲(X1:[" +
                   Fixed(box.X1) + "] Y1:[" + Fixed(box.Y1) + "] X2:[" + Fixed(box.X2) + "] Y2:[" +
                   Fixed(box.Y2) + "])");
    // The callback holds the ring by reference, so it may be called only while Run is still active
    // and must not be kept for later.
    RunHatch(kit, Journal, [&ring, count](TScaleCanvas& sc, int color, int lineType, int layer) {
        sc.ClipHatchToPolygon(ring, count, color, lineType, layer);
    });
    doc.Host.EnableFrameAction(Control::ReAreaButton, true);
}

// Each back-step undoes one stage. Going from step 2 to 1 leaves the old entries in place, because
// FirstPoint sets PointCount back to 1 and overwrites them; the preview lines stay in the buffer
// until the back-step from step 1 clears it.
void TPointHatch::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    switch (kit.Step()) {
    case 0:
        return TakeBackHatch(kit, 3);
    case 1:
        kit.Band();
        kit.SC.DeselectAll();
        kit.SC.ClearBuffers();
        doc.Host.RedrawAll();
        return kit.GoTo(0, false);
    case 2:
        kit.Band();
        return kit.GoTo(1, true);
    case 3:
        kit.Band();
        return kit.GoTo(2, true);
    default:
        return;
    }
}
