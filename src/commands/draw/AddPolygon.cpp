// The polygons by vertices and from lines.
#include "commands/draw/AddPolygon.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/PolygonVertex.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/Intersections.h"
#include "engine/LayerTables.h"
#include "platform/UserQuestions.h"

namespace {

constexpr float kClosingReach = 1e-6f; // a vertex this near the first one closes the polygon
constexpr int kPreviewColor = 15;

void Warn(const QString& text) {
    UserQuestions().ShowMessage(QString(), text, TMessageKind::Warning);
}

// The first `count` collected vertices as vertex cells.
std::array<PolyPoint, kScratchCapacity> VertexCells(const TCommandEngine& doc, int count) {
    std::array<PolyPoint, kScratchCapacity> cells{};
    for (size_t i = 0; i < static_cast<size_t>(count); ++i)
        MakeVertex(cells[i], doc.Points[i].X, doc.Points[i].Y);
    return cells;
}

// Makes the polygon of the collected vertices as one commit; the canvas refuses fewer than 3.
bool AddCollectedPolygon(TCommandKit& kit, int count) {
    const auto cells = VertexCells(kit.Doc, count);
    kit.BeginCommit();
    return kit.AddPolygon(cells, count);
}

void Repaint(TCommandKit& kit) {
    kit.Doc.Host.RedrawAll();
}

} // namespace

// --- Mode 72
// ---------------------------------------------------------------------------------------

void TAddPolygon::AnchorAtLastVertex(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    const TFloatPoint last = doc.Points[static_cast<size_t>(doc.PointCount - 1)];
    doc.GX1 = doc.GX2 = last.X;
    doc.GY1 = doc.GY2 = last.Y;
    doc.UpdateBandPoints();
}

void TAddPolygon::FirstVertex(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint q;
    if (!kit.Point(click, q)) return;
    kit.AnchorBand(click.Button == mbLeft ? TPoint{click.X, click.Y}
                                          : kit.SC.WorldToPixel(q.X, q.Y));
    kit.EnableQuit(true);
    doc.GX1 = doc.GX2 = q.X;
    doc.GY1 = doc.GY2 = q.Y;
    doc.Points[0] = q;
    doc.PointCount = 1;
    kit.Mark(q.X, q.Y);
    kit.SC.DeselectAll();
    Journal.Clear(); // the polygon of an earlier finish stays
    doc.CommandStep = 1;
    if (kit.Tools.SetLengthButton.Down) kit.Band(); // the fixed-length preview needs no move
    kit.GoTo(1, true);
}

void TAddPolygon::NextVertex(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    const TFloatPoint last{doc.GX1, doc.GY1};
    TFloatPoint q;
    if (!kit.PointFrom(click, last, q)) return;
    const TFloatPoint p = NextPolygonVertex(kit.Tools, kit.SC, last, q);
    if (Distance(p.X, p.Y, doc.Points[0].X, doc.Points[0].Y) < kClosingReach) {
        Finish(kit);
        return;
    }
    if (doc.PointCount >= kScratchCapacity) {
        Warn(QStringLiteral("Count Over!"));
        return;
    }
    kit.Band();
    kit.SC.SetPenMode(pmCopy);
    kit.BeginCommit();
    // A vertex on the last one makes no edge and is not collected.
    if (kit.AddSelectedLine(last.X, last.Y, p.X, p.Y)) {
        doc.Points[static_cast<size_t>(doc.PointCount++)] = p;
        doc.SetEscEnabled(true);
    }
    AnchorAtLastVertex(kit);
    kit.Band();
    doc.ShowStepPrompt();
}

void TAddPolygon::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        FirstVertex(kit, click);
    else
        NextVertex(kit, click);
}

// The outline's edges go (exactly those this command added), then the polygon comes; the
// vertices stay for the back-step.
void TAddPolygon::Finish(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.Band();
    kit.GoTo(0);
    while (kit.TakeBack()) {
    }
    kit.SC.DeselectAll();
    AddCollectedPolygon(kit, doc.PointCount);
    kit.EnableQuit(false);
    doc.SetEscEnabled(doc.PointCount > 0);
    Repaint(kit);
}

void TAddPolygon::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.CancelMidSnap();
    if (kit.Step() == 1) {
        kit.Band();
        if (doc.PointCount >= 2) { // the newest edge goes, the vertex before it is the last
            kit.TakeBack();
            --doc.PointCount;
            AnchorAtLastVertex(kit);
            kit.GoTo(1, true);
            kit.Band();
            return;
        }
        doc.PointCount = 0;
        kit.SC.Redraw(false, true); // the first vertex's mark goes
        kit.EnableQuit(false);
        kit.GoTo(0, false);
        return;
    }
    if (doc.PointCount == 0) {
        kit.GoTo(0, false);
        return;
    }
    // After a finish: the polygon goes and its outline comes back, the last vertex the anchor.
    kit.TakeBack();
    const int count = doc.PointCount;
    for (size_t i = 1; i < static_cast<size_t>(count); ++i) {
        kit.BeginCommit();
        kit.AddSelectedLine(doc.Points[i - 1].X, doc.Points[i - 1].Y, doc.Points[i].X,
                            doc.Points[i].Y);
    }
    AnchorAtLastVertex(kit);
    doc.CommandStep = 1;
    Repaint(kit);
    kit.EnableQuit(true);
    kit.GoTo(1, true);
    kit.Band();
}

// --- Mode 73
// ---------------------------------------------------------------------------------------

