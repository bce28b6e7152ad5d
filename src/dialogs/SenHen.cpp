// The line-deformation pattern picker.
#include "dialogs/SenHen.h"

#include "dialogs/PreviewGrid.h"
#include "dialogs/Sendata.h"
#include "dialogs/controls/CanvasView.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/NumberText.h"
#include "platform/PathForm.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows the patterns of one pattern file as sixteen small drawings and keeps what the user clicks
// for the caller to read after the dialog ends. The constructor builds the widgets, asks for a
// file when none is given and loads its text into Lines; the previews are not drawn until the
// first showEvent, which takes the palette and runs Activate. Activate reads the header from
// Lines, but each preview's TASenData reads the file again by FileName, so the two must change
// together, as in ChangeFile.
constexpr int kColumnPitch = 150, kRowPitch = 120, kLabelHeight = 15;
constexpr int kNameWidth = 134, kPanelWidth = 150, kPanelHeight = 105;
const QString kFilter = QStringLiteral("データファイル　(*.dat)|*.dat");

// Bytes are compared unsigned, since the first byte of a double-byte character would be negative
// in a signed char and be cut off as a blank. The result is a view into the argument's text and
// must not outlive it.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// The fill must be switched on for the white Window colour to be painted behind the text. The
// parent owns the label.
QLabel* SlotLabel(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAutoFillBackground(true);
    QPalette white = label->palette();
    white.setColor(QPalette::Window, Qt::white);
    label->setPalette(white);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

TSenHenDlg::TSenHenDlg(TScaleCanvas* canvas, std::string fileName)
    : TModalDialog(nullptr, mrOk), Canvas(canvas), FileName(std::move(fileName)) {
    // -1 marks a slot without a pattern, as 0 is a valid line count.
    LineCounts.fill(-1);
    setWindowTitle(QStringLiteral("線変形データ"));
    setFixedSize(605, 510);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Grid = new TPreviewGrid(this);
    column->addWidget(Grid, 1);
    QFont gothic = font();
    gothic.setFamily(Cp932ToQString(Cp932Literal("ＭＳ ゴシック")));
    // Slots run left to right, then down: k = 6 is column 2, row 1, so x = 300 and y = 120.
    for (int k = 0; k < kPreviewCount; ++k) {
        const int x = (k % 4) * kColumnPitch, y = (k / 4) * kRowPitch;
        NameLabels[size_t(k)] =
            SlotLabel(Grid, QString("Label%1").arg(k + 1), QRect(x, y, kNameWidth, kLabelHeight));
        NameLabels[size_t(k)]->setFont(gothic);
        // Name labels are Label1 to Label16 and count labels go on from Label17, so slot k has the
        // count label k + 17.
        CountLabels[size_t(k)] = SlotLabel(Grid, QString("Label%1").arg(k + 17),
                                           QRect(x + kNameWidth, y, 15, kLabelHeight));
        CountLabels[size_t(k)]->setText("0");
        Grid->Place(k, QRect(x, y + kLabelHeight, kPanelWidth, kPanelHeight),
                    QRect(1, 0, kPanelWidth - 2, kPanelHeight - 1));
    }
    Grid->OnClick = [this](int k) { ChooseSlot(k); };
    // The slot is chosen before the result is set, so PatternIndex and LineCount already belong to
    // the clicked preview when the dialog ends.
    Grid->OnDblClick = [this](int k) {
        ChooseSlot(k);
        SetModalResult(mrYes);
    };

    const TPreviewStrip strip = MakePreviewStrip(this);
    strip.Strip->setFixedHeight(25);
    Button3 = new QPushButton(QStringLiteral("ファイル変更"), strip.Strip);
    Button3->setObjectName("Button3");
    Button3->setGeometry(5, 1, 81, 23);
    Button1 = strip.Ok;
    Button2 = strip.Close;
    // The file button comes first in the tab order, as it stands first in the strip.
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);
    column->addWidget(strip.Strip);
    // OK gives mrYes and Close gives mrOk, so a caller testing for mrOk would take a closed dialog
    // for a choice.
    connect(Button1, &QPushButton::clicked, this, [this] { SetModalResult(mrYes); });
    connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(Button3, &QPushButton::clicked, this, [this] { ChangeFile(); });

    // A cancelled question leaves FileName empty; LoadLines then leaves Lines empty and Activate
    // shows blank slots.
    if (FileName.empty()) {
        TFileDialogRequest request;
        request.Filter = kFilter;
        const TFileDialogResult chosen = FileDialogs().Open(request);
        if (chosen.Accepted && !chosen.Files.empty()) FileName = chosen.Files.front();
    }
    LoadLines();
    // This title lasts only until Activate finds a pattern count other than 0 and puts the data
    // name there.
    setWindowTitle(windowTitle() + "-[" + PathToQString(FileName) + "]");
}

TSenHenDlg::~TSenHenDlg() = default;

// After a failed read Lines is emptied again, so that ReadHeader gives 0 and Activate clears the
// slots instead of showing part of a file.
void TSenHenDlg::LoadLines() {
    Lines.clear();
    if (FileName.empty()) return;
    if (!LoadUserTextFile(FileName, Lines)) {
        Lines.clear();
        UserQuestions().ShowMessage(
            QString(), QStringLiteral("ファイルを開けません。\n") + PathToQString(FileName),
            TMessageKind::Warning);
    }
}

