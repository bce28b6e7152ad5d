// The question interface of the benchmarks: every question answered silently, so that a
// message would not stop a run.
#pragma once

#include "platform/UserQuestions.h"

class TSilentQuestions : public TUserQuestions {
  public:
    void ShowMessage(const QString&, const QString&, TMessageKind) override {}
    int AskYesNo(const QString&, const QString&, TMessageKind) override { return mrYes; }
    int AskYesNoCancel(const QString&, const QString&, TMessageKind) override { return mrYes; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString& d) override {
        return d;
    }
};
