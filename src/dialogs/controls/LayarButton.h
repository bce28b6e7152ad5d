// TLayarButton: the small group or layer button of the band. Its state shows hidden (0), shown
// (1), shown and searchable (2) or the write group or layer (10); a left press advances its own
// state 0 -> 1 -> 2 -> 0 (10 stays), a right press makes it 10, and only then is the owner told.
// The caption shows in magenta when the group or layer holds shapes.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class TLayarButton : public QWidget {
  public:
    TLayarButton(QWidget* parent, const QString& caption, int tag, bool round);

    int State = 2;
    int Tag = 0;
    bool Round = false;
    QString Caption;
    QColor CaptionColor = Qt::black;

    void SetState(int state);
    void SetCaptionColor(const QColor& color);

    // Told after the press changed the state: button 0 left, 1 right.
    std::function<void(int button)> OnMouseDown;
    std::function<void()> OnMouseUp;

    QSize sizeHint() const override { return {14, 14}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
