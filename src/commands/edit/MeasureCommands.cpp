// Area, perimeter and text sum: the measuring commands of the document window.
#include "commands/edit/MeasureCommands.h"

#include "document/ClickPoints.h"
#include "document/DocumentCommands.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Clipboard.h"
#include "platform/Cp932.h"
#include "platform/NumberText.h"
#include "platform/UserQuestions.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kMarkerColor = 15;
constexpr int kEraseColor = 0;
constexpr int kHighlightColor = 15;
constexpr float kCloseDistance = 1e-6f;
constexpr int kTextChanged = 4; // LastChangeKind after a sum was written into a text
constexpr const char* kQuit = "ProcessQuitAction";

void ShowStep(TCommandEngine& doc, int step) {
    doc.CommandStep = step;
    doc.ShowStepPrompt();
}

// --- Area and perimeter ---------------------------------------------------------------------

// The angle and length locks of the frame applied to the next vertex after `from`.
TFloatPoint Constrained(const TCommandEngine& doc, TFloatPoint from, TFloatPoint p) {
    const TToolState& t = ToolState();
    const double scale = doc.SC.Layers().CurrentScale != 0 ? doc.SC.Layers().CurrentScale : 1.0;
    const double dx = p.X - from.X, dy = p.Y - from.Y;
    const double toRad = std::numbers::pi / 180.0;
    if (t.SetAngleButton.Down && t.AngleStep > 0) {
        const double d = std::atan2(dy, dx) / toRad;
        const double base = t.SetAngleButton.Checked ? t.BaseAngle : 0.0;
        const double k = std::floor((d - base) / t.AngleStep + 0.5);
        const double a = (base + k * t.AngleStep) * toRad;
        double r = std::hypot(dx, dy) * std::cos(d * toRad - a);
        if (t.SetLengthButton.Down) r = t.FixedLength / scale;
        return {static_cast<float>(from.X + r * std::cos(a)),
                static_cast<float>(from.Y + r * std::sin(a))};
    }
    if (t.SetLengthButton.Down) {
        const double length = std::hypot(dx, dy);
        if (length == 0) return p; // no direction to go in
        const double r = t.FixedLength / scale / length;
        return {static_cast<float>(from.X + dx * r), static_cast<float>(from.Y + dy * r)};
    }
    return p;
}

bool AddVertexMarker(TCommandEngine& doc, TFloatPoint p) {
    return doc.SC.AddMarkerAndDraw(kMarkerColor, doc.SC.Layers().CurrentLayer, p.X, p.Y, 1, 0) == 0;
}

void FirstVertex(TCommandEngine& doc, const TClick& click, TFloatPoint p) {
    doc.BandCursor = {click.X, click.Y};
    doc.Host.EnableFrameAction(kQuit, true);
    doc.SC.ClearMarkers();
    doc.GX1 = p.X;
    doc.GY1 = p.Y;
    doc.Points[0] = p;
    const bool marked = AddVertexMarker(doc, p);
    doc.PointCount = 1;
    doc.SC.DeselectAll();
    ShowStep(doc, 1);
    if (marked) doc.SetEscEnabled(true);
}

void NextVertex(TCommandEngine& doc, TFloatPoint p) {
    doc.Host.EnableFrameAction(kQuit, true);
    p = Constrained(doc, {doc.GX1, doc.GY1}, p);
    if (std::hypot(p.X - doc.Points[0].X, p.Y - doc.Points[0].Y) <= kCloseDistance) {
        if (doc.CommandMode == cmGetArea)
            GetAreaFinish(doc);
        else
            GetSumLengthFinish(doc);
        return;
    }
    if (doc.PointCount >= kScratchCapacity) {
        UserQuestions().ShowMessage(QString(), QStringLiteral("Count Over!"),
                                    TMessageKind::Information);
        return;
    }
    doc.Points[static_cast<size_t>(doc.PointCount)] = p;
    doc.Host.DrawRubberBand();
    if (AddVertexMarker(doc, p)) doc.SetEscEnabled(true);
    ++doc.PointCount;
    doc.GX1 = p.X;
    doc.GY1 = p.Y;
    doc.UpdateBandPoints();
    doc.Host.DrawRubberBand();
    ShowStep(doc, 1);
}

