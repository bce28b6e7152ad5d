// TModalDialog: the base of the system's small modal forms. Its modal results keep the numbers
// the system tests for (1 OK, 2 Cancel, 6 Yes, 7 No, -1), and it maps the close box and the Esc
// key to the one number each form expects instead of the toolkit's own reject. A form is
// accepted only while its text fields hold what CP932 can (platform/TextFields): else it stays
// open with the field to mend focused and the characters told. A form has its first field
// focused as it shows, not only once the window manager activates it.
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
    // Every end passes here: a result that accepts the form (anything but the close result,
    // mrNone, mrCancel and mrNo) is refused while a text field holds a character CP932 lacks.
    void done(int result) override;
    bool Accepting(int result) const;

  protected:
    void reject() override; // Esc and the close box
    // A form shown without a focused widget focuses its first field (on the page shown, past a
    // tab bar): keys typed before the window manager activates it (held during a redraw and
    // handed to the form) reach that field, and a form with pages takes typed text at once.
    void showEvent(QShowEvent* event) override;
    // The field focused as the form shows: the first one (see showEvent), or none.
    virtual QWidget* FieldFocusedFirst();

  private:
    int closeResult_;
};
