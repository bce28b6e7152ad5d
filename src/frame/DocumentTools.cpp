// The frame's tools on the active drawing that open one dialog each: the options, the text
// kinds and the document comments.
#include "dialogs/MojiDlg.h"
#include "dialogs/PropertyDlg.h"
#include "dialogs/SetUp.h"
#include "document/ChildWin.h"
#include "engine/TextState.h"
#include "frame/Main.h"
#include "platform/Cp932.h"

#include <QAction>
#include <QToolBar>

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
}
