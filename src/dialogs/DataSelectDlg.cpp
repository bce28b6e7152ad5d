// The attribute choice: five check boxes over the five flags.
#include "dialogs/DataSelectDlg.h"

namespace {

using D = TDataSelectDlg;
using K = TFieldKind;

const TFieldRow<D> kRows[] = {
    FieldOf<D>({"CheckBox1", "線色", K::Check}, &D::ChangeColor),
    FieldOf<D>({"CheckBox2", "線種", K::Check}, &D::ChangeStyle),
    FieldOf<D>({"CheckBox3", "レイヤ", K::Check}, &D::ChangeLayar),
    FieldOf<D>({"CheckBox4", "文字種", K::Check}, &D::ChangeTextKind),
    FieldOf<D>({"CheckBox5", "ブラシ種", K::Check}, &D::ChangeBrush),
};

} // namespace

int ShowDataSelectDlg(TDataSelectDlg& flags, QWidget* owner) {
    TDataSelectDlg shown;
    shown.ChangeColor = true; // the form's own choice
    const int result =
        RunFieldDialog(TFieldForm(QStringLiteral("オブジェクトの選択")), shown, kRows, owner);
    if (result == mrOk) flags = shown;
    return result;
}
