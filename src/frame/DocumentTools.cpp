// The frame's tools on the active drawing that open one dialog each: the options, the text
// kinds, the document comments, the line colour and line kind, the brush, the text replacement
// and its undo, the shape counts and the autosave interval. The line pickers open below the line
// sample, the drawing's rubber band is taken off while they are open, and only an answered pick
// changes the drawing's current attributes and the sample. The brush dialog stands beside the
// right command bar and gives its colour back however it closes.
#include "dialogs/BmpBrush.h"
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/KindSelectDlg.h"
#include "dialogs/MojiDlg.h"
#include "dialogs/MojiRepDlg.h"
#include "dialogs/PropertyDlg.h"
#include "dialogs/SetUp.h"
#include "dialogs/controls/FloatLabel.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InputDlg.h"
#include "engine/DocumentSettings.h"
#include "engine/TextState.h"
#include "frame/CommandBinding.h"
#include "frame/FileCommands.h"
#include "frame/Main.h"
#include "frame/TextReplace.h"
#include "platform/Cp932.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Printer.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacingFile.h"
#include "platform/TextFile.h"
#include "platform/UserQuestions.h"
#include "print/FilePrint.h"
#include "print/RegionExport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

// The picker's top-left corner on the line sample's bottom-left one.
void PlaceBelow(QWidget& dialog, const QWidget& anchor) {
    // The sample's height is a point in its own coordinates, and a top-level window moves in
    // screen coordinates, hence mapToGlobal. A sample 40 pixels high at screen position (300, 60)
    // puts the dialog at (300, 100).
    dialog.move(anchor.mapToGlobal(QPoint(0, anchor.height())));
}

// Runs a picker with the document's rubber band taken off meanwhile.
int ShowWithoutBand(TMDIChild& document, TModalDialog& dialog) {
    // The same call takes the band off here and puts it back after the dialog, so the two calls
    // must stay paired around ShowModal, whatever its result. A document without a command engine
    // skips both.
    if (document.Commands) document.Commands->DrawRubberBand();
    const int result = dialog.ShowModal();
    if (document.Commands) document.Commands->DrawRubberBand();
    return result;
}

} // namespace

// The dialog works on the drawing's palette, but the settings, the palette and the sample are
// written only after mrOk, so a cancelled pick returns with the drawing's attributes as they were.
void TKsMainForm::ToolPenColorActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    // Kept before the dialog, because the palette is overwritten below and the last line needs the
    // former background to compare with.
    const TColor background = sc.Palette[0];
    TColorSelectDlg dialog(this);
    dialog.Colors = sc.Palette;
    PlaceBelow(dialog, *LineStyleButton);
    if (ShowWithoutBand(*document, dialog) != mrOk) return;
    sc.DocumentSettings().CurrentColor = dialog.SelectedIndex;
    sc.Palette = dialog.Colors;
    // Entry 0 is the background, so the canvas colour has to follow the new palette before
    // ShowBackground runs.
    sc.Color = sc.Palette[0];
    document->ShowBackground();
    SetLineSample(dialog.Colors[0], dialog.SelectedColor, sc.DocumentSettings().CurrentLineType);
    // Only a changed background costs a full redraw; picking another current colour over the same
    // background skips it.
    if (sc.Palette[0] != background) document->RedrawAll();
}

// Same course as the colour picker, but neither palette nor background can change here, so there
// is nothing to redraw. The sample keeps the two colours it last showed and takes only the new
// kind.
void TKsMainForm::ToolPenKindActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    TKindSelectDlg dialog(this);
    PlaceBelow(dialog, *LineStyleButton);
    if (ShowWithoutBand(*document, dialog) != mrOk) return;
    sc.DocumentSettings().CurrentLineType = dialog.SelectedKind;
    SetLineSample(sampleBack_, sampleLine_, dialog.SelectedKind);
}

// Every button other than the left one, the middle one included, opens the kind picker.
void TKsMainForm::LineStyleButtonMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        ToolPenColorActionExecute();
    else
        ToolPenKindActionExecute();
}

