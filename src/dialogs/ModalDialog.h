// TModalDialog: the base of the system's small modal forms. Its modal results keep the numbers
// the system tests for (1 OK, 2 Cancel, 6 Yes, 7 No, -1), and it maps the close box and the Esc
// key to the one number each form expects instead of the toolkit's own reject.
#pragma once

#include "platform/ModalOwner.h"
#include "platform/ModalResult.h"

#include <QDialog>

class TModalDialog : public QDialog {
  public:
    // closeResult: what the close box and Esc give.
    explicit TModalDialog(QWidget* owner, int closeResult = mrCancel);

    // Shows the form modally and gives its modal result.
    int ShowModal() { return ExecModal(*this); }
    // Ends the modal run with a result.
    void SetModalResult(int result) { done(result); }
    int CloseResult() const { return closeResult_; }

  protected:
    void reject() override; // Esc and the close box

  private:
    int closeResult_;
};
