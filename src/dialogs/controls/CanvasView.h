// TCanvasView: the thin widget that shows a canvas the dialog owns. It hands its size to the
// canvas and copies the canvas's control surface to the screen; the canvas is drawn by its
// owner, never in the paint event, so what the owner draws directly on the control (a selection
// frame) stays until the owner redraws. Clicks and double clicks of the left button are told.
#pragma once

#include <QWidget>
#include <functional>

class TScaleCanvas;

class TCanvasView : public QWidget {
  public:
    TCanvasView(TScaleCanvas& canvas, QWidget* parent);

    TScaleCanvas& Canvas;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
