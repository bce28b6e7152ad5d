// TMojiRepDlg: the search text, the replacement and the two options of the text replace
// command. The caller keeps the values between runs, so a second run shows the last texts.
#pragma once

#include "dialogs/FieldDialog.h"

struct TMojiRepDlg {
    QString Edit1;          // the text searched
    QString Edit2;          // the replacement
    bool CheckBox1 = true;  // case-sensitive search
    bool CheckBox2 = false; // only the selected texts

    QString Validate() const { return {}; }
    bool operator==(const TMojiRepDlg&) const = default;
};

// Shows the form; 1 for "全て置換" (the values then hold what was entered), 2 for "閉じる".
int ShowMojiRepDlg(TMojiRepDlg& values, QWidget* owner = ModalOwner());
