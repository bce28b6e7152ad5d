// TOKCancelDlg: a small confirmation strip shown where the user is working: the question and
// its OK and Cancel buttons in one row, borderless on white, at a screen position given to
// CreateAt. OK gives 1, Cancel, Esc 2.
#pragma once

#include "dialogs/ModalDialog.h"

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

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    int x_, y_;
};