void TKsMainForm::SetUpOptionMenuClick(int page) {
    if (TMDIChild* document = ActiveDocument()) {
        RunSetUpDlg(document->SC, page, this);
        if (QAction* esc = FindAction(Control::ESCAction)) esc->setEnabled(false);
    }
    // Runs with or without an open drawing, and after the dialog when there is one, so that the
    // frame takes up the settings as they stand once it has closed.
    LoadEditSettings();
}

void TKsMainForm::ToolTemplateActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    TMojiDlg kinds;
    kinds.Load(sc);
    // The form stands below the text kind's button, at its left edge.
    QPoint at = mapToGlobal(QPoint(0, 0));
    // Without the bar, or with no button for the action on it, the position stays at the frame's
    // own top-left corner set above.
    QAction* action = FindAction(Control::ToolTemplateAction);
    if (QToolBar* bar = ToolBar("ToolBar11"))
        if (QWidget* button = bar->widgetForAction(action))
            at = button->mapToGlobal(QPoint(0, button->height()));
    // Apply goes first, so that the kind selected next is one of the edited kinds; the tool state
    // is refreshed and the drawing redrawn after both. A cancelled dialog changes none of this.
    if (ShowMojiDlg(kinds, sc.Palette, this, &at) == mrOk) {
        kinds.Apply(sc);
        sc.TextStyle().TextNo = kinds.TextKind;
        sc.SelectTextKind(kinds.TextKind);
        document->RefreshToolState();
        sc.Redraw(true, false);
    }
    // Outside the condition: the window is painted after a cancelled dialog too.
    document->SCPaint();
}

void TKsMainForm::FilePropertyActionExecute() {
    if (TMDIChild* document = ActiveDocument()) EditDocumentComments(*document);
}

// The result matters to SaveWithDialog, which gives up the save before its file dialog when this
// returns false. The menu command ignores it. Both comments are turned into CP932 before the
// document takes them.
bool TKsMainForm::EditDocumentComments(TMDIChild& document) {
    TPropertyDlg comments;
    comments.LoadComments(document.SC);
    if (ShowPropertyDlg(comments, this) != mrOk) return false;
    document.SetDocumentComment(QStringToCp932(comments.fComment1), 1);
    document.SetDocumentComment(QStringToCp932(comments.fComment2), 2);
    return true;
}

// --- The brush -----------------------------------------------------------------------------------

void TKsMainForm::BuildBrush() {
    // The choice must exist before everything below: the dialog is built on it, and
    // ShowBrushButton, called directly at the end and through GlyphChanged, dereferences it
    // without a test.
    BrushChoice = std::make_unique<TBmpBrushChoice>();
    SetBmpBrushChoice(BrushChoice.get());
    BrushChoice->ShowStatus = [this](const QString& text) { SetStatusText(0, text); };
    BrushChoice->GlyphChanged = [this] { ShowBrushButton(); };
    BmpBrushDlg = new TBmpBrushDlg(*BrushChoice, this);
    if (QToolBar* bar = ToolBar("ToolBar11"))
        BrushStyleButton =
            qobject_cast<QToolButton*>(bar->widgetForAction(FindAction(Control::ToolBrushAction)));
    // Null when the bar is absent or holds no button for the brush action. The icon and hints
    // still reach the action through ShowBrushButton.
    if (BrushStyleButton) {
        BrushStyleButton->setObjectName("BrushStyleButton");
        BrushStyleButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
        BrushStyleButton->setIconSize(QSize(kBrushGlyphSide, kBrushGlyphSide));
    }
    ShowBrushButton();
}

void TKsMainForm::ShowBrushButton() {
    QAction* action = FindAction(Control::ToolBrushAction);
    if (!action) return;
    const TBmpBrushChoice& brush = *BrushChoice;
    action->setIcon(QIcon(QPixmap::fromImage(brush.Glyph.Image())));
    // The hint holds two texts parted by the first bar: "Brush|Pick a brush" gives the tool tip
    // "Brush" and the status text "Pick a brush". Without a bar the whole hint is the tool tip and
    // the status text is empty.
    action->setToolTip(brush.Hint.section('|', 0, 0));
    action->setStatusTip(brush.Hint.section('|', 1));
}

