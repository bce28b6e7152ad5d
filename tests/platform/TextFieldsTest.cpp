// The CP932 check of a form's text fields: what fits, what is refused with one message, which
// fields it leaves alone (paths, read-only, disabled, hidden), and where a refusal puts the focus
// and the selection (on a tab page not shown, in a text edit, in an editable combo box).
#include "platform/TextFields.h"

#include "support/QtPrinters.h"
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

enum class TFieldKind { Line, Plain, Rich, Combo };

// How the field under test stands in its form.
enum TFieldStanding : unsigned {
    kPlainField = 0,
    kPathMarked = 1,   // MarkPathField on the field
    kInPathBox = 2,    // MarkPathField on a widget that holds it
    kReadOnly = 4,     // read-only
    kDisabled = 8,     // disabled
    kHidden = 16,      // hidden by the form
    kOnSecondTab = 32, // on the second page of a tab widget, the first one shown
};

// A form with an ASCII line edit before the field under test and one after it.
struct TForm {
    QDialog form;
    QTabWidget* tabs = nullptr;
    QLineEdit* before = nullptr;
    QWidget* field = nullptr;
    QLineEdit* after = nullptr;

    TForm(TFieldKind kind, unsigned standing, const QString& text) {
        auto* layout = new QVBoxLayout(&form);
        before = new QLineEdit(QStringLiteral("plain"), &form);
        layout->addWidget(before);
        QWidget* holder = &form;
        if (standing & kOnSecondTab) {
            tabs = new QTabWidget(&form);
            tabs->addTab(new QLineEdit(QStringLiteral("first page")), QStringLiteral("1"));
            holder = new QWidget;
            tabs->addTab(holder, QStringLiteral("2"));
            new QVBoxLayout(holder);
            layout->addWidget(tabs);
        } else if (standing & kInPathBox) {
            holder = new QWidget(&form);
            new QVBoxLayout(holder);
            layout->addWidget(holder);
            MarkPathField(holder);
        }
        field = Make(kind, holder, text, standing & kReadOnly);
        if (holder == &form)
            layout->addWidget(field);
        else
            holder->layout()->addWidget(field);
        if (standing & kPathMarked) MarkPathField(field);
        if (standing & kDisabled) field->setEnabled(false);
        after = new QLineEdit(QStringLiteral("ASCII after"), &form);
        layout->addWidget(after);
        form.show();
        if (standing & kHidden) field->hide();
        after->setFocus();
    }

    static QWidget* Make(TFieldKind kind, QWidget* parent, const QString& text, bool readOnly) {
        switch (kind) {
        case TFieldKind::Line: {
            auto* edit = new QLineEdit(text, parent);
            edit->setReadOnly(readOnly);
            return edit;
        }
        case TFieldKind::Plain: {
            auto* edit = new QPlainTextEdit(text, parent);
            edit->setReadOnly(readOnly);
            return edit;
        }
        case TFieldKind::Rich: {
            auto* edit = new QTextEdit(parent);
            edit->setPlainText(text);
            edit->setReadOnly(readOnly);
            return edit;
        }
        case TFieldKind::Combo: {
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setEditText(text);
            box->lineEdit()->setReadOnly(readOnly);
            return box;
        }
        }
        return nullptr;
    }

    // The widget that holds the text (an editable combo box's line edit).
    QWidget* TextWidget() const {
        if (auto* box = qobject_cast<QComboBox*>(field)) return box->lineEdit();
        return field;
    }
    QString Text() const {
        QWidget* w = TextWidget();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return edit->toPlainText();
        return static_cast<QTextEdit*>(w)->toPlainText();
    }
    QString Selected() const {
        QWidget* w = TextWidget();
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->selectedText();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) return edit->textCursor().selectedText();
        return static_cast<QTextEdit*>(w)->textCursor().selectedText();
    }
};

// clang-format off
struct TFitCase {
    const char* Name;
    TFieldKind Kind;
    unsigned Standing;
    const char* Text; // UTF-8
    const char* Refusal; // the message; null: the form fits
    const char* Selected; // the character selected after a refusal
};

