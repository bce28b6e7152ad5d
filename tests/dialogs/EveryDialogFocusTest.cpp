// Every form of the program has its first field focused as it shows, before the window manager
// activates it (a key typed ahead, or held during a redraw and handed to the form, reaches the
// field), and a form with pages focuses the first field of the page shown, not the tab bar: what
// is typed into the form's window at once lands in that field. Each dialog of the shared list is
// opened as the program opens it. The toolkit's message boxes and file dialog are no forms of the
// system and are only closed.
#include "support/EveryDialog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedQuestions.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

// The field each form focuses as it shows (its object name, or its class where it has none), and
// a key that changes that field (none for a list or a choice already made); no field: nothing is
// focused before the window manager activates the form, whose buttons alone take keys.
struct TFirstField {
    const char* Name = nullptr;
    int Key = Qt::Key_7;
};
// clang-format off
const std::map<std::string, TFirstField> kFirstFields = {
    {"about", {}},
    {"colour-select", {}}, // its colour number is a readout
    {"data-select", {"CheckBox1", Qt::Key_Space}},
    {"kind-select", {}},
    {"layer-preview", {"LN0"}},
    {"group-preview", {"LN0"}},
    {"layer-preview-of-1", {"LN1"}},
    {"group-preview-of-1", {"LN1"}},
    {"list-sort", {"CheckListBox1", 0}},
    {"macro-editor", {"Memo1"}},
    {"text-kinds", {"RightEdit1"}},
    {"text-replace", {"Edit1"}},
    {"ok-cancel", {}},
    {"or-and-cancel", {}},
    {"property-line", {"lX1"}},
    {"property-text", {"tX1"}},
    {"property-comments", {"fComment1"}},
    {"pattern-picker", {}},
    {"options-0", {"CBEdit1", Qt::Key_Space}},
    {"options-1", {"ReCalcCount"}},
    {"options-2", {"MeasureEdge_0", 0}},
    {"print-setup", {"ZoomEdit"}},
    {"file-browser", {"ListView", 0}},
    {"input-box", {"QLineEdit"}},
    {"input-bar", {"Edit1"}},
};
// clang-format on

// The field a focused widget belongs to: a combo box whose line takes its focus, say.
QWidget* FieldOf(QWidget* focus) {
    while (focus && focus->parentWidget() && focus->parentWidget()->focusProxy() == focus)
        focus = focus->parentWidget();
    return focus;
}

QString NameOf(const QWidget* widget) {
    if (!widget) return QStringLiteral("(none)");
    return widget->objectName().isEmpty() ? QString(widget->metaObject()->className())
                                          : widget->objectName();
}

// What a field shows the user: its text, or whether it is checked.
QString ValueOf(const QWidget& field) {
    if (auto* edit = qobject_cast<const QLineEdit*>(&field)) return edit->text();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&field)) return edit->toPlainText();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&field)) return spin->text();
    if (auto* combo = qobject_cast<const QComboBox*>(&field)) return combo->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(&field))
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    return {};
}

// Notes the focus of each outer dialog as it shows (once shown, before its modal run lets the
// window manager's activation in), then types the key into its window and closes it.
class TShownFocus : public TShownDialogWatch {
  public:
    explicit TShownFocus(std::string name)
        : TShownDialogWatch(/*nestedToo=*/false), name_(std::move(name)) {}

    int Seen = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::ShowToParent && dialog && dialog->isWindow() && !shown_) {
            shown_ = true;
            focusAtShow_ = FieldOf(dialog->focusWidget());
        }
        return TShownDialogWatch::eventFilter(watched, event);
    }

    void Inspect(QDialog& dialog) override {
        ++Seen;
        QPointer<QDialog> open(&dialog);
        if (!qobject_cast<QMessageBox*>(&dialog) && !qobject_cast<QFileDialog*>(&dialog))
            Check(dialog);
        if (open) open->reject();
    }

  private:
    void Check(QDialog& dialog) {
        const auto first = kFirstFields.find(name_);
        if (first == kFirstFields.end()) {
            ADD_FAILURE() << name_ << ": no first field noted for this dialog; it focuses "
                          << NameOf(FieldOf(dialog.focusWidget())).toStdString();
            return;
        }
        const TFirstField& expected = first->second;
        EXPECT_EQ(NameOf(focusAtShow_).toStdString(),
                  expected.Name ? expected.Name : NameOf(nullptr).toStdString())
            << "the focus as the form shows";
        if (!expected.Name || !focusAtShow_ || !expected.Key) return;
        QWidget* field = focusAtShow_;
        const QString before = ValueOf(*field);
        QTest::keyClick(dialog.windowHandle(), Qt::Key(expected.Key));
        EXPECT_NE(ValueOf(*field).toStdString(), before.toStdString())
            << "the key typed into the form's window changes its first field";
    }

    std::string name_;
    bool shown_ = false;
    QPointer<QWidget> focusAtShow_;
};

TEST(EveryDialog, ShowsWithItsFirstFieldFocused) {
    TEveryDialog world;
    ASSERT_TRUE(world.Ready());
    TScriptedQuestions questions;
    for (const TDialogOpener& opener : world.Openers()) {
        SCOPED_TRACE(opener.name);
        TShownFocus focus(opener.name);
        opener.open();
        EXPECT_GE(focus.Seen, 1) << opener.name << ": no dialog showed";
    }
}

} // namespace
