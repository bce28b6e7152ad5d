// TKindSelectDlg: picks one of the nine line kinds by its sample. A click on a sample gives 1
// with SelectedKind set to the sample's kind; "閉じる(&C)", Esc and the close box give 2.
#pragma once

#include "dialogs/ModalDialog.h"

#include <array>

class QLabel;
class QPushButton;
class QWidget;
class TFloatLabel;

class TKindSelectDlg : public TModalDialog {
  public:
    explicit TKindSelectDlg(QWidget* owner);

    int SelectedKind = 0;
    // FloatLabel1..9: the samples of line kinds 1..9 (index 0 is kind 1); Label1..9 beside them.
    std::array<TFloatLabel*, 9> FloatLabels{};
    std::array<QLabel*, 9> Labels{};
    QPushButton* Button1;

    // What a click on a sample does: the kind is picked and the form closes.
    void PickKind(int kind);
};

// The label shown beside a line kind's sample (kinds 1..9).
QString LineKindLabel(int kind);
