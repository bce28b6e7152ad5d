// TDataSelectDlg: which of the current drawing settings the attribute change applies to the
// selected shapes. The form shows the line colour chosen and the others clear; the flags the
// caller gets are all false until an OK sets them from the check boxes.
#pragma once

#include "dialogs/FieldDialog.h"

struct TDataSelectDlg {
    bool ChangeColor = false;
    bool ChangeStyle = false;
    bool ChangeLayar = false;
    bool ChangeTextKind = false;
    bool ChangeBrush = false;

    QString Validate() const { return {}; }
    bool operator==(const TDataSelectDlg&) const = default;
};

// Shows the choice; 1 after OK, which sets the flags; Cancel leaves them as they were.
int ShowDataSelectDlg(TDataSelectDlg& flags, QWidget* owner = ModalOwner());
