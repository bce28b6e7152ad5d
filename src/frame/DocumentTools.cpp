// The frame's tools on the active drawing that open one dialog each: the options.
#include "dialogs/SetUp.h"
#include "document/ChildWin.h"
#include "frame/Main.h"

#include <QAction>

void TKsMainForm::SetUpOptionMenuClick(int page) {
    if (TMDIChild* document = ActiveDocument()) {
        RunSetUpDlg(document->SC, page, this);
        if (QAction* esc = FindAction("ESCAction")) esc->setEnabled(false);
    }
    LoadEditSettings();
}

void TKsMainForm::BindDocumentTools() {
    SetActionHandler("SetUpEditAction", [this] { SetUpOptionMenuClick(kSetUpEditPage); });
    SetActionHandler("SetUpCalcAction", [this] { SetUpOptionMenuClick(kSetUpCalcPage); });
    SetActionHandler("SetUpMeasureAction", [this] { SetUpOptionMenuClick(kSetUpMeasurePage); });
}
