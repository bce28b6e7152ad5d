// The group or layer button: its states, its press and its painting by the state table.
#include "dialogs/controls/LayarButton.h"

#include "dialogs/controls/RasterPaint.h"
#include "document/LayerBand.h"
#include "platform/Cp932.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>

namespace {

constexpr TColor kWhite = 0xFFFFFF;

TColor ButtonFace(const QWidget& widget) {
    const QColor c = widget.palette().color(QPalette::Button);
    return RGBColor(c.red(), c.green(), c.blue());
}

// The caption's colour moved toward black on a light fill (toward white on a dark one) until its
// small bold text stands out of the fill: white on the face of a hidden button, or magenta on a
// light face, keep their hue as far as they can but stay readable.
TColor ReadableOn(TColor caption, TColor fill) {
    constexpr double kReadable = 4.5;
    if (ContrastRatio(caption, fill) >= kReadable) return caption;
    const int toward = RelativeLuminance(fill) > 0.18 ? 0 : 255;
    TColor moved = caption;
    for (int step = 1; step <= 16 && ContrastRatio(moved, fill) < kReadable; ++step) {
        auto mix = [&](int value) { return value + (toward - value) * step / 16; };
        moved = RGBColor(mix(RedOf(caption)), mix(GreenOf(caption)), mix(BlueOf(caption)));
    }
    return moved;
}

} // namespace

TLayarButton::TLayarButton(QWidget* parent, const QString& caption, int tag, bool round)
    : QWidget(parent), Shape(round ? 1 : 0), BrushColor(ButtonFace(*this)), Tag(tag),
      Caption(caption) {
    setFixedSize(14, 14);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLayarButton::SetShape(int shape) {
    if (shape == Shape) return;
    Shape = shape;
    update();
}

void TLayarButton::SetState(int state) {
    if (state == State) return;
    State = state;
    update();
}

void TLayarButton::SetWrite(int write) {
    State = write != 0 ? lbWrite : lbSearchable;
    Write = write != 0 ? 1 : 0;
    update();
}

void TLayarButton::SetFontColor(TColor color) {
    if (color == FontColor) return;
    FontColor = color;
    update();
}

void TLayarButton::SetBrushColor(TColor color) {
    if (color == BrushColor) return;
    BrushColor = color;
    update();
}

void TLayarButton::Paint(TDrawCanvas& c, const TRect& r) const {
    TColor caption = FontColor;
    // What lies outside the button's own shape keeps the face of the bar.
    c.Brush = {bsSolid, ButtonFace(*this)};
    c.FillRect(r);
    switch (State) {
    case lbHidden:
    case lbShown:
        c.Brush = {bsSolid, BrushColor};
        c.FillRect(r);
        if (State == lbHidden) caption = kWhite;
        break;
    case lbSearchable:
        c.Pen = {pmCopy, psSolid, 0, 1};
        c.Brush = {bsSolid, BrushColor};
        if (Shape == 1) {
            c.Ellipse(0, 0, r.Right - r.Left, r.Bottom - r.Top);
        } else {
            // A tab: a flat top and cut lower corners.
            const std::array<TPoint, 6> tab = {{{r.Left, r.Top},
                                                {r.Left, r.Bottom - 2},
                                                {r.Left + 1, r.Bottom - 1},
                                                {r.Right - 2, r.Bottom - 1},
                                                {r.Right - 1, r.Bottom - 2},
                                                {r.Right - 1, r.Top}}};
            c.Polygon(tab);
        }
        break;
    case lbWrite:
        caption = kWhite;
        c.Brush = {bsSolid, 0};
        if (Shape == 1)
            c.Ellipse(0, 0, r.Right - r.Left, r.Bottom - r.Top);
        else
            c.FillRect(r);
        break;
    default:
        break;
    }
    c.Brush.Style = bsClear;
    c.Font.Height = 10;
    c.Font.Weight = 700;
    c.Font.Color = ReadableOn(caption, State == lbWrite ? 0 : BrushColor);
    c.TextAlign = TA_CENTER + TA_TOP;
    c.TextOut((r.Left + r.Right) / 2, (r.Top + r.Bottom - c.Font.Height) / 2,
              QStringToCp932(Caption));
}

void TLayarButton::paintEvent(QPaintEvent*) {
    PaintOnRaster(*this);
}

void TLayarButton::mousePressEvent(QMouseEvent* event) {
    const bool right = event->button() == Qt::RightButton;
    if (!right && event->button() != Qt::LeftButton) return;
    State = PressedButtonState(State, right);
    if (right) Write = 1;
    if (OnMouseDown) OnMouseDown(right ? 1 : 0);
    repaint();
}

void TLayarButton::mouseReleaseEvent(QMouseEvent*) {
    if (OnMouseUp) OnMouseUp();
}
