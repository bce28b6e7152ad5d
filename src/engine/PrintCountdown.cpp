// TScaleCanvas: the countdown of the elements a print or a writer still has to send. The count
// is exact for every element; its picture follows it at most ten times a second, and the window
// is told to show each picture at once, since the print keeps its event loop from it.
#include "engine/PrintCountdown.h"

#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"

#include <chrono>
#include <optional>
#include <string>

namespace {

constexpr int kCountdownFontHeight = 10;
constexpr TColor kCountdownRed = 255;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::string CountdownText(int count, std::string_view label, int index) {
    static const std::string prefix = Cp932Literal("残り：　");
    static const std::string suffix = Cp932Literal(" [出力データ]");
    std::string text = prefix + std::to_string(count) + suffix;
    text.append(label);
    if (index != 0) text += std::to_string(index);
    return text;
}

void PaintCountdown(TDrawCanvas& canvas, TColor background, const std::string& text) {
    const TFont font = canvas.Font;
    const int align = canvas.TextAlign;
    canvas.Font.Height = kCountdownFontHeight;
    canvas.Font.Width = 0;
    canvas.Font.Escapement = 0;
    canvas.Font.Color = kCountdownRed;
    canvas.TextAlign = TA_LEFT + TA_TOP;
    canvas.Brush = {bsSolid, background};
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
}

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
        if (PresentCountdown) PresentCountdown(area);
        return;
    }
    const long long now = NowNs();
    if (countdownShownNs_ >= 0 && now - countdownShownNs_ < kCountdownIntervalNs) return;
    countdownShownNs_ = now;
    PaintCountdown(canvas, Color, CountdownText(DataCount, label, index));
    Invalidate();
    if (PresentCountdown) PresentCountdown(kCountdownArea);
}
