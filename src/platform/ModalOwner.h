// The window a modal box or dialog belongs to, and the activation given back to it when the box
// closes. A desktop's window manager hands the focus back to the owner by itself; a bare X server
// (no window manager) leaves it nowhere, and the frame, which greys its tool bars while another
// window is active, would stay grey.
#pragma once

#include <QPointer>
#include <QWidget>

class QDialog;

// The active window, else the program's visible main window; null before any window is shown.
QWidget* ModalOwner();

// For the life of a modal run: when it ends, the owner's window is active again (unless the
// owner went away meanwhile).
class TModalActivation {
  public:
    explicit TModalActivation(QWidget* owner) : owner_(owner) {}
    ~TModalActivation();
    TModalActivation(const TModalActivation&) = delete;
    TModalActivation& operator=(const TModalActivation&) = delete;

  private:
    QPointer<QWidget> owner_;
};

// Runs the dialog modally and gives its result; when it ends, the activation goes back to the
// dialog's parent, or without one to the window that was the owner when it opened.
int ExecModal(QDialog& dialog);
