// The input bar: layout, the keys of the edit line and of the bar, recall, presets, calculator.
#include "document/InputDlg.h"

#include "engine/Expression.h"
#include "engine/ScaleCanvas.h"
#include "files/CommaText.h"
#include "platform/Cp932.h"
#include "platform/Launcher.h"
#include "platform/TextFields.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int kLeastEditWidth = 121; // the bar's standard edit line, wide enough for two numbers

TInputBarRunner& Runner() {
    static TInputBarRunner runner;
    return runner;
}

QToolButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TInputDlg::TInputDlg(QWidget* owner, QPoint screen, TScaleCanvas* recallCanvas)
    : QDialog(owner, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
      ScreenPos(screen), TextRecall(recallCanvas != nullptr), RecallCanvas(recallCanvas) {
    setObjectName("InputDlg");
    setWindowTitle("入力");
    setToolTip("|[Enter] [ Esc] [F1..12] で処理終了。");
    QFont font = this->font();
    font.setFamily("ＭＳ ゴシック");
    font.setPixelSize(13);
    setFont(font);
    if (RecallCanvas) {
        RecallCount = RecallCanvas->GetTextCount();
        RecallIndex = RecallCount;
    }

    // Left to right from the edit line, as the bar has always been laid out; the column above
    // takes the prompt on a row of its own when the frame is too narrow for one row.
    Column = new QVBoxLayout(this);
    Column->setContentsMargins(2, 1, 2, 1);
    Column->setSpacing(0);
    Row = new QHBoxLayout;
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(0);
    Column->addLayout(Row);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setFixedWidth(EditWidth);
    Edit1->installEventFilter(this);
    Button = MakeButton(this, "Button", "▼");
    Button->setVisible(false);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    for (int i = 0; i < 5; ++i) {
        QAction* item = PopupMenu1->addAction(QString());
        item->setObjectName(QString("No%1").arg(i + 1));
        QObject::connect(item, &QAction::triggered, this,
                         [this, item] { Edit1->setText(item->text().remove(QLatin1Char('&'))); });
    }
    QObject::connect(Button, &QToolButton::clicked, this, [this] {
        PopupMenu1->popup(Button->mapToGlobal(QPoint(0, Button->height())));
    });
    SpeedButton1 = MakeButton(this, "SpeedButton1", "OK");
    QObject::connect(SpeedButton1, &QToolButton::clicked, this, [this] { done(1); });
    SpeedButton2 = MakeButton(this, "SpeedButton2", "×");
    QFont bold = SpeedButton2->font();
    bold.setBold(true);
    SpeedButton2->setFont(bold);
    QObject::connect(SpeedButton2, &QToolButton::clicked, this, [this] { done(2); });
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setVisible(false);
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { Edit1->end(false); });
    SpeedButton3 = MakeButton(this, "SpeedButton3", "電卓");
    QObject::connect(SpeedButton3, &QToolButton::clicked, this, [] { StartCalculator(); });
    Row->addWidget(Label1);
    Row->addWidget(Edit1);
    Row->addSpacing(1);
    Row->addWidget(Button);
    Row->addSpacing(5);
    Row->addWidget(SpeedButton1);
    Row->addWidget(SpeedButton2);
    Row->addSpacing(10);
    Row->addWidget(CheckBox1);
    Row->addSpacing(20);
    Row->addWidget(SpeedButton3);
    Column->setSizeConstraint(QLayout::SetFixedSize);
}

void TInputDlg::Apply(const TInputBarRequest& request) {
    setWindowTitle(request.Prompt);
    // A width asked as a share of a small window's drawing still takes the standard line.
    EditWidth = std::max(request.EditWidth, kLeastEditWidth);
    Edit1->setFixedWidth(EditWidth);
    Button->setVisible(request.ShowPresets);
    for (int i = 0; i < 5; ++i)
        PopupMenu1->actions()[i]->setText(request.Presets[size_t(i)]);
    CheckBox1->setVisible(request.ShowCheck);
    CheckBox1->setText(request.CheckCaption);
    CheckBox1->setChecked(request.Checked);
    if (request.TextEntry) { // the user opens the input method; nothing forces it open
        Edit1->setAttribute(Qt::WA_InputMethodEnabled, true);
        Edit1->setInputMethodHints(Qt::ImhNone);
    }
    SetInputText(request.Text);
}

QString TInputDlg::GetRecallText(int index) const {
    if (!RecallCanvas || index < 1 || index > RecallCanvas->GetTextCount()) return "0";
    const TAText* text = RecallCanvas->GetText(index);
    return text ? Cp932ToQString(text->TEXT) : QString("0");
}

void TInputDlg::showEvent(QShowEvent* event) {
    DotPending = false;
    Edit1->setText(InputText);
    Label1->setText(" " + windowTitle());
    FitWithin();
    Edit1->setFocus();
    QDialog::showEvent(event);
}

// The prompt back beside the controls on one line, the edit line at the caller's width.
void TInputDlg::PromptBeside() {
    if (Row->indexOf(Label1) < 0) {
        Column->removeWidget(Label1);
        Row->insertWidget(0, Label1);
    }
    Label1->setWordWrap(false);
    Label1->setMinimumSize(0, 0);
    Label1->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit1->setFixedWidth(EditWidth);
}

