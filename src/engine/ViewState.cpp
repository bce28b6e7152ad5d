// TViewState: the view transform between world millimetres and control pixels (its arithmetic
// in TScreenTransform), and the turtle pen (position and heading) the connected-line primitives
// draw from.
#include "engine/ViewState.h"

#include "engine/ViewTransform.h"

#include "platform/NumberText.h"
#include "platform/UserQuestions.h"
#include <cmath>

namespace {

constexpr double kMinMagnification = 0.001;
constexpr double kMaxMagnification = 1000.0;
constexpr double kDegenerateHeight = 1e-6;

} // namespace

QString MagnificationTitle() {
    return QStringLiteral("表示倍率");
}

QString MagnificationMessage(double magnification) {
    return QStringLiteral("表示倍率 ") + QString::fromLatin1(FloatToStr(magnification)) +
           QStringLiteral(" が、") + QStringLiteral("最大(1000) 最小値(0.001)を越えています。");
}

int TViewState::ResetView() {
    Wx1 = Left;
    Wx2 = Left + Width;
    Wy1 = Top;
    Wy2 = Top + Height;
    Viewport = {Wx1, Wy1, Wx2, Wy2};
    Lpx = Lpy = 0;
    XScale = Fact = 1.0;
    // The window equals the viewport, so both scales are the identity; a negative x scale here
    // would mirror every drawing until the first zoom.
    if (Wy2 - Wy1 >= kDegenerateHeight) {
        XScale = (Viewport[3] - Viewport[1]) / (Wy2 - Wy1);
        Fact = (Viewport[3] - Viewport[1]) / (Wy2 - Wy1);
    }
    return 0;
}

namespace {

// The window and scales a zoom may have to give back.
struct TWindowBackup {
    explicit TWindowBackup(const TViewState& view)
        : Wx1(view.Wx1), Wy1(view.Wy1), Wx2(view.Wx2), Wy2(view.Wy2), XScale(view.XScale),
          Fact(view.Fact) {}
    void Restore(TViewState& view) const {
        view.Wx1 = Wx1, view.Wy1 = Wy1, view.Wx2 = Wx2, view.Wy2 = Wy2;
        view.XScale = XScale, view.Fact = Fact;
    }
    double Wx1, Wy1, Wx2, Wy2, XScale, Fact;
};

} // namespace

TViewChange TViewState::SetViewWindowAtAnyMagnification(double x1, double y1, double x2,
                                                        double y2) {
    if (Height < 1) return {TViewResult::NoControlHeight, 0};
    const TWindowBackup before(*this);

    // The window's width follows its height and the control's shape; the x extent of the
    // corners gives only the left edge.
    const float aspect = static_cast<float>(Width) / static_cast<float>(Height);
    Wx1 = x2 < x1 ? x2 : x1;
    Wx2 = Wx1 + std::fabs(y2 - y1) * aspect;
    Wy1 = y1 > y2 ? y1 : y2;
    Wy2 = y1 > y2 ? y2 : y1;
    if (std::fabs(Wy2 - Wy1) < kDegenerateHeight) {
        XScale = Fact = 1.0;
        if (std::isfinite(Wx1) && std::isfinite(Wx2) && std::isfinite(Wy1) && std::isfinite(Wy2))
            return {TViewResult::UnitScales, 0};
        before.Restore(*this);
        return {TViewResult::NotFinite, 0};
    }
    XScale = -(Viewport[3] - Viewport[1]) / (Wy2 - Wy1);
    Fact = (Viewport[3] - Viewport[1]) / (Wy2 - Wy1);

    // A window that overflows or is not a number must not replace a working view.
    if (!std::isfinite(Wx1) || !std::isfinite(Wx2) || !std::isfinite(Wy1) || !std::isfinite(Wy2) ||
        !std::isfinite(XScale) || !std::isfinite(Fact)) {
        before.Restore(*this);
        return {TViewResult::NotFinite, 0};
    }
    return {TViewResult::Changed, std::fabs(Fact)};
}

TViewChange TViewState::SetViewWindow(double x1, double y1, double x2, double y2) {
    const TWindowBackup before(*this);
    const TViewChange change = SetViewWindowAtAnyMagnification(x1, y1, x2, y2);
    if (change.Result != TViewResult::Changed ||
        (change.Magnification >= kMinMagnification && change.Magnification <= kMaxMagnification))
        return change;
    before.Restore(*this);
    UserQuestions().ShowMessage(MagnificationTitle(), MagnificationMessage(change.Magnification),
                                TMessageKind::Warning);
    return {TViewResult::MagnificationOutOfRange, change.Magnification};
}

TScreenTransform::TScreenTransform(const TViewState& view)
    : wx1_(view.Wx1), wy1_(view.Wy1), wy2_(view.Wy2), xScale_(view.XScale), fact_(view.Fact),
      left_(view.Viewport[0]), top_(view.Viewport[1]), dirY_(view.DirY) {}

void TViewState::WorldToScreen(float& x, float& y) const {
    TScreenTransform(*this).Apply(x, y);
}

void TViewState::ScreenToWorld(float& x, float& y) const {
    const long double sx = x, sy = y;
    x = static_cast<float>((sx - Viewport[0]) / XScale + Wx1);
    y = static_cast<float>(DirY ? (sy - Viewport[1]) / Fact + Wy1
                                : Wy2 - (sy - Viewport[1]) / Fact);
}

void TViewState::Turn(double degrees) {
    Angle = std::fmod(Angle + degrees, 360.0);
}
