// The text replace form: two texts and two options.
#include "dialogs/MojiRepDlg.h"

namespace {

using M = TMojiRepDlg;
using K = TFieldKind;

const TFieldRow<M> kRows[] = {
    FieldOf<M>({"Edit1", "検索文字列(&F)", K::Text}, &M::Edit1),
    FieldOf<M>({"Edit2", "置換文字列(&R)", K::Text}, &M::Edit2),
    FieldOf<M>({"CheckBox1", "大文字と小文字の区別をする。", K::Check}, &M::CheckBox1),
    FieldOf<M>({"CheckBox2", "現在選択されている文字のみを置換する。", K::Check}, &M::CheckBox2),
};

} // namespace

int ShowMojiRepDlg(TMojiRepDlg& values, QWidget* owner) {
    TFieldForm form(QStringLiteral("文字置換"));
    form.OkCaption = QStringLiteral("全て置換(&A)");
    form.CancelCaption = QStringLiteral("閉じる");
    return RunFieldDialog(form, values, kRows, owner);
}