// The value, its unit and the question; the clipboard gets the number alone on Yes.
void FinishMeasure(TCommandEngine& doc, bool area) {
    doc.Host.DrawRubberBand();
    ShowStep(doc, 2);
    const int count = std::clamp(doc.PointCount, 0, kScratchCapacity);
    for (int i = 0; i < count; ++i)
        doc.SC.RedrawMarker(i, kEraseColor);
    const TMeasureStyle style = MeasureStyleOf(doc.SC);
    double value = area ? RingArea(doc.Points.data(), count) : RingLength(doc.Points.data(), count);
    QString unit;
    if (area) {
        unit = QStringLiteral("mm2");
        if (style.AreaInSquareMetres) {
            value *= 1e-6;
            unit = QStringLiteral("ｍ2");
        }
    } else {
        unit = QStringLiteral("mm");
        if (style.LengthInMetres) {
            value *= 0.001;
            unit = QStringLiteral("ｍ");
        }
    }
    const std::string s = FloatToStrF(value, ffFixed, 15, style.Decimals);
    const QString text = (area ? QStringLiteral("面積は、") : QStringLiteral("周長は、")) +
                         QString::fromStdString(s) + QStringLiteral(" ") + unit +
                         QStringLiteral(" です。\nクリップボードにコピーしますか？");
    if (UserQuestions().AskYesNo(QStringLiteral("確認"), text, TMessageKind::Confirmation) ==
        mrYes) {
        SetClipboardText(s);
    } else {
        ShowStep(doc, 0);
    }
    doc.Host.EnableFrameAction(kQuit, false);
    doc.PointCount = 0;
    doc.SC.ClearMarkers();
}

// --- Text sum ---------------------------------------------------------------------------------

int Truncated(float v) {
    return static_cast<int>(v);
}

// The texts wholly inside the range (GX1, GY1)-(GX2, GY2) become the selection, highlighted.
void SelectRangeTexts(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    const float x1 = std::min(doc.GX1, doc.GX2), x2 = std::max(doc.GX1, doc.GX2);
    const float y1 = std::min(doc.GY1, doc.GY2), y2 = std::max(doc.GY1, doc.GY2);
    float px1 = x1, py1 = y1, px2 = x2, py2 = y2;
    sc.View().WorldToScreen(px1, py1);
    sc.View().WorldToScreen(px2, py2);
    sc.DeselectAll();
    // The pixel of the world minimum first, as the rectangle selections take their corners.
    sc.SelectTextsInRect(Truncated(px1), Truncated(py1), Truncated(px2), Truncated(py2));
    doc.EnableRangeActions(true);
    sc.ClearBuffers();
    sc.HighlightSelectedTexts(kHighlightColor);
    doc.EnableTransformActions(true);
}

// The point of a text's box that anchor names, from the box's corners (corner 1 bottom-left,
// 2 top-left, 4 bottom-right): the same fractions of the sides ComputeTextBox puts it at.
TFloatPoint AnchorPointOf(const TScaleCanvas& sc, const TAText& t, int anchor) {
    const TTextCorners unit = sc.ComputeTextBox(anchor, 0, 0, 1, 1, 0);
    const float w = unit[3].X - unit[0].X, h = unit[1].Y - unit[0].Y;
    const float fx = w != 0 ? -unit[0].X / w : 0, fy = h != 0 ? -unit[0].Y / h : 0;
    return {t.X1 + fx * (t.X4 - t.X1) + fy * (t.X2 - t.X1),
            t.Y1 + fx * (t.Y4 - t.Y1) + fy * (t.Y2 - t.Y1)};
}

// The text's content becomes s; its box is measured again for s with the text's own sizes, at
// the point of the old box the frame's base position names.
void WriteIntoText(TScaleCanvas& sc, TAText& t, const std::string& s) {
    const int anchor = ToolState().BasePos;
    const TFloatPoint at = AnchorPointOf(sc, t, anchor);
    const float width = sc.MeasureTextWidth(s, t.WIDTH, t.HEIGHT, t.DISTANCE, t.Angle);
    const TTextCorners box = sc.ComputeTextBox(anchor, at.X, at.Y, width, t.HEIGHT, t.Angle);
    t.X1 = box[0].X, t.Y1 = box[0].Y;
    t.X2 = box[1].X, t.Y2 = box[1].Y;
    t.X3 = box[2].X, t.Y3 = box[2].Y;
    t.X4 = box[3].X, t.Y4 = box[3].Y;
    t.TEXT = s;
    sc.Modified = true;
}

