// The text replace form: two texts and two options.
#include "dialogs/MojiRepDlg.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace {

using M = TMojiRepDlg;
using K = TFieldKind;

const TFieldRow<M> kRows[] = {
    FieldOf<M>({"Edit1", "検索文字列(&F)", K::Text}, &M::Edit1),
    FieldOf<M>({"Edit2", "置換文字列(&R)", K::Text}, &M::Edit2),
    FieldOf<M>({"CheckBox1", "大文字と小文字の区別をする。", K::Check}, &M::CheckBox1),
    FieldOf<M>({"CheckBox2", "現在選択されている文字のみを置換する。", K::Check}, &M::CheckBox2),
};

// Selects the whole text of a line edit as it takes the focus (when the form opens, or by the
// keyboard), so that typing replaces the remembered text instead of adding to it; a click puts
// the caret where it was clicked, and a closed pop-up (the edit's own menu) leaves it as it was.
// A selection the edit comes back with stays: the character a refused OK selected is still the
// one selected once its message box has closed.
class TSelectOnFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason) return false;
        if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && !edit->hasSelectedText())
            edit->selectAll();
        return false;
    }
};

void SelectTextsOnFocus(TFieldDialog& dialog) {
    for (const char* name : {"Edit1", "Edit2"})
        if (QWidget* edit = dialog.Field(name)) edit->installEventFilter(new TSelectOnFocus(edit));
    if (QWidget* search = dialog.Field("Edit1")) search->setFocus();
}

} // namespace

int ShowMojiRepDlg(TMojiRepDlg& values, QWidget* owner) {
    TFieldForm form(QStringLiteral("文字置換"));
    form.OkCaption = QStringLiteral("全て置換(&A)");
    form.CancelCaption = QStringLiteral("閉じる");
    form.Decorate = SelectTextsOnFocus;
    return RunFieldDialog(form, values, kRows, owner);
}