int TSenHenDlg::ReadHeader(const std::vector<std::string>& lines) {
    // Both values are reset first, so a file with a short or missing header does not keep those of
    // the file before it.
    DataName.clear();
    DataCount = 0;
    if (!lines.empty() && lines[0].size() > 1) {
        const std::string_view rest = std::string_view(lines[0]).substr(1);
        DataName = std::string(Trimmed(rest.substr(0, Cp932CutLength(rest, 14))));
    }
    if (lines.size() > 1) DataCount = StrToIntDef(Trimmed(lines[1]), 0);
    return DataCount;
}

void TSenHenDlg::ShowSlotLabels(int slot, const std::string& name, int lineCount) {
    if (slot < 1 || slot > kPreviewCount) return;
    // Slots count from 1 here and the label arrays from 0.
    NameLabels[size_t(slot - 1)]->setText(Cp932ToQString(name));
    CountLabels[size_t(slot - 1)]->setText(lineCount < 0 ? QString() : QString::number(lineCount));
}

void TSenHenDlg::ClearSlots() {
    for (int k = 0; k < kPreviewCount; ++k) {
        Grid->Canvas(k).NewDocument();
        ShowSlotLabels(k + 1, std::string(), -1);
        LineCounts[size_t(k)] = -1;
    }
}

void TSenHenDlg::Activate() {
    // Previews of an earlier file would offer patterns this file does not have.
    if (ReadHeader(Lines) == 0) {
        ClearSlots();
        Grid->RedrawAll();
        return;
    }
    setWindowTitle(QStringLiteral("データ名は ") + Cp932ToQString(DataName) +
                   QStringLiteral("、データ数は ") + QString::number(DataCount) +
                   QStringLiteral("です"));
    // All sixteen slots are tried whatever DataCount says; a number the file does not hold gives
    // no rows, and its slot goes blank.
    for (int k = 0; k < kPreviewCount; ++k) {
        TScaleCanvas& preview = Grid->Canvas(k);
        preview.NewDocument();
        if (Canvas) {
            const TTextState& from = Canvas->TextStyle();
            TTextState& to = preview.TextStyle();
            // Text kinds are numbered from 1 to 10. They are copied before drawing because a
            // pattern's text rows take their pen and size from the canvas they are drawn on.
            for (size_t i = 1; i <= 10; ++i) {
                to.TextKindPen[i] = from.TextKindPen[i];
                to.TextKindWidth[i] = from.TextKindWidth[i];
                to.TextKindHeight[i] = from.TextKindHeight[i];
                to.TextKindSpace[i] = from.TextKindSpace[i];
            }
        }
        preview.View().ResetView();
        // The window puts the pattern's origin in the middle, with 14 to either side and 10 above
        // and below.
        preview.View().SetViewWindow(-14, -10, 14, 10);
        TASenData pattern(preview, FileName, k + 1);
        const bool drawn = pattern.DrawPreview();
        ShowSlotLabels(k + 1, drawn ? pattern.PatternName : std::string(),
                       drawn ? pattern.LineCount : -1);
        LineCounts[size_t(k)] = drawn ? pattern.LineCount : -1;
    }
    Grid->RedrawAll();
}

// Cancelling leaves the file, its lines and the previews as they were. Otherwise FileName is set
// first, since both LoadLines and Activate read it.
void TSenHenDlg::ChangeFile() {
    TFileDialogRequest request;
    request.Filter = kFilter;
    request.Folder = FolderOf(FileName);
    const TFileDialogResult chosen = FileDialogs().Open(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    FileName = chosen.Files.front();
    LoadLines();
    Activate();
}

// An empty slot can be clicked too, and then gives LineCount -1.
void TSenHenDlg::ChooseSlot(int k) {
    PatternIndex = k + 1;
    LineCount = LineCounts[size_t(k)];
    // Every frame is painted again, not just the new one: palette entry 15 marks the chosen slot
    // and entry 0 paints over the frame of the slot chosen before.
    for (int i = 0; i < kPreviewCount; ++i) {
        TScaleCanvas& preview = Grid->Canvas(i);
        TDrawCanvas& control = preview.ControlCanvas();
        control.Brush = TBrush{bsSolid, preview.Palette[i == k ? 15 : 0]};
        control.FrameRect(TRect{1, 1, preview.View().Width - 1, preview.View().Height - 1});
        Grid->Views[size_t(i)]->update();
    }
}

void TSenHenDlg::showEvent(QShowEvent* event) {
    TModalDialog::showEvent(event);
    // A show event can come more than once; only the first one loads the previews, so a later one
    // keeps the choice and its frame.
    if (shown_) return;
    shown_ = true;
    if (Canvas) Grid->TakePalette(*Canvas);
    Activate();
}

void TSenHenDlg::closeEvent(QCloseEvent* event) {
    // The close box gives the toolkit's cancel, unlike Esc and Close.
    if (isVisible()) SetModalResult(mrCancel);
    event->accept();
}
