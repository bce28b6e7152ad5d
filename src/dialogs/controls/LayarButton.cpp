// The group or layer button: its states, its press and its painting.
#include "dialogs/controls/LayarButton.h"

#include "document/LayerBand.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Face colours by state: hidden dark, shown light, searchable the button face, write yellow.
QColor FaceOf(int state) {
    switch (state) {
    case lbHidden:
        return QColor(128, 128, 128);
    case lbShown:
        return QColor(255, 255, 255);
    case lbWrite:
        return QColor(255, 255, 0);
    default:
        return QColor(212, 208, 200); // clBtnFace
    }
}

} // namespace

TLayarButton::TLayarButton(QWidget* parent, const QString& caption, int tag, bool round)
    : QWidget(parent), Tag(tag), Round(round), Caption(caption) {
    setFixedSize(14, 14);
    QFont small = font();
    small.setPixelSize(10);
    small.setBold(true);
    setFont(small);
}

void TLayarButton::SetState(int state) {
    if (state == State) return;
    State = state;
    update();
}

void TLayarButton::SetCaptionColor(const QColor& color) {
    if (color == CaptionColor) return;
    CaptionColor = color;
    update();
}

void TLayarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    p.setPen(State == lbWrite ? QColor(0, 0, 0) : QColor(96, 96, 96));
    p.setBrush(FaceOf(State));
    if (Round)
        p.drawEllipse(box);
    else
        p.drawRect(box);
    if (State == lbHidden) { // a hidden group or layer is struck through
        p.setPen(QColor(64, 64, 64));
        p.drawLine(box.topLeft(), box.bottomRight());
    }
    p.setPen(CaptionColor);
    p.drawText(rect(), Qt::AlignCenter, Caption);
}

void TLayarButton::mousePressEvent(QMouseEvent* event) {
    const bool right = event->button() == Qt::RightButton;
    if (!right && event->button() != Qt::LeftButton) return;
    SetState(PressedButtonState(State, right));
    if (OnMouseDown) OnMouseDown(right ? 1 : 0);
}

void TLayarButton::mouseReleaseEvent(QMouseEvent*) {
    if (OnMouseUp) OnMouseUp();
}