bool IsInTexts(TScaleCanvas& sc, const TAText* text) {
    if (!text) return false;
    for (int i = 1, n = sc.GetTextCount(); i <= n; ++i)
        if (sc.GetText(i) == text) return true;
    return false;
}

void CopySum(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    doc.LastChangeKind = 0;
    sc.ClearBuffers();
    sc.UnhighlightSelectedTexts();
    const std::string s = FloatToStr(static_cast<double>(sc.SumSelectedTexts()));
    SetClipboardText(s);
    doc.ShowStatus(QStringLiteral("数値 ") + Cp932ToQString(s) +
                   QStringLiteral(" をクリップボードにコピーしました。"));
    sc.DeselectAll();
    ShowStep(doc, 0);
    doc.Host.DrawRubberBand();
    doc.EnableTransformActions(false);
    doc.SetEscEnabled(false);
}

void WriteSum(TCommandEngine& doc, const TClick& click) {
    TScaleCanvas& sc = doc.SC;
    if (!sc.FindTextAt(click.X, click.Y) || !sc.FoundText) return;
    TAText& text = *sc.FoundText;
    doc.PickedText = &text;
    doc.SavedText = text;
    const TMeasureStyle style = MeasureStyleOf(sc);
    const double sum = static_cast<double>(sc.SumSelectedTexts());
    const std::string s =
        FloatToStrF(sum, style.ThousandsComma ? ffNumber : ffFixed, 15, style.Decimals);
    WriteIntoText(sc, text, s);
    doc.ShowStatus(QStringLiteral("数値 ") + Cp932ToQString(s) +
                   QStringLiteral(" でデータを変更しました。"));
    doc.SetEscEnabled(true);
    doc.LastChangeKind = kTextChanged;
    sc.UnhighlightSelectedTexts();
    sc.RedrawText(&doc.SavedText, kEraseColor);
    sc.RedrawText(&text, text.COLOR);
    ShowStep(doc, 0);
    sc.DeselectAll();
    doc.Host.DrawRubberBand();
    doc.EnableTransformActions(false);
}

// The text the last sum was written into gets its old fields back, when it is still in the
// drawing (another command may have deleted it since).
void UndoWrittenSum(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    if (doc.LastChangeKind != kTextChanged || !IsInTexts(sc, doc.PickedText)) return;
    TAText& text = *doc.PickedText;
    sc.RedrawText(&text, kEraseColor);
    const TByte flags = text.Flags; // the selection stays as it is now
    text = doc.SavedText;
    text.Flags = flags;
    sc.Modified = true;
    sc.RedrawText(&text, text.COLOR);
}

} // namespace

TMeasureStyle MeasureStyleOf(const TScaleCanvas& sc) {
    // The dimension style's integers: 0 thousands comma, 1 dimension ends, 2 length unit,
    // 3 decimal places, 5 area unit.
    const auto& ints = sc.DocumentSettings().DimensionSettings.Ints;
    TMeasureStyle style;
    style.ThousandsComma = ints[0] == 1;
    style.LengthInMetres = ints[2] == 1;
    style.Decimals = std::clamp(ints[3], 0, 15);
    style.AreaInSquareMetres = ints[5] == 1;
    return style;
}

double RingArea(const TFloatPoint* points, int count) {
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const TFloatPoint& a = points[i];
        const TFloatPoint& b = points[(i + 1) % count];
        twice += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return std::fabs(twice) / 2;
}

double RingLength(const TFloatPoint* points, int count) {
    double length = 0;
    for (int i = 0; i < count; ++i) {
        const TFloatPoint& a = points[i];
        const TFloatPoint& b = points[(i + 1) % count];
        length += std::hypot(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
    }
    return length;
}

void GetAreaClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    if (doc.CommandStep == 2) {
        EditPasteTextClick(doc, click);
        doc.ShowStepPrompt();
        return;
    }
    float x = 0, y = 0;
    if (doc.CommandStep == 0) {
        if (!PointOfClick(doc, click, x, y)) return;
        FirstVertex(doc, click, {x, y});
    } else if (doc.CommandStep == 1) {
        if (click.Button == mbRight) {
            if (!SnapOfClickFrom(doc, click, doc.GX1, doc.GY1, x, y)) return;
        } else if (!PointOfClick(doc, click, x, y)) {
            return;
        }
        NextVertex(doc, {x, y});
    }
}

