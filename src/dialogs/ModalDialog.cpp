// The modal-result base of the small forms.
#include "dialogs/ModalDialog.h"

#include "platform/TextFields.h"

TModalDialog::TModalDialog(QWidget* owner, int closeResult)
    : QDialog(owner), closeResult_(closeResult) {}

void TModalDialog::reject() {
    done(closeResult_);
}

bool TModalDialog::Accepting(int result) const {
    return result != closeResult_ && result != mrNone && result != mrCancel && result != mrNo;
}

void TModalDialog::done(int result) {
    // The form stays open for a text CP932 cannot hold to be mended; a cancel never waits.
    if (Accepting(result) && !TextFieldsFitCp932(*this)) return;
    QDialog::done(result);
}
