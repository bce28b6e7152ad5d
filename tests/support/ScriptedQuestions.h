// The user questions of the tests: every text shown is recorded, answers come from a queue
// (the default answer when it runs dry). Installed for the lifetime of the object.
#pragma once

#include "platform/UserQuestions.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QMessageBox;

enum class TQuestionType { Message, YesNo, YesNoCancel, Input };

struct TShownText {
    TQuestionType type;
    TMessageKind kind; // Information for input boxes
    QString caption;
    QString text; // the message, or the prompt of an input box
    int defaultAnswer = mrYes; // the answer Return gives a question
};

class TScriptedQuestions : public TUserQuestions {
  public:
    TScriptedQuestions() : installer_(*this) {}

    // Answers to the Yes/No(/Cancel) questions, in order: mrYes, mrNo or mrCancel.
    std::deque<int> Answers;
    int DefaultAnswer = mrYes; // mrCancel given to a Yes/No question answers No
    // Answers to input boxes; nullopt cancels. An empty queue accepts the default text.
    std::deque<std::optional<QString>> Inputs;

    std::vector<TShownText> Shown;
    // The message texts alone, for short assertions.
    std::vector<QString> Texts() const;

    void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override;
    int AskYesNo(const QString& caption, const QString& text, TMessageKind kind) override;
    int AskYesNoCancel(const QString& caption, const QString& text, TMessageKind kind) override;
    int AskWithDefault(const QString& caption, const QString& text, TMessageKind kind, bool cancel,
                       int defaultAnswer) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;

  private:
    int NextAnswer();
    TUserQuestionsInstaller installer_;
};

// The scripted questions, with `During` run while the first Yes/No/Cancel question is asked: what
// happens while a question stands (a later start, a close request).
struct TQuestionsWithAHook : TScriptedQuestions {
    std::function<void()> During;
    int AskYesNoCancel(const QString& caption, const QString& text, TMessageKind kind) override {
        if (const std::function<void()> during = std::exchange(During, nullptr)) during();
        return TScriptedQuestions::AskYesNoCancel(caption, text, kind);
    }
};

// Runs `action` with the program's own message boxes in place of the scripted ones: the first box
// it opens is kept as a picture (artifacts/`picture`), then handed to `onBox`, which reads it and
// closes it. A box that does not open is a failure of the test.
void WithProgramBox(const QString& picture, const std::function<void()>& action,
                    const std::function<void(QMessageBox& box)>& onBox);
