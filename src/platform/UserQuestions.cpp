// The Qt implementation of the user questions and the accessor of the one in use.
#include "platform/UserQuestions.h"
#include "platform/Fonts.h"
#include "platform/ModalOwner.h"
#include "platform/PathForm.h"
#include "platform/TextFields.h"
#include "platform/TextFile.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <mutex>
#include <set>

namespace {

TUserQuestions* installed = nullptr;

// The toolkit's input box, whose answer every caller keeps as CP932: its OK is refused while the
// text holds a character CP932 lacks, as every form's is.
class TInputBox : public QInputDialog {
  public:
    using QInputDialog::QInputDialog;
    void done(int result) override {
        if (result == QDialog::Accepted && !TextFieldsFitCp932(*this)) return;
        QInputDialog::done(result);
    }
};

QMessageBox::Icon IconOf(TMessageKind kind) {
    switch (kind) {
    case TMessageKind::Warning:
        return QMessageBox::Warning;
    case TMessageKind::Error:
        return QMessageBox::Critical;
    case TMessageKind::Confirmation:
        return QMessageBox::Question;
    case TMessageKind::Information:
    default:
        return QMessageBox::Information;
    }
}

// The face whose half-width characters are all one width and full-width ones twice that (the
// font substitutions give it the IPA font).
constexpr char kFixedPitchFace[] = "ＭＳ ゴシック";

int Ask(const QString& caption, const QString& text, TMessageKind kind,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escapeAnswer,
        bool columns = false, QMessageBox::StandardButton defaultAnswer = QMessageBox::NoButton) {
    QMessageBox box(IconOf(kind), caption, text, buttons, ModalOwner());
    box.setEscapeButton(escapeAnswer);
    if (defaultAnswer != QMessageBox::NoButton) box.setDefaultButton(defaultAnswer);
    if (columns) {
        box.setTextFormat(Qt::PlainText);
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            InstallFontSubstitutions(); // the face is a name the substitutions give a font
            QFont font = label->font();
            font.setFamily(QString::fromUtf8(kFixedPitchFace));
            font.setFixedPitch(true);
            label->setFont(font);
        }
    }
    switch (ExecModal(box)) {
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Ok:
        return mrOk;
    default:
        return mrCancel;
    }
}

} // namespace

TUserQuestions& UserQuestions() {
    if (installed) return *installed;
    static TQtUserQuestions qtQuestions;
    return qtQuestions;
}

TUserQuestions* SetUserQuestions(TUserQuestions* questions) {
    TUserQuestions* previous = installed;
    installed = questions;
    return previous;
}

void TQtUserQuestions::ShowMessage(const QString& caption, const QString& text, TMessageKind kind) {
    Ask(caption, text, kind, QMessageBox::Ok, QMessageBox::Ok);
}

void TQtUserQuestions::ShowColumnsMessage(const QString& caption, const QString& text,
                                          TMessageKind kind) {
    Ask(caption, text, kind, QMessageBox::Ok, QMessageBox::Ok, true);
}

int TQtUserQuestions::AskYesNo(const QString& caption, const QString& text, TMessageKind kind) {
    int answer = Ask(caption, text, kind, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == mrYes ? mrYes : mrNo;
}

int TQtUserQuestions::AskYesNoCancel(const QString& caption, const QString& text,
                                     TMessageKind kind) {
    return Ask(caption, text, kind, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
               QMessageBox::Cancel);
}

int TQtUserQuestions::AskWithDefault(const QString& caption, const QString& text, TMessageKind kind,
                                     bool cancel, int defaultAnswer) {
    if (!cancel) {
        const int answer =
            Ask(caption, text, kind, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, false,
                defaultAnswer == mrYes ? QMessageBox::Yes : QMessageBox::No);
        return answer == mrYes ? mrYes : mrNo;
    }
    const QMessageBox::StandardButton defaultButton = defaultAnswer == mrYes  ? QMessageBox::Yes
                                                      : defaultAnswer == mrNo ? QMessageBox::No
                                                                              : QMessageBox::Cancel;
    return Ask(caption, text, kind, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
               QMessageBox::Cancel, false, defaultButton);
}

std::optional<QString> TQtUserQuestions::InputBox(const QString& caption, const QString& prompt,
                                                  const QString& defaultText) {
    TInputBox box(ModalOwner());
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    if (ExecModal(box) != QDialog::Accepted) return std::nullopt;
    return box.textValue();
}

bool AskOverwrite(std::string_view path) {
    return UserQuestions().AskYesNo(QStringLiteral("警告"),
                                    QStringLiteral("同名ファイル\n") + PathToQString(path) +
                                        QStringLiteral("が存在します。\n上書きしてよいですか？"),
                                    TMessageKind::Warning) == mrYes;
}

namespace {

// The files whose string of failures the user has been told of. A file is set before its box
// opens, so the writes made while the box is open belong to the string it tells of; another
// file's failure is told all the same.
struct TToldFailures {
    std::mutex Lock;
    std::set<std::string> Paths;
};

TToldFailures& ToldFailures() {
    static TToldFailures told;
    return told;
}

} // namespace

bool BeginsStringOfFailures(const std::string& path, bool saved) {
    TToldFailures& told = ToldFailures();
    const std::lock_guard lock(told.Lock);
    if (saved) {
        told.Paths.erase(path);
        return false;
    }
    return told.Paths.insert(path).second;
}

void NoteUnaskedSave(const std::string& path, bool saved, const std::string& reason,
                     const QString& contents) {
    if (!BeginsStringOfFailures(path, saved)) return;
    UserQuestions().ShowMessage(QStringLiteral("エラー"), SaveFailedText(path, reason, contents),
                                TMessageKind::Error);
}
