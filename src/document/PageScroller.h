// TPageScroller: a strip that holds one control wider than it may be (the document window's
// group and layer band). While the control fits, it shows the control whole; when the strip is
// narrower, an arrow button at each end moves the control (held down, it repeats): the forward
// arrow brings the first of its buttons cut at the right edge to the left edge, the back arrow
// the last one cut at the left edge to the right edge, so that each button can be brought into
// sight whole. The wheel over the strip moves it too. The strip asks for no more than its two
// arrows, so a narrow window keeps the controls beside it on the screen.
#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;

class TPageScroller : public QWidget {
  public:
    explicit TPageScroller(QWidget* parent);

    // Takes the control as the strip's content, at the start of its travel.
    void SetControl(QWidget* control);
    // The control while the strip holds it (null once it has been moved elsewhere).
    QWidget* Control() const;

    // How far the control is moved to the left, in pixels, and its most.
    int Position() const { return position_; }
    int MaxPosition() const;
    void SetPosition(int pixels); // kept within 0..MaxPosition()

    QToolButton* BackButton() const { return back_; }
    QToolButton* ForwardButton() const { return forward_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int ControlWidth() const;
    int ControlHeight() const;
    int PageStep() const;
    // The position an arrow moves to: forward (or back) to the next button cut at the edge.
    int NextPosition(bool forward) const;
    void Arrange();

    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QWidget* viewport_ = nullptr;
    QPointer<QWidget> control_;
    int position_ = 0;
};
