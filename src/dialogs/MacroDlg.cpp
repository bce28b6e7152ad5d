// The macro editor: a tool bar (new, open, save), the memo, the run and cancel buttons and the
// check box that keeps the memo in "MacroCom.txt".
#include "dialogs/MacroDlg.h"

#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/Fonts.h"
#include "platform/PathForm.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Edits the text of a macro, which is held as Unicode in the memo and as CP932 lines outside it.
// MemoLines and SetMemoLines convert between the two for the files and for the caller. showEvent
// loads the scratch file and done writes it back, both only while the check box is on.
// MemoFitsCp932 stands before each write, because the memo accepts characters that CP932 does not
// have. A plain Enter in the memo is taken by eventFilter and goes to InsertEnterText.
const char* const kFilter = "コマンドファイル(*.txt)|*.txt";

void ShowError(const QString& text) {
    UserQuestions().ShowMessage(QStringLiteral("エラー"), text, TMessageKind::Error);
}

TFileDialogRequest MacroFileRequest() {
    TFileDialogRequest request;
    request.Filter = QString::fromUtf8(kFilter);
    request.DefaultExt = QStringLiteral("txt");
    return request;
}

} // namespace

std::string MacroScratchPath() {
    return ProgramFolder() + kMacroScratchName;
}

// The whole line is scanned, not only its start: a line with two leading spaces and one between
// words gives a line break and three spaces.
QString MacroEnterText(const QString& line) {
    QString text = QStringLiteral("\n");
    for (QChar c : line)
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) text += c;
    return text;
}

