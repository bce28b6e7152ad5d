// Picture copy.
#include "commands/edit/EditCopy.h"

#include "commands/edit/FigureClipboard.h"

#include "document/CommandKit.h"
#include "document/DocumentCommands.h"
#include "document/InputDlg.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/ViewState.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"
#include "print/RegionExport.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int kHighlightColor = 15;
constexpr float kNoSize = 1e-6f;
// A range closed by a snapped corner is widened on every side, so that shapes on its edges are
// drawn and captured.
constexpr float kSnappedMargin = 0.0001f;
constexpr int kMetafileKind = 1;

QString SizeText(float v) {
    return QString::fromStdString(FloatToStrF(v, ffFixed, 6, 3));
}

void Tell(const char* utf8) {
    UserQuestions().ShowMessage(QString(), QString::fromUtf8(utf8), TMessageKind::Warning);
}

// The capture of the range's shapes with a base point into the local figure clipboard, the same
// as range copy makes.
void CaptureFigureAtBase(TCommandKit& kit, TFloatPoint base) {
    TShapesBase values = kNoShapesBase;
    CaptureToLocalClipboard(kit.Doc, base, TBoxText::Copy, values);
}

} // namespace

TTypedPictureSize ParsePictureSize(const QString& typed) {
    TTypedPictureSize size;
    const std::vector<double> values = EntryValues(typed);
    if (values.size() < 2) {
        size.Refusal = QStringLiteral("縦横の情報が足りません");
        return size;
    }
    size.Width = values[0];
    size.Height = values[1];
    if (!(size.Width > 0 && size.Height > 0)) size.Refusal = QStringLiteral("縦横の情報が不正です");
    return size;
}

void TEditCopy::Click(TCommandKit& kit, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    TFloatPoint p;
    if (!kit.Point(click, p)) return; // a snap that found nothing
    switch (kit.Step()) {
    case 0:
        return TakeFirstCorner(kit, p);
    case 1:
        return TakeSecondCorner(kit, p, click.Button);
    case 2:
        return TakeBasePoint(kit, p);
    default:
        return;
    }
}

void TEditCopy::TakeFirstCorner(TCommandKit& kit, TFloatPoint corner) {
    TCommandEngine& doc = kit.Doc;
    kit.AnchorBand(kit.SC.WorldToPixel(corner.X, corner.Y));
    doc.RangeBox.X1 = corner.X;
    doc.RangeBox.Y1 = corner.Y;
    kit.GoTo(1, true);
    kit.Band(); // the rectangle of no size at the corner, which the cursor's first move takes off
}

void TEditCopy::TakeSecondCorner(TCommandKit& kit, TFloatPoint corner, int button) {
    TCommandEngine& doc = kit.Doc;
    kit.Band();
    TRangeBox& box = doc.RangeBox;
    const TRangeBox first = box;
    box.X2 = corner.X;
    box.Y2 = corner.Y;
    if (box.X1 > box.X2) std::swap(box.X1, box.X2);
    if (box.Y1 > box.Y2) std::swap(box.Y1, box.Y2);
    // A range of no size, or a size cancelled or refused: still waiting for the second corner,
    // from the first one, with the band shown again.
    const bool sized = box.X2 - box.X1 >= kNoSize && box.Y2 - box.Y1 >= kNoSize;
    if (!sized || !CopyPicture(kit, button)) {
        box = first;
        kit.Band();
        return;
    }
}

bool TEditCopy::CopyPicture(TCommandKit& kit, int button) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    const TRangeBox box = doc.RangeBox;
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("図の大きさを入力してください。横[mm],縦[mm]　[Ent]/[Esc]");
    ask.Text = SizeText(box.X2 - box.X1) + "," + SizeText(box.Y2 - box.Y1);
    ask.EditWidth = std::max(1, sc.View().Width / 2);
    const TInputBarAnswer answer = RunInputBar(ask);
    if (!answer.Accepted()) return false;
    const TTypedPictureSize size = ParsePictureSize(answer.Text);
    if (!size.Refusal.isEmpty()) {
        UserQuestions().ShowMessage(QString(), size.Refusal, TMessageKind::Warning);
        return false;
    }
    std::optional<TCursorGuard> hourglass;
    if (doc.Mouse) hourglass.emplace(doc.Mouse->Host);
    const float m = button == mbRight ? kSnappedMargin : 0;
    const float x1 = box.X1 - m, y1 = box.Y1 - m, x2 = box.X2 + m, y2 = box.Y2 + m;
    const float w = float(size.Width), h = float(size.Height);
    const int count = kit.Tools.CopyPictureKind == kMetafileKind
                          ? CopyRegionAsMetafile(sc, x1, y1, x2, y2, w, h)
                          : CopyRegionAsBitmap(sc, x1, y1, x2, y2, w, h);
    hourglass.reset();
    if (count <= 0) {
        // Nothing drawn is told, a picture that could not be made, and a copy Esc stopped: the
        // clipboard keeps what it held, which a later paste would otherwise take for this copy.
        if (count == 0)
            Tell("登録できる図形がありません");
        else if (sc.ESC)
            Tell("画像のコピー処理は中止されました");
        else
            Tell("画像を作成できませんでした。図の大きさを確認してください。");
        kit.GoTo(0, false);
        return true;
    }
    const TPoint low = sc.WorldToPixel(x1, y1), high = sc.WorldToPixel(x2, y2);
    sc.DeselectAll();
    sc.SelectInRect(float(low.X), float(low.Y), float(high.X), float(high.Y));
    sc.ClearBuffers();
    sc.HighlightSelected(pmCopy, 0, kHighlightColor);
    sc.SetPenMode(pmCopy);
    kit.GoTo(2, true);
    return true;
}

void TEditCopy::TakeBasePoint(TCommandKit& kit, TFloatPoint base) {
    TCommandEngine& doc = kit.Doc;
    TScaleCanvas& sc = kit.SC;
    CaptureFigureAtBase(kit, base);
    sc.SetPenMode(pmCopy);
    sc.UnhighlightSelected();
    doc.ResumeCommand();
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
    sc.ClearBuffers();
    doc.ShowStepPrompt();
}

void TEditCopy::Back(TCommandKit& kit) {
    TScaleCanvas& sc = kit.SC;
    switch (kit.Step()) {
    case 1:
        kit.Band();
        break;
    case 2:
        sc.UnhighlightSelected();
        sc.ClearBuffers();
        break;
    default:
        return;
    }
    kit.GoTo(0, false);
}
