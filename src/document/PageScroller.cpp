// The strip with arrow buttons at its ends around a control wider than itself.
#include "document/PageScroller.h"

#include <QEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

namespace {

constexpr int kArrowWidth = 14;
constexpr int kWheelStep = 45; // three of the band's small buttons per notch of the wheel
// Qt gives wheel angles in eighths of a degree, so 120 is the 15-degree notch of a common wheel.
constexpr int kWheelNotch = 120;

QToolButton* ArrowButton(QWidget* parent, const char* name, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // A click on an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

} // namespace

TPageScroller::TPageScroller(QWidget* parent) : QWidget(parent) {
    // Qt clips a child to its parent, so this inner widget cuts the shifted control off at the
    // arrows instead of letting it run under them.
    viewport_ = new QWidget(this);
    back_ = ArrowButton(this, "PageScrollerBack", Qt::LeftArrow);
    forward_ = ArrowButton(this, "PageScrollerForward", Qt::RightArrow);
    QObject::connect(back_, &QToolButton::clicked, this,
                     [this] { SetPosition(NextPosition(false)); });
    QObject::connect(forward_, &QToolButton::clicked, this,
                     [this] { SetPosition(NextPosition(true)); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TPageScroller::SetControl(QWidget* control) {
    if (control_) control_->removeEventFilter(this);
    control_ = control;
    position_ = 0;
    if (control_) {
        control_->setParent(viewport_);
        control_->installEventFilter(this);
        // setParent() hides a widget, so it has to be shown again here.
        control_->show();
    }
    updateGeometry();
    Arrange();
}

QWidget* TPageScroller::Control() const {
    // The parent is compared because another owner may have taken the control over by reparenting
    // it; a deleted control has already turned the QPointer null.
    return control_ && control_->parentWidget() == viewport_ ? control_.data() : nullptr;
}

int TPageScroller::ControlWidth() const {
    const QWidget* control = Control();
    if (!control) return 0;
    return std::max(control->sizeHint().width(), control->minimumSizeHint().width());
}

int TPageScroller::MaxPosition() const {
    const int width = ControlWidth();
    if (width <= this->width()) return 0;
    // The travel ends where the control's right edge meets the forward arrow. A control of 500 in
    // a strip of 300 has 300 - 28 = 272 pixels of view, so the most is 228.
    return width - std::max(this->width() - 2 * kArrowWidth, 0);
}

int TPageScroller::PageStep() const {
    // Three quarters of the view, so a page keeps a quarter of the old one in sight; the lower
    // bound keeps the step above zero in a very narrow strip.
    return std::max(viewport_->width() * 3 / 4, kArrowWidth);
}

int TPageScroller::NextPosition(bool forward) const {
    const QWidget* control = Control();
    if (!control) return position_;
    // The control's buttons: the shown widgets with no shown widget inside, as spans of the
    // control's x.
    const int seenLeft = position_, seenRight = position_ + viewport_->width();
    // When no part is cut on the side asked for, this extreme value is returned as it is, and the
    // clamp in SetPosition makes it the end of the travel.
    int next = forward ? INT_MAX : INT_MIN;
    for (const QWidget* part : control->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(control)) continue;
        const bool hasShownParts = std::any_of(
            part->children().begin(), part->children().end(), [control](const QObject* child) {
                const auto* widget = qobject_cast<const QWidget*>(child);
                return widget && widget->isVisibleTo(control);
            });
        // A container spans its buttons and would count as cut long before they do, so the
        // innermost shown widgets decide.
        if (hasShownParts) continue;
        const int left = part->mapTo(control, QPoint(0, 0)).x(), right = left + part->width();
        if (forward && right > seenRight) next = std::min(next, left);
        // With a view of 100 at position 200, a button spanning 180 to 210 is cut at the left and
        // gives 210 - 100 = 110, which puts its right edge at the view's right edge.
        if (!forward && left < seenLeft) next = std::max(next, right - viewport_->width());
    }
    // A button wider than the strip, or none cut: a page on.
    if (forward && next <= position_) return position_ + PageStep();
    if (!forward && next >= position_) return position_ - PageStep();
    return next;
}

void TPageScroller::SetPosition(int pixels) {
    const int position = std::clamp(pixels, 0, MaxPosition());
    if (position == position_) return;
    position_ = position;
    Arrange();
}

int TPageScroller::ControlHeight() const {
    const QWidget* control = Control();
    return control ? std::max(control->sizeHint().height(), control->minimumHeight()) : 0;
}

QSize TPageScroller::sizeHint() const {
    return {ControlWidth(), ControlHeight()};
}

QSize TPageScroller::minimumSizeHint() const {
    // One pixel more than the two arrows, so the view between them keeps a positive width.
    return Control() ? QSize(2 * kArrowWidth + 1, ControlHeight()) : QSize(0, 0);
}

void TPageScroller::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

void TPageScroller::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Vertical movement wins over horizontal. The division drops part notches: a delta of 60 gives
    // 0, and the ignored event goes on to the parent.
    const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / kWheelNotch;
    if (MaxPosition() == 0 || notches == 0) return event->ignore();
    SetPosition(position_ - notches * kWheelStep);
    event->accept();
}

bool TPageScroller::eventFilter(QObject* watched, QEvent* event) {
    // The control's contents changed their sizes (a longer name, a caption): it may fit now, or
    // no longer.
    if (watched == Control() && event->type() == QEvent::LayoutRequest) {
        // The parent layout is told of the new size hint, but the strip's own size may stay the
        // same and bring no resize event, so Arrange is called directly as well.
        updateGeometry();
        Arrange();
    }
    return QWidget::eventFilter(watched, event);
}

// The control whole when it fits; else between the two arrows, moved left by the position, and
// each arrow usable while there is more of the control on its side.
void TPageScroller::Arrange() {
    const int w = width(), h = height();
    QWidget* control = Control();
    const int controlWidth = ControlWidth();
    const bool overflows = control && controlWidth > w;
    back_->setVisible(overflows);
    forward_->setVisible(overflows);
    if (!overflows) {
        // Once the control fits, the travel is forgotten; a strip narrowed again starts from the
        // left end.
        position_ = 0;
        viewport_->setGeometry(0, 0, w, h);
        if (control) control->setGeometry(0, 0, w, h);
        return;
    }
    // A wider strip or a shorter control lowers the limit: with a control of 500, growing from 300
    // to 400 takes it from 228 to 128.
    position_ = std::clamp(position_, 0, MaxPosition());
    back_->setGeometry(0, 0, kArrowWidth, h);
    forward_->setGeometry(w - kArrowWidth, 0, kArrowWidth, h);
    viewport_->setGeometry(kArrowWidth, 0, w - 2 * kArrowWidth, h);
    control->setGeometry(-position_, 0, controlWidth, h);
    back_->setEnabled(position_ > 0);
    forward_->setEnabled(position_ < MaxPosition());
}
