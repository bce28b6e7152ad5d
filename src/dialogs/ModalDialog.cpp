// The modal-result base of the small forms.
#include "dialogs/ModalDialog.h"

TModalDialog::TModalDialog(QWidget* owner, int closeResult)
    : QDialog(owner), closeResult_(closeResult) {}

void TModalDialog::reject() {
    done(closeResult_);
}
