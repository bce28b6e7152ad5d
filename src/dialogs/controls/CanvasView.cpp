// The widget over a dialog's own canvas.
#include "dialogs/controls/CanvasView.h"

#include "engine/ScaleCanvas.h"
#include "platform/Bitmap.h"

#include <QMouseEvent>
#include <QPainter>

// Shows the canvas's image at the widget's top left corner, passes size changes on to the canvas
// and turns left button events into the two callbacks.
TCanvasView::TCanvasView(TScaleCanvas& canvas, QWidget* parent) : QWidget(parent), Canvas(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TCanvasView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& image = Canvas.ControlSurface.Image();
    painter.drawImage(QPoint(0, 0), image);
    const QColor ground = QColor::fromRgb(ColorToPixel(Canvas.Color));
    // Qt erases nothing under an opaque widget, so the uncovered strips are filled here. A 100x50
    // widget over an 80x40 image fills 20x50 on the right and 80x10 below.
    if (width() > image.width())
        painter.fillRect(image.width(), 0, width() - image.width(), height(), ground);
    if (height() > image.height())
        painter.fillRect(0, image.height(), image.width(), height() - image.height(), ground);
}

void TCanvasView::resizeEvent(QResizeEvent*) {
    Canvas.SetControlSize(width(), height());
}

void TCanvasView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        OnClick)
        OnClick();
}

void TCanvasView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}