void TKsMainForm::PlaceBrushDialog(int width) {
    // ToolPanel2 is the right command bar; with none docked there, the right edge of the drawings.
    QRect panel;
    // Several bars may be docked on the right; their screen rectangles are united, so the dialog
    // stands left of the leftmost one. Hidden and floating bars do not count.
    for (QToolBar* bar : findChildren<QToolBar*>())
        if (toolBarArea(bar) == Qt::RightToolBarArea && bar->isVisible() && !bar->isFloating())
            panel |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    if (panel.isNull()) {
        const QWidget* area = centralWidget();
        panel = QRect(area->mapToGlobal(QPoint(area->width(), 0)), QSize(0, area->height()));
    }
    // Never narrower than the form's own width, which shows its caption, tabs and buttons whole,
    // and all of it on the screen.
    width = std::max(width, TBmpBrushDlg::kFormWidth);
    // The screen under the panel decides the limits, which matters with several monitors; the
    // frame's own screen serves when the panel's centre lies on none.
    const QScreen* at = QGuiApplication::screenAt(panel.center());
    const QScreen* display = at ? at : screen();
    const QRect area = display->availableGeometry();
    // Two pixels stay free beside the panel and above the dialog. With the panel at left 1800, top
    // 100 and height 700, a width of 200 gives left 1598, top 102 and height 681. A panel 100 high
    // gives 150, not 81.
    QRect place(panel.left() - width - 2, panel.top() + 2, width,
                std::max(panel.height() - 19, 150));
    // moveLeft shifts the form and keeps its width, while setBottom holds the top and shortens the
    // height. A form reaching 100 pixels below the usable area therefore loses 100 pixels of
    // height.
    place.moveLeft(std::max(place.left(), area.left()));
    place.setBottom(std::min(place.bottom(), area.bottom()));
    BmpBrushDlg->resize(place.size());
    BmpBrushDlg->move(place.topLeft());
}

// Both folders are read from the settings at each opening, with the program folder as default. The
// loading runs inside RunBusy and the dialog after it, because RunBusy disables the menus and bars
// and shows the hourglass until its work ends.
int TKsMainForm::ShowBrushDialog(int page, int width, bool patterns, bool parts, bool colours) {
    const TIniFile ini(SettingsFilePath());
    const std::string patternFolder = ini.ReadString("File", "Bmp1DataIn", ProgramFolder());
    const std::string partFolder = ini.ReadString("File", "Bmp2DataIn", ProgramFolder());
    RunBusy(QStringLiteral("ブラシの画像を読み込んでいます"),
            [&] { BmpBrushDlg->LoadFolders(patternFolder, partFolder); });
    PlaceBrushDialog(width);
    BmpBrushDlg->SelectPage(page);
    BmpBrushDlg->SetPagesVisible(patterns, parts, colours);
    return BmpBrushDlg->ShowModal();
}

