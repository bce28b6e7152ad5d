// The CP932 check of a form's text fields and the mark of the fields that hold paths.
#include "platform/TextFields.h"

#include "platform/Cp932.h"
#include "platform/UserQuestions.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <optional>

namespace {

constexpr char kPathFieldProperty[] = "ksPathField";
constexpr qsizetype kNamed = 10; // characters a refusal names

// The text a field holds when the user can type into it; nothing for any other widget.
std::optional<QString> TypedText(const QWidget& widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->isReadOnly() ? std::nullopt : std::optional(edit->text());
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&widget))
        return edit->isReadOnly() ? std::nullopt : std::optional(edit->toPlainText());
    if (const auto* edit = qobject_cast<const QTextEdit*>(&widget))
        return edit->isReadOnly() ? std::nullopt : std::optional(edit->toPlainText());
    return std::nullopt;
}

// True for a page of a tab widget, which is hidden while another page is shown.
bool TabPage(const QWidget& widget) {
    const QWidget* stack = widget.parentWidget();
    return qobject_cast<const QStackedWidget*>(stack) &&
           qobject_cast<const QTabWidget*>(stack->parentWidget());
}

// Enabled and shown within the form, on whichever page of a tab widget: what the user can reach.
bool Reachable(const QWidget& field, const QWidget& form) {
    if (!field.isEnabled()) return false;
    for (const QWidget* w = &field; w && w != &form; w = w->parentWidget())
        if (w->isHidden() && !TabPage(*w)) return false;
    return true;
}

// Every field of the form the user can type into and reach.
QList<QWidget*> TypedFields(const QWidget& form) {
    QList<QWidget*> fields;
    for (QWidget* field : form.findChildren<QWidget*>())
        if (field->window() == &form && Reachable(*field, form) && TypedText(*field))
            fields.push_back(field);
    return fields;
}

// Every tab widget between the field and its window shows the page that holds the field.
void ShowPageOf(QWidget& field) {
    for (QWidget* w = &field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
    }
}

// The focus on the field and its text from..from+length selected.
void SelectInField(QWidget& field, qsizetype from, qsizetype length) {
    ShowPageOf(field);
    field.setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(&field)) {
        edit->setSelection(int(from), int(length));
        return;
    }
    const auto select = [&](auto& edit) {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(from));
        cursor.setPosition(int(from + length), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    };
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&field)) select(*edit);
    if (auto* edit = qobject_cast<QTextEdit*>(&field)) select(*edit);
}

} // namespace

void MarkPathField(QWidget* widget) {
    widget->setProperty(kPathFieldProperty, true);
}

bool IsPathField(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (w->property(kPathFieldProperty).toBool()) return true;
    return false;
}

QString Cp932RefusalText(const QStringList& lacking) {
    QStringList named = lacking;
    named.removeDuplicates();
    QString names;
    for (qsizetype i = 0; i < named.size() && i < kNamed; ++i)
        names += u'「' + named[i] + u'」';
    if (named.size() > kNamed) names += QStringLiteral("ほか");
    return QStringLiteral("CP932 にない文字 %1 個（%2）は入力できません。")
        .arg(QString::number(lacking.size()), names);
}

bool TextFieldsFitCp932(QWidget& form) {
    QWidget* first = nullptr;
    qsizetype firstAt = -1, firstLength = 0;
    QStringList lacking;
    for (QWidget* field : TypedFields(form)) {
        if (IsPathField(field)) continue;
        const std::optional<QString> text = TypedText(*field);
        const qsizetype at = FirstNonCp932(*text);
        if (at < 0) continue;
        const QStringList characters = CharactersCp932Lacks(*text);
        if (!first) first = field, firstAt = at, firstLength = characters.front().size();
        lacking += characters;
    }
    if (!first) return true;
    // Where the text is to be mended shows before the message is read.
    SelectInField(*first, firstAt, firstLength);
    UserQuestions().ShowMessage(QStringLiteral("エラー"), Cp932RefusalText(lacking),
                                TMessageKind::Error);
    return false;
}

bool TakesTypedText(const QWidget& form) {
    return !TypedFields(form).isEmpty();
}
