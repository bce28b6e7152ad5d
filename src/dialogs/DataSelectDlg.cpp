// The attribute choice: five check boxes over the five flags.
#include "dialogs/DataSelectDlg.h"

#include <QBoxLayout>
#include <QLabel>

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
    // A fresh model rather than the caller's flags goes into the form, so each opening starts from
    // the same choice and the values passed in are not shown.
    TDataSelectDlg shown;
    shown.ChangeColor = true; // the form's own choice
    TFieldForm form(QStringLiteral("オブジェクトの選択"));
    form.Decorate = [](TFieldDialog& dialog) {
        auto* note = new QLabel(QStringLiteral("書き込み種類に変更されます"), &dialog);
        note->setObjectName("Label1");
        // The form's outer layout is a QVBoxLayout, which the cast relies on; index 0 puts the
        // note above the check boxes already laid out.
        static_cast<QBoxLayout*>(dialog.layout())->insertWidget(0, note);
    };
    const int result = RunFieldDialog(form, shown, kRows, owner);
    if (result == mrOk) flags = shown;
    return result;
}
