// TOKCancelDlg: a small confirmation strip shown where the user is working: the question and
// its OK and Cancel buttons in one row, borderless on white, at a screen position given to
// CreateAt. OK gives 1, Cancel, Esc 2. Given the frame's rectangle, the strip keeps within it: a
// question too long for the room beside the buttons is broken into lines, and the strip slides
// left when even that does not fit.
#pragma once

#include "dialogs/ModalDialog.h"

#include <QRect>

class QLabel;
class QPushButton;

class TOKCancelDlg : public TModalDialog {
  public:
    // The caller sets the question with setWindowTitle before showing it.
    static TOKCancelDlg* CreateAt(QWidget* owner, int x, int y);
    TOKCancelDlg(QWidget* owner, int x, int y);

    QLabel* Label1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QRect Bounds; // the screen rectangle the strip keeps within; empty: no limit

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    int x_, y_;
};
