// The owner of modal boxes and dialogs, and the activation given back to it.
#include "platform/ModalOwner.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

QWidget* ModalOwner() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && qobject_cast<QMainWindow*>(widget)) return widget;
    return nullptr;
}

TModalActivation::~TModalActivation() {
    if (!owner_) return;
    QWidget* window = owner_->window();
    // A box opened from another modal dialog gives the activation back to that dialog.
    if (window->isVisible() && QApplication::activeWindow() != window) window->activateWindow();
}

int ExecModal(QDialog& dialog) {
    TModalActivation activation(dialog.parentWidget() ? dialog.parentWidget() : ModalOwner());
    return dialog.exec();
}