const TFitCase kCases[] = {
    {"ASCII", TFieldKind::Line, kPlainField, "plan-1 (A3) ~\\", nullptr, nullptr},
    {"empty", TFieldKind::Line, kPlainField, "", nullptr, nullptr},
    {"Japanese, half-width kana and symbols", TFieldKind::Line, kPlainField, "図面①Ⅱ～ｱﾞ", nullptr, nullptr},
    {"Japanese lines in a text edit", TFieldKind::Plain, kPlainField, "一行目\n二行目", nullptr, nullptr},
    {"an accent", TFieldKind::Line, kPlainField, "café", "CP932 にない文字 1 個（「é」）は入力できません。", "é"},
    {"Hangul", TFieldKind::Line, kPlainField, "한글", "CP932 にない文字 2 個（「한」「글」）は入力できません。", "한"},
    {"an emoji twice after Japanese", TFieldKind::Line, kPlainField, "図😀😀", "CP932 にない文字 2 個（「😀」）は入力できません。", "😀"},
    {"eleven characters, ten named", TFieldKind::Line, kPlainField, "àáâãäåæçèéê", "CP932 にない文字 11 個（「à」「á」「â」「ã」「ä」「å」「æ」「ç」「è」「é」ほか）は入力できません。", "à"},
    {"an accent on a text edit's second line", TFieldKind::Plain, kPlainField, "一行目\ncafé", "CP932 にない文字 1 個（「é」）は入力できません。", "é"},
    {"an accent in a rich text edit", TFieldKind::Rich, kPlainField, "café", "CP932 にない文字 1 個（「é」）は入力できません。", "é"},
    {"an accent in an editable combo box", TFieldKind::Combo, kPlainField, "café", "CP932 にない文字 1 個（「é」）は入力できません。", "é"},
    {"an accent on a tab page not shown", TFieldKind::Line, kOnSecondTab, "café", "CP932 にない文字 1 個（「é」）は入力できません。", "é"},
    {"a path field", TFieldKind::Line, kPathMarked, "café/한글.KST", nullptr, nullptr},
    {"a field inside a path box", TFieldKind::Line, kInPathBox, "café/한글.KST", nullptr, nullptr},
    {"a read-only field", TFieldKind::Line, kReadOnly, "café", nullptr, nullptr},
    {"a read-only text edit", TFieldKind::Plain, kReadOnly, "café", nullptr, nullptr},
    {"a read-only combo box's edit", TFieldKind::Combo, kReadOnly, "café", nullptr, nullptr},
    {"a disabled field", TFieldKind::Line, kDisabled, "café", nullptr, nullptr},
    {"a hidden field", TFieldKind::Line, kHidden, "café", nullptr, nullptr},
};
// clang-format on

TEST(TextFields, FieldsFitOrTheFirstCharacterCp932LacksIsShown) {
    for (const TFitCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TScriptedQuestions questions;
        const QString text = QString::fromUtf8(c.Text);
        TForm form(c.Kind, c.Standing, text);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.form));
        const bool fits = TextFieldsFitCp932(form.form);
        EXPECT_EQ(form.Text(), text) << "the check changes no text";
        if (!c.Refusal) {
            EXPECT_TRUE(fits);
            EXPECT_TRUE(questions.Shown.empty());
            EXPECT_EQ(form.form.focusWidget(), form.after) << "the focus stays where it was";
            continue;
        }
        EXPECT_FALSE(fits);
        ASSERT_EQ(questions.Shown.size(), 1u);
        EXPECT_EQ(questions.Shown[0].type, TQuestionType::Message);
        EXPECT_EQ(questions.Shown[0].kind, TMessageKind::Error);
        EXPECT_EQ(questions.Shown[0].caption, QStringLiteral("エラー"));
        EXPECT_EQ(questions.Shown[0].text, QString::fromUtf8(c.Refusal));
        EXPECT_EQ(form.form.focusWidget(), form.field) << "a combo box takes its edit's focus";
        EXPECT_EQ(form.Selected(), QString::fromUtf8(c.Selected));
        if (form.tabs) {
            EXPECT_EQ(form.tabs->currentIndex(), 1) << "the field's page is shown";
        }
    }
}

// Two fields hold characters CP932 lacks: one message counts and names those of both, the first
// field in the form has the focus.
TEST(TextFields, OneMessageForEveryFieldTheFirstFocused) {
    TScriptedQuestions questions;
    TForm form(TFieldKind::Line, kPlainField, QStringLiteral("한글 café"));
    form.after->setText(QStringLiteral("naïve café"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form.form));
    EXPECT_FALSE(TextFieldsFitCp932(form.form));
    EXPECT_EQ(questions.Texts(),
              std::vector<QString>{QStringLiteral(
                  "CP932 にない文字 5 個（「한」「글」「é」「ï」）は入力できません。")});
    EXPECT_EQ(form.form.focusWidget(), form.field);
    EXPECT_EQ(form.Selected(), QStringLiteral("한"));
    EXPECT_EQ(form.after->text(), QStringLiteral("naïve café"));
}

} // namespace
