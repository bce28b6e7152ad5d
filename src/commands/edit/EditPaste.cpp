// Placing figures from the local figure clipboard and from JW_CAD drawings.
#include "commands/edit/EditPaste.h"

#include "dialogs/Viewer.h"
#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/LastFolders.h"
#include "document/ToolState.h"
#include "engine/LayerTables.h"
#include "files/Jwcfile.h"
#include "platform/Cp932.h"
#include "platform/EscPoller.h"
#include "platform/UserQuestions.h"

namespace {

// Places one figure from the canvas's work buffer at any number of points. At step 0 the derived
// class fills the buffer through ReadFigure; at step 1 Place hands the point and the class's
// FactorDivisor to PlaceBufferAt, which pastes and records one commit. The buffer must stay filled
// between placements, because continuous placing and the back-step return to step 1 without
// reading again. CopyCount tells the back-step whether the current run has already placed
// something.
constexpr int kShiftKey = 1;

} // namespace

void TFigurePlacement::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (kit.Step() == 1) {
        Place(kit, click);
        return;
    }
    if (kit.Step() != 0) return;
    TCommandEngine& doc = kit.Doc;
    // The raw pixel position is enough here, with no snap: a click at step 0 chooses the source by
    // its button, not a place in the drawing.
    kit.AnchorBand({click.X, click.Y});
    doc.CopyCount = 1;
    kit.SC.ClearBuffers();
    if (!ReadFigure(kit, click)) {
        // A failed read may leave part of a figure behind, so the buffer is emptied again before
        // waiting for the next click.
        kit.SC.ClearBuffers();
        kit.GoTo(0);
        return;
    }
    // The figure's base point is the origin of the buffer.
    doc.GX1 = doc.GY1 = doc.GX2 = doc.GY2 = 0;
    doc.UpdateBandPoints();
    kit.SC.DeselectAll();
    // Placements of an earlier figure leave the journal, so the back-step reaches only those of
    // the figure just read.
    Journal.Clear();
    kit.GoTo(1, true);
    kit.Band();
}

void PlaceBufferAt(TCommandKit& kit, TFloatPoint p, float divisor, bool onOwnLayers) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const TToolState& tools = kit.Tools;
    doc.GX2 = p.X;
    doc.GY2 = p.Y;
    // The shift runs from the figure's base to the point. TFigurePlacement sets the base to (0,
    // 0), so there it equals the point itself.
    doc.GhostDX = p.X - doc.GX1;
    doc.GhostDY = p.Y - doc.GY1;
    const float angle = tools.SetRotateButton.Down ? tools.RotateAngle : 0;
    // With the scale button down, ScaleX 2 and divisor 100 the factor is 0.02, and 5000 mm become
    // 100 mm on paper; with the button up it is 0.01. The divisor must not be 0.
    const float sx = (tools.SetScaleButton.Down ? tools.ScaleX : 1) / divisor;
    const float sy = (tools.SetScaleButton.Down ? tools.ScaleY : 1) / divisor;
    kit.BeginCommit();
    // RecordSince finds the new shapes by comparing with these counts, so nothing but the paste
    // may add shapes in between.
    const TCommandKit::TShapeCounts before = kit.Counts();
    if (onOwnLayers)
        sc.PasteBuffer(doc.GX1, doc.GY1, sx, sy, angle, doc.GhostDX, doc.GhostDY);
    else
        sc.PasteBufferToLayer(sc.Layers().CurrentLayer, doc.GX1, doc.GY1, sx, sy, angle,
                              doc.GhostDX, doc.GhostDY);
    kit.RecordSince(before);
}

