// Every dialog of the program refuses text CP932 lacks in whichever of its text fields it stands:
// each dialog of the shared list is opened as the program opens it, and each field the user can
// type into (on every tab page; fields of file names aside) is given "café 한글" and the dialog's
// OK pressed. The dialog must stay open with one error box, the field holding what was typed,
// focused on its page, its first such character selected. The field then gets its text back and
// the dialog is cancelled. The toolkit's message boxes and file dialog are no forms of the system
// and are only closed.
#include "platform/TextFields.h"
#include "support/EveryDialog.h"
#include "support/QtPrinters.h"
#include "support/ScriptedQuestions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString kTyped = QStringLiteral("café 한글");

// What a field with a length limit takes of kTyped: its end, as long as the limit allows, with the
// refusal that end gets and the character the refusal selects.
struct TTypedEnd {
    QString Text, Refusal, First;
};
TTypedEnd TypedEnd(qsizetype limit) {
    const QString text = kTyped.right(std::min(limit, kTyped.size()));
    if (text.size() >= 4)
        return {text,
                QStringLiteral("CP932 にない文字 3 個（「é」「한」「글」）は入力できません。"),
                QStringLiteral("é")};
    if (text.size() >= 2)
        return {text, QStringLiteral("CP932 にない文字 2 個（「한」「글」）は入力できません。"),
                QStringLiteral("한")};
    return {text, QStringLiteral("CP932 にない文字 1 個（「글」）は入力できません。"),
            QStringLiteral("글")};
}

// The dialogs that tell the fault in a message of their own: the macro editor names the line.
const std::map<std::string, QString> kOwnRefusals = {
    {"macro-editor", QStringLiteral("1 行目の文字「%1」はシフトJISで書けません。")},
};

// Dialogs whose text fields the test must have found: a walk that finds none fails here.
// clang-format off
const std::map<std::string, int> kFieldsAtLeast = {
    {"layer-preview", 16},
    {"group-preview", 16},
    {"macro-editor", 1},
    {"text-replace", 2},
    {"property-comments", 2},
    {"options-0", 1},
    {"input-box", 1},
    {"input-bar", 1},
};
// clang-format on

QString TextOf(const QWidget& field) {
    if (auto* edit = qobject_cast<const QLineEdit*>(&field)) return edit->text();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&field)) return edit->toPlainText();
    return static_cast<const QTextEdit&>(field).toPlainText();
}

void SetTextOf(QWidget& field, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(&field))
        edit->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(&field))
        edit->setPlainText(text);
    else
        static_cast<QTextEdit&>(field).setPlainText(text);
}

QString SelectedIn(const QWidget& field) {
    if (auto* edit = qobject_cast<const QLineEdit*>(&field)) return edit->selectedText();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&field))
        return edit->textCursor().selectedText();
    return static_cast<const QTextEdit&>(field).textCursor().selectedText();
}

bool Editable(const QWidget& widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QPlainTextEdit*>(&widget)) return !edit->isReadOnly();
    if (auto* edit = qobject_cast<const QTextEdit*>(&widget)) return !edit->isReadOnly();
    return false;
}

// The tab widget and page that hold the widget, when it stands on a tab page.
std::pair<QTabWidget*, QWidget*> PageOf(QWidget& widget) {
    for (QWidget* w = &widget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) return {tabs, w};
    }
    return {nullptr, nullptr};
}

// The text as the user's input method gives it: the field's text selected and replaced.
void Type(QWidget& field, const QString& text) {
    field.setFocus(Qt::MouseFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(&field))
        edit->selectAll();
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(&field))
        edit->selectAll();
    else
        static_cast<QTextEdit&>(field).selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&field, &commit);
}

QString CaptionOf(const QAbstractButton& button) {
    QString text = button.text();
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove('&');
    return text.trimmed();
}

// The dialog's accept button: the accepting one of a button box, else the button named or
// captioned OK.
QAbstractButton* AcceptButton(QDialog& dialog) {
    for (QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) return button;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->objectName() == "OKBtn" || button->objectName() == "OKButton") return button;
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (CaptionOf(*button) == "OK" || CaptionOf(*button) == QStringLiteral("ＯＫ"))
            return button;
    return nullptr;
}

