// The input bar of the tests: every request is recorded and answered from a queue; an empty
// queue cancels. Installed while it lives.
#pragma once

#include "document/InputDlg.h"

#include <deque>
#include <vector>

struct TScriptedInputBar {
    TScriptedInputBar()
        : previous(SetInputBarRunner([this](const TInputBarRequest& ask) {
              Asked.push_back(ask);
              if (Answers.empty()) return TInputBarAnswer{2, ask.Text, ask.Checked};
              TInputBarAnswer answer = Answers.front();
              Answers.pop_front();
              return answer;
          })) {}
    ~TScriptedInputBar() { SetInputBarRunner(previous); }
    TScriptedInputBar(const TScriptedInputBar&) = delete;
    TScriptedInputBar& operator=(const TScriptedInputBar&) = delete;

    // The next answer: the text accepted, with the check box's state.
    void Accept(const QString& text, bool checked = false) {
        Answers.push_back({1, text, checked});
    }
    void Cancel() { Answers.push_back({2, QString(), false}); }

    std::deque<TInputBarAnswer> Answers;
    std::vector<TInputBarRequest> Asked;
    TInputBarRunner previous;
};
