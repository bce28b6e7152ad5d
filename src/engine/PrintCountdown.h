// The countdown's picture: its text and how it is painted in the top-left corner of a canvas.
// TScaleCanvas::ShowDataCount paints it on the control; whoever needs the same picture elsewhere
// paints it from here.
#pragma once

#include "platform/DrawCanvas.h"

#include <string>
#include <string_view>

// The corner the countdown takes on the control, and the box its text is written in.
inline constexpr TRect kCountdownArea{0, 0, 200, 40};
inline constexpr TRect kCountdownBox{5, 5, 200, 40};

// "残り：　<count> [出力データ]<label><index>" in CP932; an index of 0 is left out.
std::string CountdownText(int count, std::string_view label, int index);

// The box cleared in the background colour, the text written in red inside it from (10, 10),
// and the box framed. The text takes the canvas's font face; the canvas's font and alignment are
// put back.
void PaintCountdown(TDrawCanvas& canvas, TColor background, const std::string& text);
