// The frame's view commands on the active document: the whole paper, pan and zoom steps (also
// by the wheel), the next and previous window, the frame on one half of the screen, and the
// texture cache switch. They change what the window shows, never the drawing or the running
// command.
#include "document/ChildWin.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "frame/Main.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <exception>

namespace {

// The six stepping actions and their steps.
struct TStepRow {
    const char* Action;
    int Tag;
};
constexpr TStepRow kStepActions[] = {
    {"ShowMoveToLeftAction", 1}, {"ShowMoveToRightAction", 2}, {"ShowMoveToTopAction", 3},
    {"ShowMoveToDownAction", 4}, {"ShowZoomInAction", 5},      {"ShowZoomOutAction", 6},
};

constexpr float kPaperMargin = 3.0f;
constexpr float kStepFraction = 0.25f;

// The window after one step, computed in floats as the view was read.
TFloatRect SteppedWindow(int tag, float x1, float y1, float x2, float y2) {
    const float w = x2 - x1, h = y2 - y1;
    const float cx = (x1 + x2) * 0.5f, cy = (y1 + y2) * 0.5f;
    const float f = kStepFraction;
    const auto scaled = [&](float c) {
        return TFloatRect{c * x1 + (1 - c) * cx, c * y1 + (1 - c) * cy, c * x2 + (1 - c) * cx,
                          c * y2 + (1 - c) * cy};
    };
    switch (tag) {
    case 1:
        return {x1 - f * w, y1, x2 - f * w, y2};
    case 2:
        return {x1 + f * w, y1, x2 + f * w, y2};
    case 3:
        return {x1, y1 - f * h, x2, y2 - f * h};
    case 4:
        return {x1, y1 + f * h, x2, y2 + f * h};
    case 5:
        return scaled(0.8f);
    case 6:
        return scaled(1.2f);
    default:
        return {x1, y1, x2, y2};
    }
}

void RedrawWithBand(TMDIChild& document) {
    document.RedrawAll();
    // The redraw wiped the running command's band: draw it again.
    if (document.Commands) document.Commands->DrawRubberBand();
    document.PresentControl();
}

} // namespace

TFloatRect ViewAfterStep(int tag, const TFloatRect& window) {
    return SteppedWindow(tag, window.X1, window.Y1, window.X2, window.Y2);
}

void TKsMainForm::ShowDefaultlActionExecute() {
    TMDIChild* document = ActiveDocument();
    if (!document) return;
    TScaleCanvas& canvas = document->SC;
    canvas.View().ResetView();
    const TFloatRect paper = canvas.DocumentSettings().PaperFrame;
    canvas.View().SetViewWindow(paper.X1 - kPaperMargin, paper.Y1 - kPaperMargin,
                                paper.X2 + kPaperMargin, paper.Y2 + kPaperMargin);
    RedrawWithBand(*document);
}

void TKsMainForm::ShowMoveActionExecute(int tag) {
    // No second step while one runs (a wheel turned during its redraw is held and comes after
    // it; a held key's repeats during the redraw are dropped).
    for (const TStepRow& row : kStepActions)
        ActionNamed(row.Action)->setEnabled(false);
    if (TMDIChild* document = ActiveDocument()) {
        TScaleCanvas& canvas = document->SC;
        const float x1 = float(canvas.View().Wx1), y1 = float(canvas.View().Wy1);
        const float x2 = float(canvas.View().Wx2), y2 = float(canvas.View().Wy2);
        try {
            const TFloatRect next = SteppedWindow(tag, x1, y1, x2, y2);
            canvas.View().SetViewWindow(next.X1, next.Y1, next.X2, next.Y2);
            RedrawWithBand(*document);
        } catch (const std::exception&) {
            // Back to the window the step began with.
            canvas.View().SetViewWindow(x1, y1, x2, y2);
            RedrawWithBand(*document);
        }
        document->ShowZoomFactor();
    }
    const bool enable = ActiveDocument() != nullptr;
    for (const TStepRow& row : kStepActions)
        ActionNamed(row.Action)->setEnabled(enable && HasHandler(row.Action));
}

void TKsMainForm::ShowWindowNextExecute() {
    if (documents_.size() < 2) return;
    QAction* action = FindAction(Control::ShowWindowNext);
    action->setEnabled(false);
    MDIClient->activateNextSubWindow();
    action->setEnabled(true);
    QApplication::processEvents();
}

