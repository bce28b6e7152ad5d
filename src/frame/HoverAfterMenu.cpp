#include "frame/HoverAfterMenu.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMenu>
#include <QToolButton>

THoverAfterMenu::THoverAfterMenu(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
}

THoverAfterMenu::~THoverAfterMenu() {
    qApp->removeEventFilter(this);
}

bool THoverAfterMenu::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Hide:
        // Only a menu that goes from under the pointer leaves the pointer over something unasked.
        if (auto* menu = qobject_cast<QMenu*>(watched);
            menu && menu->isWindow() && menu->geometry().contains(QCursor::pos())) {
            holding_ = true;
            closedAt_ = QCursor::pos();
            held_ = nullptr;
        }
        return false;
    case QEvent::Enter:
    case QEvent::HoverEnter:
        // Held back before Qt marks the button as under the pointer, so it paints no hover.
        if (auto* button = qobject_cast<QToolButton*>(watched);
            holding_ && button && button->window()->windowType() != Qt::Popup) {
            held_ = button;
            return true;
        }
        return false;
    case QEvent::Leave:
        if (holding_ && watched == held_) {
            holding_ = false;
            held_ = nullptr;
        }
        return false;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        if (const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            holding_ && (pointer != closedAt_ || event->type() == QEvent::MouseButtonPress))
            Release(pointer);
        return false;
    default:
        return false;
    }
}

// The pointer has moved or pressed: over the held button, the button hears of the entry now, as
// Qt would have told it, its hover included.
void THoverAfterMenu::Release(const QPoint& pointer) {
    holding_ = false;
    QToolButton* button = held_;
    held_ = nullptr;
    if (!button || QApplication::widgetAt(pointer) != button) return;
    const QPointF global(pointer);
    const QPointF local = button->mapFromGlobal(global);
    QEnterEvent enter(local, button->window()->mapFromGlobal(global), global);
    QCoreApplication::sendEvent(button, &enter);
    if (button->testAttribute(Qt::WA_Hover)) {
        QHoverEvent hover(QEvent::HoverEnter, local, global, QPointF(-1, -1));
        QCoreApplication::sendEvent(button, &hover);
    }
}
