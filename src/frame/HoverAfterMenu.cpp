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
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide) {
        // Only a menu that goes from under the pointer leaves it over something unasked.
        if (auto* menu = qobject_cast<QMenu*>(watched);
            menu && menu->isWindow() && menu->geometry().contains(QCursor::pos())) {
            holding_ = true;
            closedAt_ = QCursor::pos();
            held_ = nullptr;
        }
        return false;
    }
    if (!holding_) return false;
    if (type == QEvent::Leave && watched == held_) {
        holding_ = false;
        held_ = nullptr;
        return false;
    }
    // The hover comes after the entry, without a position of its own.
    if (type == QEvent::HoverEnter) return watched == held_;
    if (type != QEvent::Enter && type != QEvent::MouseMove && type != QEvent::MouseButtonPress)
        return false;
    const QPoint pointer = static_cast<QSinglePointEvent*>(event)->globalPosition().toPoint();
    if (pointer != closedAt_ || type == QEvent::MouseButtonPress) {
        Release(pointer);
        return false;
    }
    // An entry where the menu went, held back before Qt marks the button as under the pointer,
    // so that it paints no hover either.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (type == QEvent::MouseMove || !button || button->window()->windowType() == Qt::Popup)
        return false;
    held_ = button;
    return true;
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