void TKsMainForm::ShowWindowPreviousExecute() {
    if (documents_.size() < 2) return;
    QAction* action = FindAction(Control::ShowWindowPrevious);
    action->setEnabled(false);
    MDIClient->activatePreviousSubWindow();
    action->setEnabled(true);
    QApplication::processEvents();
}

// --- The frame on half the screen --------------------------------------------------------------

namespace {

QRect ScreenOf(const QWidget& frame) {
    const QScreen* screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 800, 600);
}

// left and top are the outer corner (as x() and y() read it), the size the inside's (as
// width() and height() read it): what is read back and set again stays where it was.
void PlaceFrame(QWidget& frame, int left, int top, int width, int height) {
    if (frame.isMaximized()) frame.showNormal();
    frame.move(left, top);
    frame.resize(width, height);
}

} // namespace

void TKsMainForm::U2Click() {
    const QRect screen = ScreenOf(*this);
    PlaceFrame(*this, x(), 0, width(), screen.height() / 2);
}

void TKsMainForm::U3Click() {
    const QRect screen = ScreenOf(*this);
    PlaceFrame(*this, x(), screen.height() / 2, width(), screen.height() / 2);
}

void TKsMainForm::L2Click() {
    const QRect screen = ScreenOf(*this);
    PlaceFrame(*this, 0, y(), screen.width() / 2, height());
}

void TKsMainForm::gR1Click() {
    const QRect screen = ScreenOf(*this);
    PlaceFrame(*this, screen.width() / 2, y(), screen.width() / 2, height());
}

// --- Texture cache -----------------------------------------------------------------------------

bool TKsMainForm::ApplyFastScreen() {
    const QAction* fast = FindAction(Control::FastScreenAction);
    const bool checked = fast && fast->isChecked();
    if (TMDIChild* document = ActiveDocument()) {
        document->SC.SetUseImageList(checked);
        document->RedrawAll();
    }
    return checked;
}

void TKsMainForm::FastScreenActionExecute() {
    ApplyFastScreen();
}

void TKsMainForm::BindViewCommands() {
    SetActionHandler("ShowDefaultlAction", [this] { ShowDefaultlActionExecute(); });
    for (const TStepRow& row : kStepActions) {
        const int tag = row.Tag;
        SetActionHandler(row.Action, [this, tag] { ShowMoveActionExecute(tag); });
    }
    SetActionHandler("ShowWindowNext", [this] { ShowWindowNextExecute(); });
    SetActionHandler("ShowWindowPrevious", [this] { ShowWindowPreviousExecute(); });
    SetActionHandler("FastScreenAction", [this] { FastScreenActionExecute(); });
    FindAction(Control::FastScreenAction)->setEnabled(true);

    // The screen halves: two submenus of the View menu.
    auto* view = menuBar()->findChild<QMenu*>("View1");
    if (!view) return;
    struct THalfRow {
        const char* Name;
        const char* Caption;
        void (TKsMainForm::*Click)();
    };
    const struct {
        const char* Name;
        const char* Caption;
        THalfRow Items[2];
    } kHalves[] = {
        {"ScreenH2",
         "水平を半分にして表示(&S)",
         {{"U2", "スクリーン上部に表示(&U)", &TKsMainForm::U2Click},
          {"U3", "スクリーン下部に表示(&D)", &TKsMainForm::U3Click}}},
        {"ScreenV2",
         "垂直を半分にして表示(&T)",
         {{"L2", "スクリーン左部に表示(&L)", &TKsMainForm::L2Click},
          {"gR1", "スクリーン右部に表示(&R)", &TKsMainForm::gR1Click}}},
    };
    view->addSeparator();
    for (const auto& half : kHalves) {
        QMenu* menu = view->addMenu(QString::fromUtf8(half.Caption));
        menu->setObjectName(half.Name);
        for (const THalfRow& item : half.Items) {
            QAction* action = menu->addAction(QString::fromUtf8(item.Caption));
            action->setObjectName(item.Name);
            const auto click = item.Click;
            QObject::connect(action, &QAction::triggered, this,
                             [this, click] { (this->*click)(); });
        }
    }
}
