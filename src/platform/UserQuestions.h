// Every message box, question and input box the system shows goes through TUserQuestions.
// The program uses the Qt implementation; tests install a scripted one that records each text
// and answers from a queue.
#pragma once

#include "platform/ModalResult.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

enum class TMessageKind { Information, Warning, Error, Confirmation };

class TUserQuestions {
  public:
    virtual ~TUserQuestions() = default;
    // A message with an OK button.
    virtual void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) = 0;
    // A message whose lines are columns lined up by their characters (a full-width character as
    // wide as two half-width ones), shown in the fixed-pitch face that keeps them lined up.
    virtual void ShowColumnsMessage(const QString& caption, const QString& text,
                                    TMessageKind kind) {
        ShowMessage(caption, text, kind);
    }
    // mrYes or mrNo (closing the box answers No).
    virtual int AskYesNo(const QString& caption, const QString& text, TMessageKind kind) = 0;
    // mrYes, mrNo or mrCancel (closing the box cancels).
    virtual int AskYesNoCancel(const QString& caption, const QString& text, TMessageKind kind) = 0;
    // The Yes/No question (with Cancel when `cancel`) whose Return gives `defaultAnswer`: where an
    // answer writes over a file, Return gives the one that writes nothing.
    virtual int AskWithDefault(const QString& caption, const QString& text, TMessageKind kind,
                               bool cancel, int defaultAnswer) {
        (void)defaultAnswer;
        return cancel ? AskYesNoCancel(caption, text, kind) : AskYesNo(caption, text, kind);
    }
    // The text entered, or nothing when the user cancelled.
    virtual std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                            const QString& defaultText) = 0;
};

// The implementation in use: the installed one, else the Qt one.
TUserQuestions& UserQuestions();
// Installs `questions` (not owned; nullptr goes back to the Qt one) and returns the previous.
TUserQuestions* SetUserQuestions(TUserQuestions* questions);

// The question every save asks before it writes over a file that is there (the path a model
// path): 「同名ファイル … が存在します。上書きしてよいですか？」. True when the user answers Yes.
bool AskOverwrite(std::string_view path);

// The outcome of a save the program makes on its own account, which no command of the user asked
// for (the settings, the side file of a picture copy): the caller goes on either way, so the user
// is told of a failure here, with the file and the system's reason (CP932) in the message of a
// failed save, `contents` naming what the file holds. Once for a string of failures of that file:
// a frame that closes writes its settings key by key, and a full disk refuses every one of them;
// a save of the file that succeeds ends its string. A failure of another file is told still.
void NoteUnaskedSave(const std::string& path, bool saved, const std::string& reason,
                     const QString& contents = {});
// Whether a save's outcome begins a string of failures of the file at path, for a caller that
// words its own message: true at the first failure after a success (or ever), false otherwise.
// NoteUnaskedSave tells exactly these.
bool BeginsStringOfFailures(const std::string& path, bool saved);

// Installs an implementation for the lifetime of this object.
class TUserQuestionsInstaller {
  public:
    explicit TUserQuestionsInstaller(TUserQuestions& questions)
        : previous_(SetUserQuestions(&questions)) {}
    ~TUserQuestionsInstaller() { SetUserQuestions(previous_); }
    TUserQuestionsInstaller(const TUserQuestionsInstaller&) = delete;
    TUserQuestionsInstaller& operator=(const TUserQuestionsInstaller&) = delete;

  private:
    TUserQuestions* previous_;
};

// Message boxes and input boxes of Qt, modal to the active window; the input box's OK refuses a
// text with characters CP932 lacks, as every form's does (platform/TextFields).
class TQtUserQuestions : public TUserQuestions {
  public:
    void ShowMessage(const QString& caption, const QString& text, TMessageKind kind) override;
    void ShowColumnsMessage(const QString& caption, const QString& text,
                            TMessageKind kind) override;
    int AskYesNo(const QString& caption, const QString& text, TMessageKind kind) override;
    int AskYesNoCancel(const QString& caption, const QString& text, TMessageKind kind) override;
    int AskWithDefault(const QString& caption, const QString& text, TMessageKind kind, bool cancel,
                       int defaultAnswer) override;
    std::optional<QString> InputBox(const QString& caption, const QString& prompt,
                                    const QString& defaultText) override;
};