// The result of ShowBrushDialog is not looked at: the colour index and palette are taken from the
// shared brush choice after either way of closing. The prompt is saved first and put back
// afterwards, and the rubber band calls frame the dialog as in ShowWithoutBand.
void TKsMainForm::ToolBrushActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    const QString prompt = Prompt();
    if (document->Commands) document->Commands->DrawRubberBand();
    SetPrompt(QStringLiteral(
        "ブラシ（模様・部材）の種類をダイアログから選択してください。[OK],<DL>で選択"));
    const TColor background = sc.Palette[0];
    TBmpBrushChoice& brush = *BrushChoice;
    // LoadPalette has to come before the assignment below, or it would replace the drawing's
    // colours.
    brush.LoadPalette();
    brush.Palette = sc.Palette; // the drawing's colours win
    // A button the controls do not know counts as up.
    const auto down = [this](const char* button) {
        const TControlState* state = Commands->Controls.Find(button);
        return state && state->Down;
    };
    // The first button found down decides: pattern before part, and the colour page when neither
    // is down.
    if (down("ComPBMPPButton"))
        ShowBrushDialog(bpPattern, 130, true, false, true);
    else if (down("ComPBMPPButton2"))
        ShowBrushDialog(bpPart, 130, false, true, true);
    else
        ShowBrushDialog(bpColor, 130, true, false, true);
    if (document->Commands) document->Commands->DrawRubberBand();
    SetPrompt(prompt);
    sc.DocumentSettings().CurrentBrushColor = brush.ColorIndex;
    sc.Palette = brush.Palette;
    sc.Color = sc.Palette[0];
    document->ShowBackground();
    if (sc.Palette[0] != background) document->RedrawAll();
}

// Without a brush choice the caller's two values stay as they were. Otherwise they are read before
// ApplyPatternChoice runs, so they hold the choice as it stood until then.
void TKsMainForm::TakeBrushChoice(int& brushColor, int& brushStyle) {
    if (!BrushChoice) return;
    brushColor = BrushChoice->ColorIndex;
    brushStyle = BrushChoice->BrushStyle;
    BrushChoice->ApplyPatternChoice();
}

void TKsMainForm::PickBrushPicture(const std::string& file, bool part) {
    if (BrushChoice) BrushChoice->PickPicture(file, part);
}

void TKsMainForm::PickBrushColor(const std::array<TColor, 256>& palette, int brushColor) {
    if (BrushChoice) BrushChoice->PickColor(palette, brushColor);
}

void TKsMainForm::ReplaceInTexts(const TTextReplace& replace) {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    // The leading colons reach the free function that does the work; without them the name would
    // find this member. It returns false when the user should hear a beep.
    if (!::ReplaceInTexts(document->SC, replace)) QApplication::beep();
    // Each rewritten text was painted at once: the screen shows them now, not at the next redraw.
    document->PresentIfDrawn();
}

void TKsMainForm::EditReplaceActionExecute() {
    TMDIChild* document = ActiveDocument();
    TCommandEngine* engine = CommandEngineOf(document);
    if (!engine) return;
    // The texts as they are now, for the undo; a snapshot that cannot be written stops here.
    engine->Snapshots.DropUndo();
    if (!engine->Snapshots.Write(TSnapshotSlot::Undo)) return;
    TMojiRepDlg values;
    // A text remembered from the last replacement fills its field; an empty one leaves the
    // dialog's own initial value.
    if (!LastFindText.isEmpty()) values.Edit1 = LastFindText;
    if (!LastReplaceText.isEmpty()) values.Edit2 = LastReplaceText;
    if (ShowMojiRepDlg(values, this) != mrOk) return;
    // Refused before any text is touched. This return and a cancelled dialog also leave the
    // remembered texts alone.
    if (values.Edit1.isEmpty()) {
        UserQuestions().ShowMessage(
            QStringLiteral("文字置換"),
            QStringLiteral("置換前の文字が空文字の場合、置換することはできません"),
            TMessageKind::Warning);
        return;
    }
    ReplaceInTexts({QStringToCp932(values.Edit1), QStringToCp932(values.Edit2), values.CheckBox1,
                    values.CheckBox2});
    // Offered only once the replacement has run, so a cancelled or refused dialog adds no undo
    // entry.
    engine->Snapshots.OfferUndo(QStringLiteral("元に戻る(&U)－文字置換"));
    LastFindText = values.Edit1;
    LastReplaceText = values.Edit2;
}

void TKsMainForm::UndoActionExecute() {
    TMDIChild* document = ActiveDocument();
    TCommandEngine* engine = CommandEngineOf(document);
    if (!engine) return;
    RunBusy(QStringLiteral("文字置換を元に戻しています"), [&] {
        // The redraw happens only when the snapshot's texts went back into the drawing.
        if (engine->Snapshots.RestoreTexts(TSnapshotSlot::Undo)) document->RedrawAll();
    });
    // Dropped whether or not the restore succeeded, so one replacement can be undone only once.
    engine->Snapshots.DropUndo();
}

