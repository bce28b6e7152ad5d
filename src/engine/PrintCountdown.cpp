// TScaleCanvas: the countdown of the elements a print or a writer still has to send. The count
// is exact for every element; the painted count follows it at the pace of the Esc poll, since a
// text painted for each of a million lines would outcost the lines.
#include "engine/ScaleCanvas.h"

#include "platform/Cp932.h"

#include <chrono>
#include <optional>
#include <string>

namespace {

// The corner the countdown takes, and where its text starts.
constexpr TRect kCountdownArea{0, 0, 200, 40};
constexpr TRect kCountdownBox{5, 5, 200, 40};
constexpr int kCountdownFontHeight = 10;
constexpr TColor kCountdownRed = 255;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void TScaleCanvas::StepDataCount() {
    if (Count) --DataCount;
}

void TScaleCanvas::ShowDataCount(std::string_view label, int index) {
    if (!Count) return;
    --DataCount;
    TDrawCanvas& canvas = controlCanvas_;
    if (DataCount <= 0) {
        // The corner shows the drawing again.
        const TRect area = kCountdownArea;
        if (BackBuffer.Width() == ControlSurface.Width() &&
            BackBuffer.Height() == ControlSurface.Height())
            canvas.CopyRect(area, BackBuffer, area);
        else {
            canvas.Brush = {bsSolid, Color};
            canvas.FillRect(area);
        }
        countdownShownNs_ = -1;
        Invalidate();
        return;
    }
    const long long now = NowNs();
    if (countdownShownNs_ >= 0 && now - countdownShownNs_ < kCountdownIntervalNs) return;
    countdownShownNs_ = now;

    static const std::string prefix = Cp932Literal("残り：　");
    static const std::string suffix = Cp932Literal(" [出力データ]");
    std::string text = prefix + std::to_string(DataCount) + suffix;
    text.append(label);
    if (index != 0) text += std::to_string(index);

    const TFont font = canvas.Font;
    const int align = canvas.TextAlign;
    canvas.Font.Height = kCountdownFontHeight;
    canvas.Font.Width = 0;
    canvas.Font.Escapement = 0;
    canvas.Font.Color = kCountdownRed;
    canvas.TextAlign = TA_LEFT + TA_TOP;
    canvas.Brush = {bsSolid, Color};
    canvas.Pen.Color = 0;
    // The box is cleared, the text written inside it, and the box framed in the brush.
    const std::optional<TRect> clip = canvas.ClipRect();
    canvas.FillRect(kCountdownBox);
    canvas.SetClipRect(kCountdownBox);
    canvas.TextOut(10, 10, text);
    if (clip)
        canvas.SetClipRect(*clip);
    else
        canvas.ClearClipRect();
    canvas.FrameRect(kCountdownBox);
    canvas.Font = font;
    canvas.TextAlign = align;
    Invalidate();
}
