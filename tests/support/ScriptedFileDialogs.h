// The file dialogs of the tests: each request is recorded and answered from a queue (an empty
// queue cancels). Installed for the lifetime of the object.
#pragma once

#include "platform/FileDialogs.h"

#include <deque>
#include <vector>

class TScriptedFileDialogs : public TFileDialogs {
  public:
    TScriptedFileDialogs() : previous_(SetFileDialogs(this)) {}
    ~TScriptedFileDialogs() override { SetFileDialogs(previous_); }
    TScriptedFileDialogs(const TScriptedFileDialogs&) = delete;
    TScriptedFileDialogs& operator=(const TScriptedFileDialogs&) = delete;

    std::deque<TFileDialogResult> Answers;
    std::vector<TFileDialogRequest> Requests;

    // Queues a confirmed choice of files with the filter index chosen.
    void Choose(std::vector<std::string> files, int filterIndex = 1) {
        TFileDialogResult result;
        result.Accepted = true;
        result.Files = std::move(files);
        result.FilterIndex = filterIndex;
        Answers.push_back(std::move(result));
    }

    TFileDialogResult Open(const TFileDialogRequest& request) override { return Answer(request); }
    TFileDialogResult ChooseFolder(const TFileDialogRequest& request) override {
        return Answer(request);
    }

  protected:
    TFileDialogResult ChooseSaveName(const TFileDialogRequest& request) override {
        return Answer(request);
    }

  private:
    TFileDialogResult Answer(const TFileDialogRequest& request) {
        Requests.push_back(request);
        if (Answers.empty()) return {};
        TFileDialogResult result = std::move(Answers.front());
        Answers.pop_front();
        return result;
    }
    TFileDialogs* previous_;
};
