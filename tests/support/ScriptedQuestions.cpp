// The scripted user questions of the tests.
#include "support/ScriptedQuestions.h"

std::vector<QString> TScriptedQuestions::Texts() const {
    std::vector<QString> texts;
    for (const TShownText& shown : Shown)
        texts.push_back(shown.text);
    return texts;
}

int TScriptedQuestions::NextAnswer() {
    if (Answers.empty()) return DefaultAnswer;
    int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void TScriptedQuestions::ShowMessage(const QString& caption, const QString& text,
                                     TMessageKind kind) {
    Shown.push_back({TQuestionType::Message, kind, caption, text});
}

int TScriptedQuestions::AskYesNo(const QString& caption, const QString& text, TMessageKind kind) {
    Shown.push_back({TQuestionType::YesNo, kind, caption, text});
    return NextAnswer() == mrYes ? mrYes : mrNo;
}

int TScriptedQuestions::AskYesNoCancel(const QString& caption, const QString& text,
                                       TMessageKind kind) {
    Shown.push_back({TQuestionType::YesNoCancel, kind, caption, text});
    return NextAnswer();
}

std::optional<QString> TScriptedQuestions::InputBox(const QString& caption, const QString& prompt,
                                                    const QString& defaultText) {
    Shown.push_back({TQuestionType::Input, TMessageKind::Information, caption, prompt});
    if (Inputs.empty()) return defaultText;
    std::optional<QString> input = Inputs.front();
    Inputs.pop_front();
    return input;
}
