// TOrAndCancelDlg: asks how two polygons are joined. "&OR" gives 1 (union), "&AND" 2
// (intersection) and "キャンセル" -1; the close box and Esc cancel too (-1), never 2, so that
// closing the question never intersects the polygons.
#pragma once

#include "dialogs/ModalDialog.h"

class QPushButton;

class TOrAndCancelDlg : public TModalDialog {
  public:
    static constexpr int kOr = 1;
    static constexpr int kAnd = 2;
    static constexpr int kCancel = -1;

    explicit TOrAndCancelDlg(QWidget* owner);

    QPushButton* ORBtn;
    QPushButton* AndBtn;
    QPushButton* CancelBtn;
};
