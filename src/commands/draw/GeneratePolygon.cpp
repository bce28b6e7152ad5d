// The region tracing command.
#include "commands/draw/GeneratePolygon.h"

#include "commands/draw/Pgenerate.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "platform/UserQuestions.h"

namespace {

// Turns a clicked point into a filled polygon in two clicks. The first stores the boundary kind in
// Undo.LastChangeKind; the second makes Generate fill a new generator with the drawing's current
// segments, trace, and add the result in the current colour, line type and layer. Either way the
// step then returns to 0 with the kind kept, so Back from there can go straight to step 1 for
// another point.
constexpr int kLinesOnly = 1, kLinesAndArcs = 2;
constexpr int kTraceSteps = 100;
constexpr int kTracedBrushColor = 107, kTracedBrushKind = 1;

void Warn(const QString& text) {
    UserQuestions().ShowMessage(QString(), text, TMessageKind::Warning);
}

bool Bounds(const TALine& line, bool currentColourOnly, int currentColour) {
    return line.Show == 1 && line.Search == 1 &&
           (!currentColourOnly || line.COLOR == currentColour);
}

// The drawing's lines, and with arcs their chords, as the generator's segments.
void CollectSegments(TScaleCanvas& sc, TPolygonGenerator& generator, bool arcs,
                     bool currentColourOnly) {
    const int colour = sc.DocumentSettings().CurrentColor;
    for (const auto& slot : sc.Lines)
        if (slot && Bounds(*slot, currentColourOnly, colour))
            generator.AddSegment(slot->X1, slot->Y1, slot->X2, slot->Y2);
    if (!arcs) return;
    // The chords pass through the line work buffer and leave it as it was.
    const int before = sc.LineBuffer.Count();
    // The flag is put back after the chords are gone, so that collecting segments does not by
    // itself count as a change to the drawing.
    const bool modified = sc.Modified;
    for (const auto& slot : sc.Arcs)
        if (slot && slot->Show == 1 && slot->Search == 1) sc.ExplodeArcToLineBuffer(*slot);
    // Only entries from the old count on are chords of this call: with 5 lines already in the
    // buffer, reading starts at index 5. Chords pass Bounds as well, so the colour limit reaches
    // arcs through them.
    for (int i = before; i < sc.LineBuffer.Count(); ++i)
        if (const TALine* chord = sc.LineBuffer[i];
            chord && Bounds(*chord, currentColourOnly, colour))
            generator.AddSegment(chord->X1, chord->Y1, chord->X2, chord->Y2);
    while (sc.LineBuffer.Count() > before)
        sc.DeleteLastBufferLine();
    sc.Modified = modified;
}

} // namespace

bool TGeneratePolygon::Generate(TCommandKit& kit, TFloatPoint p, bool currentColourOnly) {
    TScaleCanvas& sc = kit.SC;
    TPolygonGenerator generator(sc);
    CollectSegments(sc, generator, kit.Doc.Undo.LastChangeKind == kLinesAndArcs, currentColourOnly);
    // The tracer counts its steps from 3 up to this limit, so 100 allows 98 steps before the
    // region is given up as unclosed.
    if (!generator.TraceBoundary(kTraceSteps, p.X, p.Y)) {
        Warn(QStringLiteral("ポリゴンの辺数が多すぎるか\n判定不可能な辺の構造をしています。\n"
                            "補助線等を入れて分割するか\n別のコマンドを利用してください。"));
        return false;
    }
    const TAPolygon& traced = generator.GetPolygon();
    const int count = traced.Count();
    kit.Doc.ShowStatus(QStringLiteral("要素数 ") + QString::number(count) + QStringLiteral(" 個"));
    // A closed trace can still have too few vertices, since walking to a free end adds none; with
    // 2 there is no area to fill.
    if (count < 3) {
        Warn(QStringLiteral("要素数が足りませんでした。\n３点以上必要です\n全要素数 ") +
             QString::number(count) + QStringLiteral(" 個"));
        return false;
    }
    const TDocumentSettings& d = sc.DocumentSettings();
    // Taken before the polygon is added, so that the journal records just what lies beyond this
    // count.
    const int before = sc.Polygons.Count();
    Journal.Begin();
    const int added = sc.AddPolygonAndDraw(traced.Vertices, count, d.CurrentColor,
                                           d.CurrentLineType, kTracedBrushColor, kTracedBrushKind,
                                           sc.Layers().CurrentLayer, 1, 1, std::string(), 0, 0, 0);
    Journal.RecordPolygons(sc, before);
    if (added != 0 || !sc.CurrentPolygon) return false;
    sc.RedrawPolygon(sc.CurrentPolygon, sc.CurrentPolygon->LColor, sc.CurrentPolygon->BColor);
    return true;
}

void TGeneratePolygon::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 0) {
        kit.Doc.Undo.LastChangeKind = click.Button == mbLeft ? kLinesOnly : kLinesAndArcs;
        kit.GoTo(1, true);
        return;
    }
    // The journal holds one polygon at most: the previous one's record goes before the new trace,
    // even when that trace then fails.
    Journal.Clear();
    const bool made = Generate(kit, kit.World(click), click.Button == mbRight);
    kit.GoTo(0, made);
}

void TGeneratePolygon::Back(TCommandKit& kit) {
    if (kit.Step() == 0) { // the traced polygon goes; another point may be tried
        kit.TakeBack();
        kit.SC.DeselectAll();
        kit.Doc.Host.RedrawAll();
        kit.GoTo(1, true);
        return;
    }
    kit.Doc.Undo.LastChangeKind = 0;
    kit.GoTo(0, false);
}