void TKsMainForm::N119Click() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    // Folder and name go into one arg call, so a "%2" inside the folder's name is not taken for a
    // place marker. Each count is right-aligned in seven places: 42 gets five blanks before it,
    // which keeps the numbers in a column.
    const QString text =
        QStringLiteral("ｶﾚﾝﾄﾃﾞｨﾚｸﾄﾘ:%1\nﾌｧｲﾙ名:%2\n")
            .arg(QDir::currentPath(), document->Caption()) +
        QString::asprintf("線分  ：%7d\n円弧  ：%7d\n文字　：%7d\n実点  ：%7d\n画像  ：%7d\n"
                          "ﾎﾟﾘｺﾞﾝ：%7d",
                          sc.GetLineCount(), sc.GetArcCount(), sc.GetTextCount(),
                          sc.GetPointCount(), sc.GetImageCount(), sc.GetPolygonCount());
    if (document->Commands) document->Commands->DrawRubberBand();
    UserQuestions().ShowColumnsMessage(QStringLiteral("データ数"), text, TMessageKind::Information);
    if (document->Commands) document->Commands->DrawRubberBand();
}

void TKsMainForm::BMP1Click() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TFileDialogRequest request;
    request.Title = QString::fromUtf8(kPictureSaveTitle);
    request.Filter = QString::fromUtf8(kPictureSaveFilter);
    request.DefaultExt = QStringLiteral("bmp");
    // The title also chooses the extension rule: under the picture title type 1 means .bmp and
    // type 2 .jpg, so "plan.bmp" becomes "plan.jpg" when the user switches to type 2.
    request.TypeChange = SaveDialogTypeChange(request.Title);
    const TFileDialogResult chosen = FileDialogs().Save(request);
    if (!chosen.Accepted || chosen.Files.empty()) return;
    // The dialog has refused a file that cannot be written and asked before one is written over.
    const std::string& path = chosen.Files.front();
    document->ShowStatus(QStringLiteral("用紙サイズが大きすぎると保存できない場合があります。"));
    TScaleCanvas& sc = document->SC;
    const TFloatRect paper = sc.DocumentSettings().PaperFrame;
    // The paper's corners may stand in either order, so the sizes are taken as absolute values.
    const float width = std::fabs(paper.X1 - paper.X2), height = std::fabs(paper.Y1 - paper.Y2);
    // Above zero means the picture was saved, zero that nothing was drawn, below zero that the
    // picture could not be made. A paper without width or height never starts the drawing and
    // leaves it at zero.
    int drawn = 0;
    std::string reason;
    if (width > 0 && height > 0)
        RunBusy(SavingWorkText(path), [&] {
            drawn = SaveRegionAsImage(sc, path, paper.X1, paper.Y1, paper.X2, paper.Y2, width,
                                      height, &reason);
        });
    if (drawn > 0) return;
    // Esc stopped the drawing: the user is told so, as a print stopped by Esc tells it, and the
    // file is as it was.
    if (sc.ESC) {
        UserQuestions().ShowMessage(QString::fromUtf8(kPictureSaveTitle),
                                    QStringLiteral("画像の保存処理は中止されました"),
                                    TMessageKind::Warning);
        return;
    }
    // Without a reason from the system, nothing was drawn, or the picture could not be made.
    if (reason.empty())
        reason = QStringToCp932(drawn == 0 ? QStringLiteral("保存する図形がありません。")
                                           : QStringLiteral("画像を作成できませんでした。"));
    // This also puts the failure into the status bar, besides the message box with the path and
    // the reason.
    TellSaveFailed(*this, SaveFailedText(path, reason));
}