void GetAreaBack(TCommandEngine& doc) {
    TScaleCanvas& sc = doc.SC;
    if (doc.CommandStep <= 1 && doc.PointCount > 0) {
        --doc.PointCount;
        sc.RedrawMarker(doc.PointCount, kEraseColor);
        sc.DeleteMarker(doc.PointCount);
        ShowStep(doc, 1);
        doc.Host.DrawRubberBand();
        doc.SetEscEnabled(true);
        return;
    }
    sc.ClearMarkers();
    doc.Host.DrawRubberBand();
    ShowStep(doc, 0);
    doc.PointCount = 0;
    doc.SetEscEnabled(false);
}

void GetAreaFinish(TCommandEngine& doc) {
    FinishMeasure(doc, true);
}

void GetSumLengthFinish(TCommandEngine& doc) {
    FinishMeasure(doc, false);
}

void GetSumTextClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    doc.NumericMoveDone = false;
    doc.LastChangeKind = 0;
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    switch (doc.CommandStep) {
    case 0:
        doc.BandCursor = {click.X, click.Y};
        doc.GX1 = w.X;
        doc.GY1 = w.Y;
        ShowStep(doc, 1);
        doc.SetEscEnabled(true);
        if (click.Button == mbLeft) doc.EnableRangeActions(false);
        break;
    case 1:
        doc.Host.DrawRubberBand();
        doc.GX2 = w.X;
        doc.GY2 = w.Y;
        doc.UpdateBandPoints();
        SelectRangeTexts(doc);
        ShowStep(doc, click.Button == mbRight ? 3 : 2);
        doc.SetEscEnabled(true);
        break;
    case 2:
        if (doc.SC.PickText(click.X, click.Y) && doc.SC.CurrentText)
            doc.SC.ShowCurrentTextSelection(kHighlightColor);
        break;
    case 3:
        if (click.Button == mbLeft)
            CopySum(doc);
        else
            WriteSum(doc, click);
        break;
    default:
        break;
    }
}

void GetSumTextBack(TCommandEngine& doc) {
    switch (doc.CommandStep) {
    case 0:
        UndoWrittenSum(doc);
        doc.LastChangeKind = 0;
        ShowStep(doc, 0);
        doc.Host.DrawRubberBand();
        doc.SetEscEnabled(false);
        break;
    case 1:
        doc.Host.DrawRubberBand();
        ShowStep(doc, 0);
        doc.SetEscEnabled(false);
        break;
    case 2:
        doc.Host.RedrawAll();
        ShowStep(doc, 0);
        doc.SetEscEnabled(false);
        doc.EnableRangeActions(false);
        doc.EnableTransformActions(false);
        break;
    case 3:
        doc.SC.ClearBuffers();
        doc.Host.DrawRubberBand();
        ShowStep(doc, 2);
        doc.SetEscEnabled(true);
        doc.EnableRangeActions(true);
        doc.EnableTransformActions(true);
        break;
    default:
        break;
    }
}

void EditPasteTextClick(TCommandEngine& doc, const TClick& click) {
    if (click.Button != mbLeft && click.Button != mbRight) return;
    float x = 0, y = 0;
    if (!PointOfClick(doc, click, x, y)) return;
    const std::optional<std::string> text = ClipboardText();
    if (!text) {
        UserQuestions().ShowMessage(QString(),
                                    QStringLiteral("The clipboard does not contain text."),
                                    TMessageKind::Information);
        return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text->size()) {
        size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    // One and a half character heights from one line's base to the next.
    doc.SC.PasteTextLines(&lines, x, y, doc.SC.TextStyle().FontHeight * 1.5f);
}

void RegisterMeasureCommands() {
    ModeHandlers().SetClick(cmGetArea, GetAreaClick);
    ModeHandlers().SetClick(cmGetSumLength, GetAreaClick);
    ModeHandlers().SetClick(cmGetSumText, GetSumTextClick);
}
