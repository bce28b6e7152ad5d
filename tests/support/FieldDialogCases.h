// The table test of a value dialog: each case types into fields by their object names, ends the
// form (OK, Cancel, Esc, close box) and expects a modal result, the message of a refusal and the
// model as the dialog should have left it. A refused OK keeps the form open; the case then
// cancels it, so its result is 2 and the model stays as it was.
#pragma once

#include "dialogs/FieldDialog.h"
#include "support/ScriptedQuestions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TDialogEnd { Ok, Cancel, Esc, CloseBox };

template <class Model> struct TFieldDialogCase {
    const char* Name;
    // Object name and what is entered: the text of a line edit, "1"/"0" for a check box, the
    // choice index of a radio group or list, the colour value a colour sample's chooser gives;
    // besides the fields, the clicks of an up-down by its name ("3" up three times, "-2" down
    // twice) and a click on a button by its name (the text is not read).
    std::vector<std::pair<const char*, QString>> Edits;
    TDialogEnd End;
    int Result;
    QString Message = {}; // the refusal shown after OK; empty: none is shown
    // The starting model changed as the dialog should have changed it; empty: unchanged.
    std::function<void(Model&)> Expect = {};
};

namespace field_dialog_cases {

// The clicks on an up-down or a button of the form; false when it has none of that name.
inline bool ClickControl(TFieldDialog& dialog, const char* name, const QString& value) {
    if (auto* upDown = dialog.findChild<TUpDown*>(name)) {
        const int clicks = value.toInt();
        for (int i = 0; i < std::abs(clicks); ++i)
            upDown->Step(clicks > 0 ? +1 : -1);
        return true;
    }
    if (auto* button = dialog.findChild<QPushButton*>(name)) {
        button->click();
        return true;
    }
    return false;
}

inline void Enter(TFieldDialog& dialog, const char* name, const QString& value) {
    QWidget* field = dialog.Field(name);
    if (!field && ClickControl(dialog, name, value)) return;
    ASSERT_NE(field, nullptr) << name;
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Key clicks carry ASCII only; other text is typed as an input method would give it.
        bool ascii = true;
        for (QChar c : value)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, value);
        else
            edit->insert(value);
    } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
        if (check->isChecked() != (value == "1")) check->click();
    } else if (auto* list = qobject_cast<QComboBox*>(field)) {
        list->setCurrentIndex(value.toInt());
    } else if (auto* group = field->findChild<QButtonGroup*>()) {
        QAbstractButton* button = group->button(value.toInt());
        ASSERT_NE(button, nullptr) << name;
        button->click();
    } else if (auto* sample = qobject_cast<QPushButton*>(field)) {
        const TColor chosen = value.toUInt(nullptr, 0);
        dialog.ChooseColor = [chosen](TColor) { return std::optional<TColor>(chosen); };
        sample->click();
    } else {
        FAIL() << name << ": no field kind";
    }
}

inline void End(TFieldDialog& dialog, TDialogEnd end) {
    switch (end) {
    case TDialogEnd::Ok:
        dialog.OKBtn->click();
        break;
    case TDialogEnd::Cancel:
        dialog.CancelBtn->click();
        break;
    case TDialogEnd::Esc:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case TDialogEnd::CloseBox:
        dialog.close();
        break;
    }
}

} // namespace field_dialog_cases

// Runs every case on a fresh copy of start through run (the dialog's own entry, which shows the
// form modally and gives its result). The model needs operator==.
template <class Model>
void RunFieldDialogCases(const Model& start, const std::function<int(Model&)>& run,
                         const std::vector<TFieldDialogCase<Model>>& cases) {
    for (const TFieldDialogCase<Model>& c : cases) {
        SCOPED_TRACE(c.Name);
        TScriptedQuestions questions;
        Model model = start;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "no value form is shown";
            for (const auto& [name, value] : c.Edits)
                field_dialog_cases::Enter(*dialog, name, value);
            field_dialog_cases::End(*dialog, c.End);
            if (!c.Message.isEmpty()) {
                EXPECT_TRUE(dialog->isVisible()) << "a refusal keeps the form open";
                dialog->CancelBtn->click();
            }
        });
        EXPECT_EQ(run(model), c.Result);
        const std::vector<QString> shown = questions.Texts();
        if (c.Message.isEmpty())
            EXPECT_TRUE(shown.empty()) << shown.front().toStdString();
        else
            EXPECT_EQ(shown, std::vector<QString>{c.Message});
        Model expected = start;
        if (c.Expect) c.Expect(expected);
        EXPECT_TRUE(model == expected) << "the model after the dialog";
    }
}

// Answers the next value form a command opens: the fields entered by object name (as a case's
// Edits), then the end. The flag turns true once the form was answered.
inline std::shared_ptr<bool>
AnswerNextFieldDialog(std::vector<std::pair<const char*, QString>> edits, TDialogEnd end) {
    auto answered = std::make_shared<bool>(false);
    QTimer::singleShot(0, [edits = std::move(edits), end, answered] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no value form is shown";
        for (const auto& [name, value] : edits)
            field_dialog_cases::Enter(*dialog, name, value);
        field_dialog_cases::End(*dialog, end);
        *answered = true;
    });
    return answered;
}

// Shows the form of run, saves its picture as build-test/artifacts/<file>.png and cancels it.
// before, when given, runs on the shown form first (to turn a page).
template <class Model>
void SaveFieldDialogPicture(const QString& file, const std::function<int(Model&)>& run, Model model,
                            const std::function<void(TFieldDialog&)>& before = {}) {
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFieldDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no value form is shown";
        if (before) before(*dialog);
        dialog->adjustSize();
        QDir().mkpath(KS_ARTIFACTS_DIR);
        EXPECT_TRUE(dialog->grab().save(QString(KS_ARTIFACTS_DIR) + "/" + file + ".png"));
        dialog->CancelBtn->click();
    });
    EXPECT_EQ(run(model), 2);
}