TMacroDlg::TMacroDlg(QWidget* owner) : TModalDialog(owner) {
    setWindowTitle(QStringLiteral("コマンド入力"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setFont(FontOfFace(Cp932Literal("ＭＳ Ｐゴシック")));
    resize(652, 367);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    auto addButton = [this](const char* name, QStyle::StandardPixmap icon, const char* tip) {
        QAction* action = ToolBar1->addAction(style()->standardIcon(icon), QString::fromUtf8(tip));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    New1 = addButton("New1", QStyle::SP_FileIcon, "新規");
    ToolBar1->addSeparator();
    Open1 = addButton("Open1", QStyle::SP_DialogOpenButton, "開く");
    Save1 = addButton("Save1", QStyle::SP_DialogSaveButton, "保存");
    connect(New1, &QAction::triggered, this, [this] { New1Click(); });
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    layout->addWidget(ToolBar1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Set on the memo itself, which would otherwise inherit the dialog's proportional face.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(13);
    Memo1->setFont(fixed);
    // The filter sees a key before the memo does, which is what lets Enter be replaced.
    Memo1->installEventFilter(this);
    layout->addWidget(Memo1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 6, 0);
    Label1 = new QLabel(
        QStringLiteral("コマンドを記入してください。ファイルから呼び出すこともできます。"), this);
    Label1->setObjectName("Label1");
    CheckBox1 = new QCheckBox(QStringLiteral("編集内容を一時保存する。"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(true);
    OKBtn = new QPushButton(QStringLiteral("実行(&R)"), this);
    OKBtn->setObjectName("OKBtn");
    // Enter runs the macro only when the focus is outside the memo, since the memo's filter uses
    // up the plain key.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル(&X)"), this);
    CancelBtn->setObjectName("CancelBtn");
    // Otherwise this button would take over Enter from the run button while it has the focus.
    CancelBtn->setAutoDefault(false);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(CheckBox1);
    bottom->addLayout(texts, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    layout->addLayout(bottom);
    connect(OKBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TMacroDlg::showEvent(QShowEvent* event) {
    TModalDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        // Centres the window with its frame in the screen area that task bars and the like leave
        // free. Without a screen the position stays as it is.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Memo1->setFocus();
    std::vector<std::string> lines;
    // A scratch file that cannot be loaded is no error: the memo keeps its text and no message
    // appears.
    if (CheckBox1->isChecked() && LoadTextFile(MacroScratchPath(), lines)) SetMemoLines(lines);
}

// One line for each text block. "a", break, "b", break makes three blocks, the last one empty, and
// gives two lines. Just one empty block is dropped, so a blank line before the final break is
// kept.
std::vector<std::string> TMacroDlg::MemoLines() const {
    std::vector<std::string> lines;
    for (QTextBlock block = Memo1->document()->begin(); block.isValid(); block = block.next())
        lines.push_back(QStringToCp932(block.text()));
    // A memo that ends in a line break holds no further line, an empty memo none at all.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void TMacroDlg::SetMemoLines(const std::vector<std::string>& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        texts.push_back(Cp932ToQString(line));
    // No break follows the last line, so "a" and "b" come back from MemoLines as the same two
    // lines.
    Memo1->setPlainText(texts.join(QLatin1Char('\n')));
}

std::string TMacroDlg::MacroText() const {
    return JoinLines(MemoLines());
}

// True when the whole memo can be written as CP932. Otherwise it selects the first character that
// cannot, moves the focus to the memo and names the line and the character in a message, so a
// caller only has to stop.
bool TMacroDlg::MemoFitsCp932() {
    const QString text = Memo1->toPlainText();
    const qsizetype at = FirstNonCp932(text);
    if (at < 0) return true;
    QTextCursor cursor = Memo1->textCursor();
    cursor.setPosition(static_cast<int>(at));
    // A character outside the basic plane takes two UTF-16 units; selecting only one would split
    // it.
    cursor.setPosition(static_cast<int>(at + (text.at(at).isHighSurrogate() ? 2 : 1)),
                       QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
    // Block numbers start at 0, the line numbers in the message at 1.
    const int line = cursor.blockNumber() + 1;
    ShowError(QStringLiteral("%1 行目の文字「%2」はシフトJISで書けません。")
                  .arg(line)
                  .arg(cursor.selectedText()));
    return false;
}

void TMacroDlg::New1Click() {
    Memo1->clear();
}

void TMacroDlg::Open1Click() {
    const TFileDialogResult chosen = FileDialogs().Open(MacroFileRequest());
    if (!chosen.Accepted || chosen.Files.empty()) return;
    std::vector<std::string> lines;
    // The lines go into the memo only after a successful load, so a file that cannot be read
    // leaves the present text alone.
    if (!LoadUserTextFile(chosen.Files.front(), lines)) {
        ShowError(PathToQString(chosen.Files.front()) + QStringLiteral(" を読み込めません。"));
        return;
    }
    SetMemoLines(lines);
}

void TMacroDlg::Save1Click() {
    // Checked before the file dialog opens, so the user is not asked for a name when the text
    // cannot be saved.
    if (!MemoFitsCp932()) return;
    const TFileDialogResult chosen = FileDialogs().Save(MacroFileRequest());
    if (!chosen.Accepted || chosen.Files.empty()) return;
    const std::string& path = chosen.Files.front();
    std::string reason;
    if (!SaveFileBytes(path, JoinLines(MemoLines()), reason))
        ShowError(SaveFailedText(path, reason));
}

void TMacroDlg::done(int result) {
    // The check also runs on a cancel. There a bad character brings its message, but the dialog
    // still closes and the scratch file keeps its earlier content.
    const bool fits = MemoFitsCp932();
    // Returning without the base call keeps the dialog open.
    if (result == mrOk && !fits) return; // the run waits until the text can be written
    scratchSaved_ = false;
    if (CheckBox1->isChecked() && fits) {
        // A failed save is reported but does not stop the closing or change the result;
        // scratchSaved_ records whether this closing wrote the file.
        scratchSaved_ = SaveTextFile(MacroScratchPath(), MemoLines());
        if (!scratchSaved_) ShowError(QStringLiteral("保存できませんでした"));
    }
    TModalDialog::done(result);
}

void TMacroDlg::InsertEnterText() {
    QTextCursor cursor = Memo1->textCursor();
    // With a selection, the line where it starts counts. Its text has to be taken before
    // insertText replaces the selection.
    const QTextBlock line = Memo1->document()->findBlock(cursor.selectionStart());
    cursor.insertText(MacroEnterText(line.text()));
    Memo1->setTextCursor(cursor);
}

bool TMacroDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries its own modifier, which is masked out so that both keys act
        // alike. With Shift, Ctrl or Alt the key goes on to the usual handling.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            InsertEnterText();
            return true;
        }
    }
    return TModalDialog::eventFilter(watched, event);
}
