// The user questions of the tests: every text shown is recorded, answers come from a queue
// (the default answer when it runs dry). Installed for the lifetime of the object.
#pragma once

#include "platform/UserQuestions.h"

#include <deque>
#include <optional>
#include <vector>

enum class TQuestionType { Message, YesNo, YesNoCancel, Input };

struct TShownText {
    TQuestionType type;
    TMessageKind kind; // Information for input boxes
    QString caption;
    QString text; // the message, or the prompt of an input box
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
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;

  private:
    int NextAnswer();
    TUserQuestionsInstaller installer_;
};