void TFigurePlacement::Place(TCommandKit& kit, const TClick& click) {
    TFloatPoint p;
    if (!kit.Point(click, p)) return;
    TCommandEngine& doc = kit.Doc;
    const TToolState& tools = kit.Tools;
    // Takes the band off while the old position still holds; in a continuous run the call after
    // GoTo shows it again.
    kit.Band();
    kit.SC.DeselectAll();
    PlaceBufferAt(kit, p, FactorDivisor(kit), KeepsLayers() && (click.Shift & kShiftKey));
    doc.Host.RedrawAll();
    if (tools.RenzokuButton.Down) {
        // At step 1 the count is one more than the placements made in this run: 1 before the
        // first, 3 after two.
        ++doc.CopyCount;
        kit.GoTo(1, true);
        kit.Band();
        return;
    }
    doc.CopyCount = 1;
    kit.GoTo(0, true);
}

void TFigurePlacement::Back(TCommandKit& kit) {
    TCommandEngine& doc = kit.Doc;
    if (kit.Step() == 0) {
        // The placement that ended the run goes; the same figure waits to be placed again.
        kit.TakeBack();
        doc.Host.RedrawAll();
        kit.GoTo(1, false);
        kit.Band();
        return;
    }
    if (kit.Step() != 1) return;
    kit.Band();
    // After three continuous placements the count is 4: this takes back the third, leaves the
    // other two and ends the run at step 0.
    if (doc.CopyCount >= 2) {
        kit.TakeBack();
        doc.Host.RedrawAll();
    }
    doc.CopyCount = 1;
    kit.GoTo(0, false);
}

// --- Paste ---------------------------------------------------------------------------------------

bool TEditPaste::ReadFigure(TCommandKit& kit, const TClick& click) {
    const TFigureSlot slot = click.Button == mbLeft ? TFigureSlot::Newest : TFigureSlot::Previous;
    // A missing slot (0) and an unreadable one (-1) both refuse the figure; Click then empties the
    // buffer and stays at step 0.
    if (ReadLocalClipboard(kit.SC, slot, base_) != 1) return false;
    kit.Doc.ShowStatus(QStringLiteral("【ワンポイントアドバイス】図形のスケールは、1 / ") +
                       FigureNumberText(base_[4]) +
                       QStringLiteral(" で保存されています。ポリゴン等は縮尺が違いすぎるとメモリ"
                                      "が足りなくなります。"));
    return true;
}

// Real lengths become paper lengths by the scale in force now: 5000 mm at 1/50 give 100 mm. The
// scale stored in base_[4] is only shown to the user and takes no part.
float TEditPaste::FactorDivisor(const TCommandKit& kit) const {
    return kit.SC.Layers().CurrentScale;
}

// --- Import --------------------------------------------------------------------------------------

bool TAddJwInport::ReadFigure(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft) return false;
    TLastFolders& folders = kit.Doc.Folders;
    folders.LoadLastFolder(kWorkDataIn);
    TFileBrowserRequest request;
    request.Jwc = true;
    request.Folder = folders.WorkFolder;
    request.Palette = kit.SC.Palette;
    const TFileBrowserResult chosen = BrowseForFile(request);
    if (!chosen.Chosen) return false; // nothing to place: the command stays at step 0
    if (!HasExactExtension(chosen.FileName, ".jwc")) {
        UserQuestions().ShowMessage(QStringLiteral("読み込み"),
                                    QStringLiteral("図形ファイルではありません"),
                                    TMessageKind::Warning);
        return false;
    }
    kit.Doc.ShowStatus(QStringLiteral("ファイル読込み中"));
    bool read = false;
    {
        // The inner braces end this wait as soon as the read is over, before a failure is told.
        const TInputWait typedMeanwhile; // acts after the read
        read = ImportJwDrawing(kit.SC, chosen.FileName).Code == 0;
    }
    kit.Doc.ShowStatus(QString());
    if (!read)
        UserQuestions().ShowMessage(QStringLiteral("読み込み"),
                                    QStringLiteral("ファイルの読込みに失敗しました。"),
                                    TMessageKind::Error);
    // The folder is remembered even when the read failed, but not after a closed browser or a
    // refused extension.
    folders.WorkFolder = chosen.Folder;
    folders.SaveLastFolder(kWorkDataIn);
    return read;
}

float TAddJwInport::FactorDivisor(const TCommandKit& kit) const {
    (void)kit;
    return 1; // the JW_CAD reader delivers paper millimetres
}
