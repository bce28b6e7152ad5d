// Point hatching.
#include "commands/draw/PointHatch.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "engine/Containment.h"
#include "engine/DocumentSettings.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "macro/Macro.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserQuestions.h"

#include <QCoreApplication>
#include <QString>
#include <vector>

namespace {

constexpr char kHatchFilter[] =
    "すべてのファイル(*.*)|*.*|JW_CADファイル形式(*.jwc)|*.jwc|JW_CAD図形ファイル形式(*.jwk)|*.jwk|"
    "テキストファイル(*.txt)|*.txt|ハッチ用マクロファイル(*.hat)|*.hat";

void Message(const char* utf8) {
    UserQuestions().ShowMessage(QString(), QString::fromUtf8(utf8), TMessageKind::Warning);
}

// The boundary preview: colour 15, line type 9, layer 0, into the work buffer and shown.
void AddPreviewLine(TScaleCanvas& sc, float x1, float y1, float x2, float y2) {
    sc.AddLineToBuffer(15, 9, x1, y1, x2, y2, 0, 1, 1);
    sc.PreviewBuffer(pmCopy, 0, -1, 0, 0, 1, 1, 0);
}

QString Fixed(float v) {
    return QString::number(double(v), 'f', 3);
}

} // namespace

void TPointHatch::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    switch (kit.Step()) {
    case 0:
        return ChooseFile(kit, click);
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

void TPointHatch::ChooseFile(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    kit.AnchorBand({click.X, click.Y});
    doc.CopyCount = 1;
    kit.SC.ClearBuffers();
    kit.Band();
    doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
    doc.UpdateBandPoints();
    kit.SC.DeselectAll();
    bool chosen = click.Button == mbLeft && !doc.HatchFile.empty();
    if (!chosen) {
        TIniFile settings(SettingsFilePath());
        TFileDialogRequest request;
        request.Folder = settings.ReadString("File", "Hatch", ProgramFolder());
        request.Filter = QString::fromUtf8(kHatchFilter);
        request.FilterIndex = 5;
        request.FileName = doc.HatchFile;
        const TFileDialogResult answer = FileDialogs().Open(request);
        chosen = answer.Accepted && !answer.Files.empty();
        if (chosen) {
            doc.HatchFile = answer.Files.front();
            settings.WriteString("File", "Hatch", FolderPartOf(doc.HatchFile));
        } else {
            kit.SC.ClearBuffers();
        }
        QCoreApplication::processEvents();
    }
    if (chosen) kit.GoTo(1, true);
    doc.ShowStepPrompt();
    kit.Band();
}

void TPointHatch::FirstPoint(TCommandKit& kit, const TClick& click) {
    TCommandEngine& doc = kit.Doc;
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    doc.Host.EnableFrameAction("ReAreaButton", true);
    kit.EnableQuit(false);
    kit.AnchorBand({click.X, click.Y});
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
    doc.Host.EnableFrameAction("ReAreaButton", false);
    TFloatPoint p;
    if (click.Button == mbRight) {
        if (!sc.FindBufferLineStart(click.X, click.Y, p.X, p.Y) && !kit.Point(click, p)) return;
    } else {
        p = kit.World(click);
    }
    doc.GX2 = p.X, doc.GY2 = p.Y;
    // The boundary holds at most kHatchBoundaryEntries entries: the entry that reaches the limit
    // closes it on its first point instead (also when more points follow a closed boundary).
    if (doc.PointCount + 1 >= kHatchBoundaryEntries) {
        doc.PointCount = kHatchBoundaryEntries;
        Message("要素数は５０点以内です。開始点を終了点にします。");
        doc.Points[size_t(doc.PointCount)] = doc.Points[1];
        doc.CommandStep = 3;
        doc.ShowStepPrompt();
        return;
    }
    ++doc.PointCount;
    doc.Points[size_t(doc.PointCount)] = p;
    const bool added = Distance(doc.GX1, doc.GY1, doc.GX2, doc.GY2) >= 1e-6;
    if (added) AddPreviewLine(sc, doc.GX1, doc.GY1, doc.GX2, doc.GY2);
    doc.GX1 = doc.GX2, doc.GY1 = doc.GY2;
    doc.UpdateBandPoints();
    kit.Band();
    doc.SetEscEnabled(added);
    if (Distance(p.X, p.Y, doc.Points[1].X, doc.Points[1].Y) < 1e-6) {
        if (doc.PointCount > 3)
            doc.CommandStep = 3;
        else
            Message("指示点が足りません。");
    }
    doc.ShowStepPrompt();
}

void TPointHatch::PreviewClosingLine(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    const TFloatPoint& a = doc.Points[size_t(doc.PointCount - 1)];
    const TFloatPoint& b = doc.Points[size_t(doc.PointCount)];
    doc.GX1 = a.X, doc.GY1 = a.Y, doc.GX2 = b.X, doc.GY2 = b.Y;
    AddPreviewLine(kit.SC, a.X, a.Y, b.X, b.Y);
}

void TPointHatch::Finish(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (doc.PointCount <= 2) {
        Message("指示点が足りません。");
    } else if (doc.PointCount + 1 >= kHatchBoundaryEntries) {
        // No room for a closing entry: the last one becomes it.
        doc.PointCount = kHatchBoundaryEntries;
        Message("要素数は５０点以内です。開始点を終了点にします。");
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

void TPointHatch::ReArea(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (doc.PointCount <= 3) {
        Message("指示点が足りません。");
    } else {
        doc.Host.EnableFrameAction("ReAreaButton", false);
        kit.SC.PreviewBuffer(pmCopy, 0, -1, 0, 0, 1, 1, 0);
        doc.CommandStep = 3;
    }
    doc.SetEscEnabled(true);
    doc.ShowStepPrompt();
}

void TPointHatch::Run(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    if (!FileExists(doc.HatchFile)) return Message("ハッチングファイルが存在しません.");
    const int count = doc.PointCount;
    // The ring the clip works on: the entries in cells 1..count and its two closing cells.
    std::vector<PolyPoint> ring(size_t(count) + 2);
    for (int i = 1; i <= count; ++i)
        ring[size_t(i)].x = doc.Points[size_t(i)].X, ring[size_t(i)].y = doc.Points[size_t(i)].Y;
    TABox box;
    PointsBoundingBox(ring.data(), count, box);
    doc.Area.X1 = box.X1, doc.Area.Y1 = box.Y1, doc.Area.X2 = box.X2, doc.Area.Y2 = box.Y2;
    doc.ShowStatus("原点(x,y)" + Fixed(doc.Area.X0) + "," + Fixed(doc.Area.Y0) + ") 範囲(X1:[" +
                   Fixed(box.X1) + "] Y1:[" + Fixed(box.Y1) + "] X2:[" + Fixed(box.X2) + "] Y2:[" +
                   Fixed(box.Y2) + "])");
    sc.DeselectAll();
    sc.ClearBuffers();
    RunMacroFileOn(doc, doc.HatchFile);
    // What the macro added to the drawing stays; the run's own lines are the clip's.
    Journal.Clear();
    Journal.Begin();
    const int before = sc.GetLineCount();
    const TDocumentSettings& d = sc.DocumentSettings();
    sc.ClipHatchToPolygon(ring, count, d.CurrentColor, d.CurrentLineType, sc.Layers().CurrentLayer);
    Journal.RecordLines(sc, before);
    sc.MarkSelectedLinesAsHatch();
    doc.ShowStatus(QString::fromUtf8("ハッチ完了"));
    doc.Host.EnableFrameAction("ReAreaButton", true);
    doc.GX1 = doc.GY1 = 0;
    doc.UpdateBandPoints();
    sc.ClearBuffers();
    kit.GoTo(0, true);
    doc.Host.RedrawAll();
    kit.Band();
}

void TPointHatch::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    switch (kit.Step()) {
    case 0:
        kit.TakeBack();
        doc.ShowStatus(QString());
        return kit.GoTo(3, true);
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