// Types into every text field of each dialog that shows, presses OK and checks the refusal;
// then cancels the dialog.
class TFieldTyper : public TShownDialogWatch {
  public:
    TFieldTyper(std::string name, TScriptedQuestions& questions)
        : TShownDialogWatch(/*nestedToo=*/true), name_(std::move(name)), questions_(questions) {}

    int Seen = 0;
    int Fields = 0; // fields typed into

  protected:
    void Inspect(QDialog& dialog) override {
        ++Seen;
        if (qobject_cast<QMessageBox*>(&dialog) || qobject_cast<QFileDialog*>(&dialog)) {
            dialog.reject();
            return;
        }
        std::vector<QPointer<QWidget>> fields;
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (w->window() == &dialog && Editable(*w) && !IsPathField(w)) fields.emplace_back(w);
        QPointer<QDialog> open(&dialog);
        for (const QPointer<QWidget>& field : fields) {
            if (!field) continue;
            const auto [tabs, page] = PageOf(*field);
            if (tabs) tabs->setCurrentWidget(page);
            if (!field->isVisible() || !field->isEnabled()) continue;
            if (!TypeAndAccept(dialog, *field, tabs)) break;
        }
        if (open && open->isVisible()) open->reject();
    }

    // False when the dialog took the text and closed.
    bool TypeAndAccept(QDialog& dialog, QWidget& field, QTabWidget* tabs) {
        const std::string where = name_ + ", field \"" + field.objectName().toStdString() + "\"";
        SCOPED_TRACE(where);
        ++Fields;
        const QString before = TextOf(field);
        auto* line = qobject_cast<QLineEdit*>(&field);
        const TTypedEnd typed = TypedEnd(line ? line->maxLength() : kTyped.size());
        Type(field, typed.Text);
        EXPECT_EQ(TextOf(field), typed.Text) << "the field does not take the text";
        // The user turned to another page before pressing OK.
        if (tabs && tabs->count() > 1) tabs->setCurrentIndex(tabs->currentIndex() == 0 ? 1 : 0);
        QAbstractButton* ok = AcceptButton(dialog);
        if (!ok) {
            ADD_FAILURE() << "no OK button";
            return true;
        }
        const size_t shown = questions_.Shown.size();
        QTest::mouseClick(ok, Qt::LeftButton);
        if (!dialog.isVisible()) {
            ADD_FAILURE() << "the dialog took \"" << typed.Text.toStdString() << "\" and closed";
            return false;
        }
        EXPECT_EQ(TextOf(field), typed.Text) << "the text typed is kept";
        const auto own = kOwnRefusals.find(name_);
        const QString refusal =
            own != kOwnRefusals.end() ? own->second.arg(typed.First) : typed.Refusal;
        std::vector<QString> told;
        for (size_t i = shown; i < questions_.Shown.size(); ++i)
            told.push_back(questions_.Shown[i].text);
        EXPECT_EQ(told, std::vector<QString>{refusal}) << "one error box tells the characters";
        if (questions_.Shown.size() == shown + 1) {
            EXPECT_EQ(questions_.Shown[shown].kind, TMessageKind::Error);
        }
        QWidget* focus = &field; // an editable combo box takes its edit's focus
        while (focus->focusProxy())
            focus = focus->focusProxy();
        EXPECT_EQ(dialog.focusWidget(), focus) << "the field has the focus";
        EXPECT_EQ(SelectedIn(field), typed.First) << "its first such character is selected";
        if (tabs) {
            EXPECT_EQ(tabs->currentWidget(), PageOf(field).second) << "on its page";
        }
        SetTextOf(field, before);
        return true;
    }

  private:
    std::string name_;
    TScriptedQuestions& questions_;
};

TEST(EveryDialog, RefusesTextCp932LacksInEachTextField) {
    TEveryDialog world;
    ASSERT_TRUE(world.Ready());
    TScriptedQuestions questions;
    for (const TDialogOpener& opener : world.Openers()) {
        SCOPED_TRACE(opener.name);
        TFieldTyper typer(opener.name, questions);
        opener.open();
        EXPECT_GE(typer.Seen, 1) << opener.name << ": no dialog showed";
        if (const auto least = kFieldsAtLeast.find(opener.name); least != kFieldsAtLeast.end()) {
            EXPECT_GE(typer.Fields, least->second) << opener.name << ": text fields not found";
        }
    }
}

} // namespace