// One row while the frame has the room for it with the edit line at least at the bar's standard
// width; else the prompt above the controls, broken into lines when wider than the bar, and the
// bar moved left as far as the frame's left edge when the controls alone are still too wide.
void TInputDlg::FitWithin() {
    PromptBeside();
    // Measured afresh: a control's change invalidates the top layout, not the row's cached size.
    const auto barWidth = [this] {
        Row->invalidate();
        Column->invalidate();
        return Column->sizeHint().width();
    };
    QPoint at = ScreenPos;
    if (!Bounds.isEmpty()) {
        const int room = Bounds.right() + 1 - ScreenPos.x();
        const int prompt = Label1->sizeHint().width();
        // The controls' row but for the edit line (buttons, check box, gaps), with the margins.
        const int rest = barWidth() - prompt - EditWidth;
        const int least = std::min(EditWidth, kLeastEditWidth);
        if (rest + prompt + least <= room) {
            Edit1->setFixedWidth(std::min(EditWidth, room - rest - prompt));
        } else {
            const int edit = std::clamp(room - rest, least, EditWidth);
            Edit1->setFixedWidth(edit);
            Row->removeWidget(Label1);
            Column->insertWidget(0, Label1);
            Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            const QMargins margins = Column->contentsMargins();
            const int inner = std::max(room, rest + edit) - margins.left() - margins.right();
            if (prompt > inner) {
                Label1->setWordWrap(true);
                Label1->setFixedSize(inner, Label1->heightForWidth(inner));
            }
            at.setX(std::max(Bounds.left(), std::min(at.x(), Bounds.right() + 1 - barWidth())));
        }
    }
    Column->activate();
    move(at);
}

bool TInputDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key->key())) return true;
        return EditKeyPress(key->text(), key->key());
    }
    return QDialog::eventFilter(watched, event);
}

// The keys of the whole bar: F1..F10 accept, Up and Down recall texts (always swallowed).
bool TInputDlg::FormKeyDown(int key) {
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        done(1);
        return true;
    }
    if (key == Qt::Key_Up) {
        if (TextRecall && RecallCount > 0 && RecallIndex >= 1 && RecallIndex <= RecallCount) {
            RecallIndex = RecallIndex == 1 ? RecallCount : RecallIndex - 1;
            Edit1->setText(GetRecallText(RecallIndex));
        }
        return true;
    }
    if (key == Qt::Key_Down) {
        if (TextRecall && RecallCount > 0) {
            if (RecallIndex < 1 || RecallIndex > RecallCount) {
                RecallIndex = RecallCount;
            } else {
                RecallIndex = RecallIndex == RecallCount ? 1 : RecallIndex + 1;
                Edit1->setText(GetRecallText(RecallIndex));
            }
        }
        return true;
    }
    return false;
}

// The keys typed into the edit line: Enter accepts, Esc cancels, ".." becomes ",".
bool TInputDlg::EditKeyPress(const QString& text, int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        done(1);
        return true;
    }
    if (key == Qt::Key_Escape) {
        done(2);
        return true;
    }
    if (text == ".") {
        if (DotPending) {
            QString edit = Edit1->text();
            edit.chop(1);
            Edit1->setText(edit + ",");
            Edit1->end(false);
            DotPending = false;
            return true;
        }
        DotPending = true;
        return false;
    }
    if (!text.isEmpty()) DotPending = false;
    return false;
}

void TInputDlg::done(int result) {
    InputText = Edit1->text(); // whatever closes the bar keeps the edited text
    // What is typed is kept as CP932 bytes: a text with characters CP932 lacks is refused as
    // every form refuses it, and the bar stays open for the text to be mended.
    if (result == 1 && !TextFieldsFitCp932(*this)) return;
    QDialog::done(result);
}

TInputBarAnswer RunInputBar(const TInputBarRequest& request) {
    if (Runner()) return Runner()(request);
    const QPoint origin = InputBarOrigin() ? InputBarOrigin()() : QPoint();
    TInputDlg bar(nullptr, origin, request.RecallCanvas);
    if (InputBarBounds()) bar.Bounds = InputBarBounds()();
    bar.Apply(request);
    TInputBarAnswer answer;
    answer.Result = bar.ShowModal();
    answer.Text = bar.InputText;
    answer.Checked = bar.CheckBox1->isChecked();
    return answer;
}

TInputBarRunner SetInputBarRunner(TInputBarRunner runner) {
    TInputBarRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

std::function<QPoint()>& InputBarOrigin() {
    static std::function<QPoint()> origin;
    return origin;
}

std::function<QRect()>& InputBarBounds() {
    static std::function<QRect()> bounds;
    return bounds;
}

std::vector<QString> EntryItems(const QString& text) {
    std::vector<QString> items;
    const std::string bytes = QStringToCp932(text);
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return items;
    TFieldList fields;
    fields.Split(bytes);
    for (int i = 0; i < fields.Count(); ++i)
        items.push_back(Cp932ToQString(fields[i]));
    return items;
}

std::vector<double> EntryValues(const QString& text) {
    std::vector<double> values;
    for (const QString& item : EntryItems(text))
        values.push_back(
            static_cast<double>(EvaluateExpression(QStringToCp932(item), kExpressionKey)));
    return values;
}

std::function<int()>& InputBarRoom() {
    static std::function<int()> room;
    return room;
}

int TextBarWidth(int reserved) {
    const int room = InputBarRoom() ? InputBarRoom()() : 0;
    return std::max(room - reserved, 200);
}
