// The frame's tools on the active drawing that open one dialog each: the options, the text
// kinds, the document comments, and the line colour and line kind. The line pickers open below
// the line sample, the drawing's rubber band is taken off while they are open, and only an
// answered pick changes the drawing's current attributes and the sample.
#include "dialogs/ColorSelectDlg.h"
#include "dialogs/KindSelectDlg.h"
#include "dialogs/controls/FloatLabel.h"
#include "dialogs/MojiDlg.h"
#include "dialogs/PropertyDlg.h"
#include "dialogs/SetUp.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "engine/DocumentSettings.h"
#include "engine/TextState.h"
#include "frame/Main.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QToolBar>

namespace {

// The picker's top-left corner on the line sample's bottom-left one.
void PlaceBelow(QWidget& dialog, const QWidget& anchor) {
    dialog.move(anchor.mapToGlobal(QPoint(0, anchor.height())));
}

// Runs a picker with the document's rubber band taken off meanwhile.
int ShowWithoutBand(TMDIChild& document, TModalDialog& dialog) {
    if (document.Commands) document.Commands->DrawRubberBand();
    const int result = dialog.ShowModal();
    if (document.Commands) document.Commands->DrawRubberBand();
    return result;
}

} // namespace

void TKsMainForm::ToolPenColorActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& sc = document->SC;
    const TColor background = sc.Palette[0];
    TColorSelectDlg dialog(this);
    dialog.Colors = sc.Palette;
    PlaceBelow(dialog, *LineStyleButton);
    if (ShowWithoutBand(*document, dialog) != mrOk) return;
    sc.DocumentSettings().CurrentColor = dialog.SelectedIndex;
    sc.Palette = dialog.Colors;
    sc.Color = sc.Palette[0];
    document->ShowBackground();
    SetLineSample(dialog.Colors[0], dialog.SelectedColor, sc.DocumentSettings().CurrentLineType);
    if (sc.Palette[0] != background) document->RedrawAll();
}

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

void TKsMainForm::LineStyleButtonMouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        ToolPenColorActionExecute();
    else
        ToolPenKindActionExecute();
}

void TKsMainForm::SetUpOptionMenuClick(int page) {
    if (TMDIChild* document = ActiveDocument()) {
        RunSetUpDlg(document->SC, page, this);
        if (QAction* esc = FindAction("ESCAction")) esc->setEnabled(false);
    }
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
    QAction* action = FindAction("ToolTemplateAction");
    if (QToolBar* bar = ToolBar("ToolBar11"))
        if (QWidget* button = bar->widgetForAction(action))
            at = button->mapToGlobal(QPoint(0, button->height()));
    if (ShowMojiDlg(kinds, sc.Palette, this, &at) == mrOk) {
        kinds.Apply(sc);
        sc.TextStyle().TextNo = kinds.TextKind;
        sc.SelectTextKind(kinds.TextKind);
        document->RefreshToolState();
        sc.Redraw(true, false);
    }
    document->SCPaint();
}

void TKsMainForm::FilePropertyActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TPropertyDlg comments;
    comments.LoadComments(document->SC);
    if (ShowPropertyDlg(comments, this) != mrOk) return;
    document->SetDocumentComment(QStringToCp932(comments.fComment1), 1);
    document->SetDocumentComment(QStringToCp932(comments.fComment2), 2);
}

void TKsMainForm::BindDocumentTools() {
    SetActionHandler("FilePropertyAction", [this] { FilePropertyActionExecute(); });
    SetActionHandler("ToolTemplateAction", [this] { ToolTemplateActionExecute(); });
    SetActionHandler("SetUpEditAction", [this] { SetUpOptionMenuClick(kSetUpEditPage); });
    SetActionHandler("SetUpCalcAction", [this] { SetUpOptionMenuClick(kSetUpCalcPage); });
    SetActionHandler("SetUpMeasureAction", [this] { SetUpOptionMenuClick(kSetUpMeasurePage); });
    SetActionHandler("ToolPenColorAction", [this] { ToolPenColorActionExecute(); });
    SetActionHandler("ToolPenKindAction", [this] { ToolPenKindActionExecute(); });
}
