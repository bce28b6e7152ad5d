// The scripted user questions of the tests.
#include "support/ScriptedQuestions.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// Copies the texts in the order shown, prompts of input boxes included.
std::vector<QString> TScriptedQuestions::Texts() const {
    std::vector<QString> texts;
    for (const TShownText& shown : Shown)
        texts.push_back(shown.text);
    return texts;
}

// Uses up one queued answer; the default is not used up and serves every later question.
int TScriptedQuestions::NextAnswer() {
    if (Answers.empty()) return DefaultAnswer;
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

// Recorded only: a message takes nothing from Answers.
void TScriptedQuestions::ShowMessage(const QString& caption, const QString& text,
                                     TMessageKind kind) {
    Shown.push_back({TQuestionType::Message, kind, caption, text, mrYes});
}

// Whatever is not mrYes becomes mrNo, so a queued mrCancel is used up and answers No.
int TScriptedQuestions::AskYesNo(const QString& caption, const QString& text, TMessageKind kind) {
    Shown.push_back({TQuestionType::YesNo, kind, caption, text, mrYes});
    return NextAnswer() == mrYes ? mrYes : mrNo;
}

int TScriptedQuestions::AskYesNoCancel(const QString& caption, const QString& text,
                                       TMessageKind kind) {
    Shown.push_back({TQuestionType::YesNoCancel, kind, caption, text, mrYes});
    return NextAnswer();
}

int TScriptedQuestions::AskWithDefault(const QString& caption, const QString& text,
                                       TMessageKind kind, bool cancel, int defaultAnswer) {
    // The virtual call records the question and lets a derived class's override run; its record is
    // then the last in Shown, where the default answer is filled in.
    const int answer = cancel ? AskYesNoCancel(caption, text, kind) : AskYesNo(caption, text, kind);
    Shown.back().defaultAnswer = defaultAnswer;
    return answer;
}

std::optional<QString> TScriptedQuestions::InputBox(const QString& caption, const QString& prompt,
                                                    const QString& defaultText) {
    Shown.push_back({TQuestionType::Input, TMessageKind::Information, caption, prompt, mrYes});
    // An empty queue differs from a queued nullopt, which is returned as a cancelled box.
    if (Inputs.empty()) return defaultText;
    std::optional<QString> input = Inputs.front();
    Inputs.pop_front();
    return input;
}

void WithProgramBox(const QString& picture, const std::function<void()>& action,
                    const std::function<void(QMessageBox& box)>& onBox) {
    TUserQuestions* scripted = SetUserQuestions(nullptr);
    // Queued before the action, because a modal box holds the action inside its own event loop,
    // where this timer fires. The action goes on only once onBox has closed the box.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "no box for " << picture.toStdString();
        QDir().mkpath(KS_ARTIFACTS_DIR);
        box->grab().save(QString(KS_ARTIFACTS_DIR) + "/" + picture);
        onBox(*box);
    });
    action();
    SetUserQuestions(scripted);
}
