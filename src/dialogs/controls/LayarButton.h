// TLayarButton: the small group or layer button of the band, painted through the platform's
// raster canvas by its state: hidden (0), shown (1), shown and searchable (2) or the write group
// or layer (10). A left press advances its own state 0 -> 1 -> 2 -> 0 (10 stays), a right press
// makes it the write target (10, Write 1); only then is the owner told. The caption shows in
// FontColor, magenta on the band when the group or layer holds shapes.
#pragma once

#include "platform/Bitmap.h"
#include "platform/DrawCanvas.h"

#include <QWidget>
#include <functional>

class TLayarButton : public QWidget {
  public:
    TLayarButton(QWidget* parent, const QString& caption, int tag, bool round);

    int Shape = 0; // 0 a tab, 1 an ellipse
    int State = 2;
    int Write = 0;
    TColor FontColor = 0;
    TColor BrushColor;
    int Tag = 0;
    QString Caption;

    void SetShape(int shape);
    void SetState(int state);
    // Non-zero: state 10 and Write 1; zero: state 2 and Write 0. Repaints either way.
    void SetWrite(int write);
    void SetFontColor(TColor color);
    void SetBrushColor(TColor color);

    // Told after the press changed the state: button 0 left, 1 right.
    std::function<void(int button)> OnMouseDown;
    std::function<void()> OnMouseUp;

    // The button painted onto a canvas over the client rectangle.
    void Paint(TDrawCanvas& canvas, const TRect& client) const;

    QSize sizeHint() const override { return {14, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