void TKsMainForm::SetTimerActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TInputBarRequest ask;
    ask.Prompt = QStringLiteral("自動保存の時間間隔を秒数で設定[Ent]/[Esc]");
    // The timer counts milliseconds and the user seconds; the integer division drops the rest, so
    // 90500 is shown as 90.
    ask.Text = QString::number(document->Timer1.interval() / 1000);
    if (document->Commands) document->Commands->DrawRubberBand();
    const TInputBarAnswer answer = RunInputBar(ask);
    if (answer.Accepted()) {
        const std::vector<double> values = EntryValues(answer.Text);
        // Only the first number typed counts; an entry without one keeps the interval.
        if (!values.empty()) {
            // The timer holds at most INT_MAX milliseconds; a longer interval stands at that.
            const double ms = std::fabs(values.front() * 1000);
            // The limit is tested before the cast, since converting a double beyond the int range
            // is undefined. An entry of -2.5 gives 2500, and 3000000 seconds, being 3000000000 ms,
            // gives INT_MAX.
            const int interval = ms < double(INT_MAX) ? static_cast<int>(std::trunc(ms)) : INT_MAX;
            document->SetAutoSaveInterval(interval);
        }
    }
    if (document->Commands) document->Commands->DrawRubberBand();
}

void TKsMainForm::FilePrinterSetUpActionExecute() {
    // The printer can be set up with no drawing open; the proposed PDF file is then NONAME.pdf in
    // the home folder.
    const TMDIChild* document = ActiveDocument();
    ExecutePrintDialog(*Printer, document ? ProposedPdfFile(*document)
                                          : QDir::home().filePath(QStringLiteral("NONAME.pdf")));
}

void TKsMainForm::FilePrintActionExecute() {
    TMDIChild* document = ActiveDocument();
    // Without a drawing the right side is not evaluated and the flag becomes false, so an earlier
    // set-up does not stay marked as done.
    ToolState().PrintSetupDone =
        document && ::FilePrintActionExecute(*document, *Printer, ToolState());
}

void TKsMainForm::BindDocumentTools() {
    // Created before PrintServices takes its raw pointer; the form keeps the ownership. The
    // callback reads documents_ when it is called, so it sees the drawings open at that moment.
    Printer = std::make_unique<TPrinter>();
    PrintServices() = {Printer.get(), [this](const TPrintRequest& request) {
                           return PrintChosenDocuments(*Printer, documents_, ToolState(), request);
                       }};
    SetActionHandler("FilePrinterSetUpAction", [this] { FilePrinterSetUpActionExecute(); });
    // Enabled already here, because its command needs no open drawing.
    if (QAction* setUp = FindAction(Control::FilePrinterSetUpAction)) setUp->setEnabled(true);
    SetActionHandler("FilePropertyAction", [this] { FilePropertyActionExecute(); });
    SetActionHandler("ToolTemplateAction", [this] { ToolTemplateActionExecute(); });
    // The three option commands share one method and differ only in the page at which the dialog
    // opens.
    SetActionHandler("SetUpEditAction", [this] { SetUpOptionMenuClick(kSetUpEditPage); });
    SetActionHandler("SetUpCalcAction", [this] { SetUpOptionMenuClick(kSetUpCalcPage); });
    SetActionHandler("SetUpMeasureAction", [this] { SetUpOptionMenuClick(kSetUpMeasurePage); });
    SetActionHandler("ToolPenColorAction", [this] { ToolPenColorActionExecute(); });
    SetActionHandler("ToolPenKindAction", [this] { ToolPenKindActionExecute(); });
    SetActionHandler("ToolBrushAction", [this] { ToolBrushActionExecute(); });
    SetActionHandler("EditReplaceAction", [this] { EditReplaceActionExecute(); });
    SetActionHandler("UndoAction", [this] { UndoActionExecute(); });
    SetActionHandler("N119", [this] { N119Click(); });
    SetActionHandler("BMP1", [this] { BMP1Click(); });
    SetActionHandler("SetTimerAction", [this] { SetTimerActionExecute(); });
}
