// Pan and zoom steps, the scroll-bar codes, the whole paper, one layer alone and the wheel.
#include "document/ViewControls.h"

#include "document/CommandEngine.h"
#include "document/MouseProtocol.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/NumberText.h"

#include <cmath>

namespace {

constexpr float kLineFraction = 0.1f;
constexpr float kPageFraction = 0.25f;
constexpr float kThumbFractionPerStep = 0.01f;
constexpr float kWholePaperMargin = 3;

// The window after one step; single precision, as the steps have always been computed.
TViewWindow SteppedWindow(const TScaleCanvas& sc, int kind, float f) {
    const float x1 = float(sc.View().Wx1), y1 = float(sc.View().Wy1), x2 = float(sc.View().Wx2),
                y2 = float(sc.View().Wy2);
    const float w = x2 - x1, h = y2 - y1;
    const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    switch (kind) {
    // Pans shift both edges by the same amount, so the size stays: a window 200 wide with f = 0.1
    // moves by 20.
    case vsLeft:
        return {x1 - f * w, y1, x2 - f * w, y2};
    case vsRight:
        return {x1 + f * w, y1, x2 + f * w, y2};
    case vsDown:
        return {x1, y1 + f * h, x2, y2 + f * h};
    case vsUp:
        return {x1, y1 - f * h, x2, y2 - f * h};
    // Zooms ignore f. A side from 0 to 100 has its middle at 50 and becomes 10 to 90, 0.8 of its
    // length.
    case vsZoomIn:
        return {0.2f * mx + 0.8f * x1, 0.2f * my + 0.8f * y1, 0.2f * mx + 0.8f * x2,
                0.2f * my + 0.8f * y2};
    // The same side becomes -10 to 110. The factor 1.2 is not the inverse of 0.8, so one step in
    // and one out leave 0.96 of the window, not the starting view.
    case vsZoomOut:
        return {-0.2f * mx + 1.2f * x1, -0.2f * my + 1.2f * y1, -0.2f * mx + 1.2f * x2,
                -0.2f * my + 1.2f * y2};
    // An unknown kind keeps the window, yet StepView still sets it and redraws.
    default:
        return {x1, y1, x2, y2};
    }
}

// Any other result counts as a refusal, upon which StepView goes back to the earlier window.
bool Accepted(const TViewChange& change) {
    return change.Result == TViewResult::Changed || change.Result == TViewResult::UnitScales;
}

// The order matters: the band points are updated after the view has changed, and the band is drawn
// last, over the finished drawing.
void RedrawWithBand(TMouseProtocol& mouse) {
    mouse.Engine.Host.RedrawAll();
    mouse.Engine.UpdateBandPoints();
    mouse.Bands.Draw();
}

} // namespace

QString ZoomFactorText(double fact) {
    // The sign is turned because Fact is negative for an ordinary view: -2.5 is shown as ×2.5,
    // with at most 4 significant digits.
    return QStringLiteral("×") + QString::fromStdString(FloatToStrF(-fact, ffGeneral, 4, 2));
}

void StepView(TMouseProtocol& mouse, int kind, float fraction) {
    TScaleCanvas& sc = mouse.SC;
    // Kept before SetViewWindow is tried, as it is the only way back when the new window is
    // refused.
    const TViewWindow before = CurrentView(sc);
    const TViewWindow next = SteppedWindow(sc, kind, fraction);
    if (!Accepted(sc.View().SetViewWindow(next.X1, next.Y1, next.X2, next.Y2))) {
        mouse.Bands.Draw();
        sc.View().SetViewWindow(before.X1, before.Y1, before.X2, before.Y2);
    }
    RedrawWithBand(mouse);
    // Read after the window is settled, so a refused step shows the factor of the restored view.
    mouse.Host.ShowStatus(2, ZoomFactorText(sc.View().Fact));
}

void ScrollView(TMouseProtocol& mouse, bool vertical, TScrollCode code, int position) {
    const int back = vertical ? vsUp : vsLeft;
    const int forward = vertical ? vsDown : vsRight;
    switch (code) {
    case TScrollCode::LineBack:
        return StepView(mouse, back, kLineFraction);
    case TScrollCode::LineForward:
        return StepView(mouse, forward, kLineFraction);
    case TScrollCode::PageBack:
        return StepView(mouse, back, kPageFraction);
    case TScrollCode::PageForward:
        return StepView(mouse, forward, kPageFraction);
    case TScrollCode::ThumbReleased:
        // With the middle at 50, position 70 pans forward by 0.2 of the window and 35 back by
        // 0.15. Exactly 50 moves nothing but still redraws.
        return StepView(mouse, position >= kScrollMiddle ? forward : back,
                        float(std::abs(position - kScrollMiddle)) * kThumbFractionPerStep);
    case TScrollCode::Other:
        return;
    }
}

void ShowWholePaper(TMouseProtocol& mouse) {
    TScaleCanvas& sc = mouse.SC;
    sc.View().ResetView();
    const TFloatRect& paper = sc.DocumentSettings().PaperFrame;
    // The margin is added on all four sides: a paper side from 0 to 420 is shown from -3 to 423.
    sc.View().SetViewWindow(paper.X1 - kWholePaperMargin, paper.Y1 - kWholePaperMargin,
                            paper.X2 + kWholePaperMargin, paper.Y2 + kWholePaperMargin);
    RedrawWithBand(mouse);
}

void ShowCurrentLayerOnly(TMouseProtocol& mouse) {
    mouse.SC.RedrawLayer(mouse.SC.Layers().CurrentLayer);
}

bool WheelZoom(TMouseProtocol& mouse, const TCanvasWheel& wheel) {
    // Below this only the sign of Delta counts, so a turn of several notches in one event is still
    // one zoom step.
    if (wheel.Delta == 0) return false;
    // The band is taken off first: the step paints it at the old cursor, then it follows the
    // mouse.
    StepView(mouse, wheel.Delta > 0 ? vsZoomIn : vsZoomOut, 0);
    mouse.Bands.Draw();
    // Must follow the Draw above, which needs the old cursor position to take the band off where
    // StepView painted it.
    mouse.Bands.Reset(wheel.X, wheel.Y);
    return true;
}
