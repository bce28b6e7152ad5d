// TInputDlg: the one-line input bar through which commands ask for a number, a list of numbers
// or a text. A borderless strip over the frame's command panel: the prompt, the edit line, an
// optional preset pop-up, OK and cancel, an optional check box and the calculator button. The
// bar checks only that CP932 holds what is typed (a text with characters it lacks is refused as
// every form refuses it, platform/TextFields, the bar staying open); callers split the accepted
// text at commas and evaluate each item (EntryValues). Typing ".." enters ",", so a list is typed
// from the number pad alone.
// Given the frame's rectangle, the bar keeps within it: the edit line gives up width down to the
// bar's standard width, then the prompt moves to a row of its own above the controls (broken into
// lines when still too wide), and last the bar slides left over the command label.
#pragma once

#include "platform/ModalOwner.h"

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TScaleCanvas;

// What a caller asks of the bar.
struct TInputBarRequest {
    QString Prompt; // the form's caption, shown right-aligned before the edit line
    QString Text;   // the initial text (InputText)
    int EditWidth = 121;
    bool ShowPresets = false; // the preset button and its pop-up
    std::array<QString, 5> Presets{"0", "90", "180", "270", "360"};
    bool ShowCheck = false;
    QString CheckCaption;
    bool Checked = false; // the check box's state when the bar opens
    // A text, not a number, is typed: the edit line lets the input method in, with no hint
    // towards numbers (the user opens it; nothing forces it open).
    bool TextEntry = false;
    TScaleCanvas* RecallCanvas = nullptr; // Up and Down recall this drawing's texts
};

// What the bar gave: the modal result (1 accepted, 2 cancelled) and the edit line's text, which
// the bar keeps whatever closed it.
struct TInputBarAnswer {
    int Result = 2;
    QString Text;
    bool Checked = false;
    bool Accepted() const { return Result == 1; }
};

class TInputDlg : public QDialog {
  public:
    // The bar at a screen position, recall off; with a canvas, recall of its texts on.
    TInputDlg(QWidget* owner, QPoint screen, TScaleCanvas* recallCanvas = nullptr);

    // Takes the caller's settings (caption, width, presets, check box, initial text).
    void Apply(const TInputBarRequest& request);
    int ShowModal() { return ExecModal(*this); }

    QString InputText;
    QPoint ScreenPos;
    QRect Bounds;        // the screen rectangle the bar keeps within; empty: no limit
    int EditWidth = 121; // the edit line's width when the bar has the room
    bool DotPending = false;
    bool TextRecall = false;
    TScaleCanvas* RecallCanvas = nullptr;
    int RecallCount = 0;
    int RecallIndex = 0;

    void SetInputText(const QString& text) { InputText = text; }
    // The index-th text of the recall canvas (1-based), "0" when the list holds no such text.
    QString GetRecallText(int index) const;

    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QToolButton* Button = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QMenu* PopupMenu1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;
    void reject() override { done(2); }

  private:
    QBoxLayout* Column = nullptr; // the prompt's own row when it wraps, then the controls' row
    QBoxLayout* Row = nullptr;

    void FitWithin();
    void PromptBeside();
    bool EditKeyPress(const QString& text, int key);
    bool FormKeyDown(int key);
};

// Runs the bar for a request through the installed runner (tests script one), else the real
// bar at InputBarOrigin().
TInputBarAnswer RunInputBar(const TInputBarRequest& request);
using TInputBarRunner = std::function<TInputBarAnswer(const TInputBarRequest&)>;
// Installs a runner (empty: the real bar) and gives the previous one.
TInputBarRunner SetInputBarRunner(TInputBarRunner runner);
// Where the bar opens on the screen: the frame installs the screen point right of its command
// label; without one the bar opens at the top left of the screen.
std::function<QPoint()>& InputBarOrigin();
// The screen rectangle the bar keeps within: the frame installs its own; without one, no limit.
std::function<QRect()>& InputBarBounds();

// The room the command panel leaves for the bar: the frame installs its panel's width less that
// of its prompt line; without one, 0.
std::function<int()>& InputBarRoom();
// The edit width of a text bar: the room less `reserved`, at least 200 pixels.
int TextBarWidth(int reserved);

// The items of an accepted text, split as comma text (commas and blanks separate), each
// evaluated by the expression evaluator (an unreadable item gives 0). Empty text: no item.
std::vector<double> EntryValues(const QString& text);
// The items as typed, for captions that show them unevaluated.
std::vector<QString> EntryItems(const QString& text);
