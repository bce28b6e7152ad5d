// TMacroDlg: the editor in which a macro is typed, loaded from a file, saved and handed to the
// run. The memo's text is kept in "MacroCom.txt" in the program folder while the check box
// "編集内容を一時保存する。" is checked: loaded on show, saved at every close. The dialog runs
// nothing itself; after the run button (modal result 1) the caller runs MacroText(), from the
// saved file when ScratchSaved() says the file holds it.
#pragma once

#include "dialogs/ModalDialog.h"

#include <QString>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

// The editor's scratch file in the program folder.
inline constexpr char kMacroScratchName[] = "MacroCom.txt";
std::string MacroScratchPath();

// What Enter inserts on the line `line`: a line break, then every blank and tab of the whole
// line in their order, so the new line keeps the indentation (and any blank inside the line).
QString MacroEnterText(const QString& line);

class TMacroDlg : public TModalDialog {
  public:
    explicit TMacroDlg(QWidget* owner);

    // The memo as CP932 lines ended by CR LF: the program a run executes.
    std::string MacroText() const;
    // True when the last close saved the memo as "MacroCom.txt".
    bool ScratchSaved() const { return scratchSaved_; }

    void New1Click();
    void Open1Click();
    void Save1Click();

    // Every close passes here (run, cancel, Esc, close box): the memo is saved as
    // "MacroCom.txt" when the box is checked. The run is refused while the memo holds a
    // character CP932 cannot hold, with the editor's own message naming the line (the memo then
    // fits when the base's check of every form reads it).
    void done(int result) override;

    QToolBar* ToolBar1;
    QAction* New1;
    QAction* Open1;
    QAction* Save1;
    QPlainTextEdit* Memo1;
    QLabel* Label1;
    QPushButton* OKBtn;     // 実行(&R), 1
    QPushButton* CancelBtn; // キャンセル(&X), 2
    QCheckBox* CheckBox1;   // 編集内容を一時保存する。

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<std::string> MemoLines() const;
    void SetMemoLines(const std::vector<std::string>& lines);
    // True when every character can be written; else the first other one is selected in the
    // focused memo and pointed out with its line.
    bool MemoFitsCp932();
    void InsertEnterText();

    bool scratchSaved_ = false;
};
