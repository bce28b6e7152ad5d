// TAboutBox: the version information of the program.
#pragma once

#include "dialogs/ModalDialog.h"

class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public TModalDialog {
  public:
    explicit TAboutBox(QWidget* owner);

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton; // modal result 1
};
