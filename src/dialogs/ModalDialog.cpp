// The modal-result base of the small forms.
#include "dialogs/ModalDialog.h"

#include "platform/TextFields.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>

namespace {

// The widget that takes the focus given to this one.
QWidget* FocusTarget(QWidget* widget) {
    while (QWidget* proxy = widget->focusProxy())
        widget = proxy;
    return widget;
}

// A tab bar (a page control's focus goes to its bar) and a text box the user cannot write in (a
// readout) take no typed text.
bool TakesNoText(const QWidget& widget) {
    if (qobject_cast<const QTabBar*>(&widget)) return true;
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) return edit->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(&widget)) return edit->isReadOnly();
    return false;
}

// What the window manager's activation would focus, the first widget Tab reaches, when that is a
// field: widgets that take no text are passed over (the tab bar for the first field of the page
// shown); a push button is left to the toolkit, which gives a form's default button the focus
// itself.
QWidget* FirstField(QWidget& form) {
    for (QWidget* w = form.nextInFocusChain(); w && w != &form; w = w->nextInFocusChain()) {
        QWidget* target = FocusTarget(w);
        if (target->window() != &form || !target->isVisible() || !target->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus) || TakesNoText(*target))
            continue;
        return qobject_cast<QPushButton*>(target) ? nullptr : target;
    }
    return nullptr;
}

} // namespace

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

QWidget* TModalDialog::FieldFocusedFirst() {
    return FirstField(*this);
}

void TModalDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (focusWidget()) return;
    if (QWidget* field = FieldFocusedFirst()) field->setFocus(Qt::OtherFocusReason);
}