namespace {

// The line or, failing that, the polygon edge under the click; "検索線なし！" when neither.
bool PickLineOrEdge(TCommandKit& kit, const TClick& click, TALine& line) {
    if (click.Button != mbLeft && click.Button != mbRight) return false;
    TScaleCanvas& sc = kit.SC;
    if (sc.FindLineAt(click.X, click.Y) && sc.FoundLine) {
        line = *sc.FoundLine;
        return true;
    }
    if (sc.PickPolygonEdge(click.X, click.Y, line)) return true;
    kit.Doc.ShowStatus(QStringLiteral("検索線なし！"));
    return false;
}

void AddPreviewLine(TScaleCanvas& sc, float x1, float y1, float x2, float y2) {
    sc.AddLineToBuffer(kPreviewColor, 1, x1, y1, x2, y2, sc.Layers().CurrentLayer, 1, 1);
}

void ShowPreview(TScaleCanvas& sc) {
    sc.PreviewBuffer(pmCopy, 0, kPreviewColor, 0, 0, 1, 1, 0);
}

void ClearPreview(TScaleCanvas& sc) {
    sc.ClearLineBuffer();
    sc.ClearPointBuffer();
    sc.ClearMarkers();
}

} // namespace

void TAddPolygon2::FirstLine(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TALine line;
    if (!PickLineOrEdge(kit, click, line)) return;
    doc.PointCount = 0;
    ClearPreview(kit.SC);
    lines_[0] = line;
    marked_[0] = false;
    doc.Points[0] = {line.X1, line.Y1}; // the corner before it is not computed
    AddPreviewLine(kit.SC, line.X1, line.Y1, line.X2, line.Y2);
    ShowPreview(kit.SC);
    Journal.Clear();
    kit.EnableQuit(true);
    doc.PointCount = 1;
    kit.SC.DeselectAll();
    kit.GoTo(1, true);
}

void TAddPolygon2::NextLine(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const int n = doc.PointCount;
    if (n >= kScratchCapacity) {
        Warn(QString::number(n) + QStringLiteral(" Count Over!"));
        return;
    }
    TALine line;
    if (!PickLineOrEdge(kit, click, line)) return;
    TFloatPoint x;
    float t = 0;
    if (!LineIntersectionWithParam(x.X, x.Y, t, lines_[size_t(n - 1)], line)) {
        Warn(QStringLiteral("交点が計算できません。\n同一線か平行線の可能性があります。"));
        return;
    }
    const size_t i = static_cast<size_t>(n);
    lines_[i] = line;
    marked_[i] = click.Button == mbLeft;
    doc.Points[i] = x;
    sc.AddPointToBuffer(kPreviewColor, sc.Layers().CurrentLayer, x.X, x.Y, 1, 1);
    AddPreviewLine(sc, doc.Points[i - 1].X, doc.Points[i - 1].Y, x.X, x.Y);
    if (marked_[i])
        sc.AddMarkerAndDraw(kPreviewColor, sc.Layers().CurrentLayer, (line.X1 + line.X2) / 2,
                            (line.Y1 + line.Y2) / 2, 1, 0);
    ShowPreview(sc);
    doc.PointCount = n + 1;
    if (click.Button == mbRight) {
        Finish(kit);
        return;
    }
    kit.GoTo(1, true);
}

void TAddPolygon2::Click(TCommandKit& kit, const TClick& click) {
    if (kit.Step() == 0)
        FirstLine(kit, click);
    else
        NextLine(kit, click);
}

// A polygon only of three vertices or more; the last vertex is dropped afterwards, so that the
// back-step returns to the picks before the one that finished.
void TAddPolygon2::Finish(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    kit.GoTo(0);
    ClearPreview(kit.SC);
    if (doc.PointCount >= 3) AddCollectedPolygon(kit, doc.PointCount);
    kit.EnableQuit(false);
    Repaint(kit);
    if (doc.PointCount > 0) --doc.PointCount;
    doc.SetEscEnabled(doc.PointCount > 0);
}

void TAddPolygon2::ShowPicks(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    ClearPreview(sc);
    if (doc.PointCount > 0) {
        const TALine& first = lines_[0];
        AddPreviewLine(sc, first.X1, first.Y1, first.X2, first.Y2);
    }
    for (size_t i = 1; i < static_cast<size_t>(doc.PointCount); ++i) {
        const TFloatPoint a = doc.Points[i - 1], b = doc.Points[i];
        sc.AddPointToBuffer(kPreviewColor, sc.Layers().CurrentLayer, b.X, b.Y, 1, 1);
        AddPreviewLine(sc, a.X, a.Y, b.X, b.Y);
        if (marked_[i])
            sc.AddMarker(kPreviewColor, sc.Layers().CurrentLayer, (lines_[i].X1 + lines_[i].X2) / 2,
                         (lines_[i].Y1 + lines_[i].Y2) / 2, 1, 0);
    }
    Repaint(kit); // the picked lines under the old preview come back, the new preview on them
    doc.ShowStatus(QStringLiteral("点要素数:") + QString::number(doc.PointCount) +
                   QStringLiteral("残線数：") + QString::number(sc.LineBuffer.Count()) +
                   QStringLiteral("本"));
}

void TAddPolygon2::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 1 && doc.PointCount <= 1) {
        doc.PointCount = 0;
        kit.GoTo(0, false);
        kit.EnableQuit(false);
        ShowPicks(kit);
        return;
    }
    if (kit.Step() == 1) {
        --doc.PointCount;
    } else { // after a finish: its polygon goes, the picks come back
        kit.TakeBack();
        kit.EnableQuit(true);
    }
    kit.GoTo(1, true);
    ShowPicks(kit);
}
