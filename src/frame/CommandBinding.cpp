// The frame's command logic on the frame window's actions.
#include "frame/CommandBinding.h"

#include "commands/draw/LineDeform.h"
#include "dialogs/BmpBrushChoice.h"
#include "dialogs/LayerBar.h"
#include "dialogs/SenHen.h"
#include "document/ChildWin.h"
#include "document/DocumentEngine.h"
#include "document/InputDlg.h"
#include "engine/Bmpshape.h"
#include "frame/CommandDispatch.h"
#include "frame/Main.h"
#include "frame/ParameterEntry.h"
#include "frame/StepRouting.h"
#include "frame/ToolToggles.h"
#include "platform/PictureFile.h"
#include "print/FilePrint.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Buttons that carry an action of their own: their states show on that action.
struct TButtonAction {
    const char* Button;
    const char* Action;
};
const TButtonAction kButtonActions[] = {
    {"ENTButton", "ENTAction"},
    {"ReAreaButton", "ProcessReAreaAction"},
    {"ESCButton", "ESCAction"},
};

// The buttons of the step routing. The running command's row shows them (the control's state);
// each is usable only where its route does something at the active drawing's step, and where the
// command has not switched it off (the control's state again). Their actions are on no menu, so
// hiding the action hides the button alone; a tool bar keeps its buttons as their actions say.
struct TStepButton {
    TControlName Control;
    TControlName Action;
    bool TRoutedSteps::*Routed;
};
const TStepButton kStepButtons[] = {
    {Control::ENTButton, Control::ENTAction, &TRoutedSteps::Enter},
    {Control::ProcessQuitAction, Control::ProcessQuitAction, &TRoutedSteps::Quit},
    {Control::ReAreaButton, Control::ProcessReAreaAction, &TRoutedSteps::ReArea},
};

bool IsStepButton(const std::string& control) {
    for (const TStepButton& b : kStepButtons)
        if (control == b.Control.Name()) return true;
    return false;
}

// The range filter chooses what the next range takes: it is offered until the range is closed.
bool IsRangeFilter(const std::string& control) {
    return control == Control::AreaToolButton.Name() || control == Control::AreaSelectMenu.Name();
}

// The command buttons that carry a command action instead of a click of their own: pressed
// while their command runs, like the command-bar buttons.
const TButtonAction kCommandActionButtons[] = {
    {"ComPrnButton", "FilePrintAction"},
    {"ComCopy2Button", "ProcessCopy2Action"},
    {"ComPaste2Button", "EditPaste1"},
};

// The action a control's state shows on: its own, the action of a button that carries one, or
// the command action of a command-bar button.
const char* ActionOf(const std::string& control) {
    for (const TButtonAction& b : kButtonActions)
        if (control == b.Button) return b.Action;
    for (const TButtonAction& b : kCommandActionButtons)
        if (control == b.Button) return b.Action;
    for (const TCommandBarButton& b : CommandBarButtons())
        if (control == b.Button) return b.Action;
    return control.c_str();
}

bool IsCommandBarButton(const std::string& control) {
    for (const TButtonAction& b : kCommandActionButtons)
        if (control == b.Button) return true;
    for (const TCommandBarButton& b : CommandBarButtons())
        if (control == b.Button) return true;
    return false;
}

// The snap actions and the kinds they choose; GetPointAction4 is the grid.
struct TSnapAction {
    const char* Action;
    int Kind;
    int Button; // SearchButton number
};
const TSnapAction kSnapActions[] = {
    {"GetPointAction1", skIntersection, 1},
    {"GetPointAction3", skMidPoint, 3},
    {"GetPointAction2", skCircleDivision, 2},
    {"GetPointAction5", skOnLine, 5},
};

// A hint "short|long": the short part is the tool tip, the long one the status tip.
void SetHint(QAction& action, const QString& hint) {
    const int bar = hint.indexOf(QLatin1Char('|'));
    action.setToolTip(bar < 0 ? hint : hint.left(bar));
    action.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The tool buttons the frame's bars made for an action.
template <class F> void ForEachButton(QAction& action, F&& f) {
    for (QObject* object : action.associatedObjects())
        if (auto* bar = qobject_cast<QToolBar*>(object))
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(&action)))
                f(*button);
}

bool IsButton(const std::string& control) {
    for (const TButtonAction& b : kButtonActions)
        if (control == b.Button) return true;
    return false;
}

} // namespace

void TFrameWindowServices::PrintSetup() {
    frame_.FilePrintActionExecute();
}

int TFrameWindowServices::ChoosePrintDocuments() {
    return ::ChoosePrintDocuments(frame_.Documents());
}

void TFrameWindowServices::OpenLengthEntry() {
    ToolSetLengthActionExecute(context_);
}

void TFrameWindowServices::OpenDistanceEntry() {
    ToolSetXYActionExecute(context_);
}

std::pair<float, float> TFrameWindowServices::MoveDistance() const {
    TMDIChild* window = frame_.ActiveDocument();
    if (!window) return TFrameServices::MoveDistance();
    return {window->GetMoveDistanceX(), window->GetMoveDistanceY()};
}

void TFrameWindowServices::SetMoveDistance(float x, float y) {
    if (TMDIChild* window = frame_.ActiveDocument()) {
        window->SetMoveDistanceX(x);
        window->SetMoveDistanceY(y);
    }
}

bool TFrameWindowServices::PictureSizeKnown(const std::string& file) const {
    float width = 0, height = 0;
    try {
        return GetPictureSizeMM(file, width, height);
    } catch (const EPictureError&) {
        return false; // gone or damaged since it was chosen
    }
}

void TFrameWindowServices::ApplyBrushChoice(TBrushChoice choice) {
    if (!frame_.BrushChoice) return;
    TBmpBrushChoice& brush = *frame_.BrushChoice;
    switch (choice) {
    case TBrushChoice::Pattern:
        return brush.ApplyPatternChoice();
    case TBrushChoice::Part:
        return brush.ApplyPartChoice();
    case TBrushChoice::Color:
        return brush.ApplyColorChoice();
    case TBrushChoice::PartColor:
        return brush.ApplyPartColorChoice();
    }
}

TBrushFiles TFrameWindowServices::BrushFiles() const {
    if (!frame_.BrushChoice) return {};
    const TBmpBrushChoice& brush = *frame_.BrushChoice;
    return {brush.PatternFile, brush.PartFile, brush.CurrentFile};
}

TFrameCommandBinding::TFrameCommandBinding(TKsMainForm& frame) : frame_(frame) {
    // The line command is the first command of every window and the one an activated window
    // starts until another command is chosen.
    Tools.NowCommandMode = cmAddLine;
    TMDIChild::CommandsFactory = [](TMDIChild& window) {
        return std::make_unique<TDocumentEngine>(window);
    };
    TMDIChild::LayerBarFactory = [](TMDIChild& window, QWidget* band) -> QWidget* {
        return new TLayerBar(window, band);
    };
    // The line deformation chooses its pattern in the picker, made for one choice.
    SetPatternPicker([](TScaleCanvas& sc, const std::string& lastFile) {
        std::optional<TPatternChoice> choice;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        {
            TSenHenDlg picker(&sc, lastFile);
            QGuiApplication::restoreOverrideCursor();
            if (picker.ShowModal() == mrYes)
                choice = TPatternChoice{picker.GetDataFile(), picker.GetDataName(),
                                        picker.PatternIndex, picker.LineCount};
        }
        return choice;
    });
    TDocumentEngine::CommandCaptionSink = [this](const QString& text) {
        Controls.SetCaption(Control::NowCommandText, text);
        if (frame_.NowCommandText) frame_.NowCommandText->setText(text);
    };
    TDocumentEngine::ActionCaptionSink = [this](TControlName name, const QString& text) {
        Controls.SetCaption(name, text);
        ShowState();
    };
    // The input bar opens right of the command label, over the command panel.
    InputBarOrigin() = [this] {
        QLabel* label = frame_.NowCommandText;
        if (!label) return frame_.mapToGlobal(QPoint(0, 0));
        QWidget* panel = label->parentWidget() ? label->parentWidget() : label;
        return panel->mapToGlobal(QPoint(0, 0)) + QPoint(label->width(), 0);
    };
    // The bar keeps within the frame, however narrow the user has made it.
    InputBarBounds() = [this] { return QRect(frame_.mapToGlobal(QPoint(0, 0)), frame_.size()); };
    InputBarRoom() = [this] {
        QLabel* label = frame_.NowCommandText;
        QWidget* panel = label ? label->parentWidget() : nullptr;
        return panel && frame_.MessageLabel ? panel->width() - frame_.MessageLabel->width() : 0;
    };
    TDocumentEngine::ActionEnabledSink = [this](TControlName name, bool enabled) {
        Controls.SetEnabled(name, enabled);
        ShowState();
    };
    TDocumentEngine::ToolStateSink = [this] { ShowState(); };
    // The tool controls without an action start with the tool state's texts.
    Controls.SetCaption(Control::Label1, ArrowStyleText(Tools.ArrowStyle));
    Controls.SetCaption(Control::AreaToolButton,
                        RangeFilterButtonCaption(Tools.ActiveRangeFilter()));
    Controls.SetCaption(Control::SetMojiBasePosButton, BasePosGlyph(Tools.BasePos));
    for (TControlName name : {Control::AreaSelectMenu, Control::SetRotate90Button})
        Controls[name];
    BindActions();
}

TFrameCommandBinding::~TFrameCommandBinding() {
    InputBarOrigin() = nullptr;
    InputBarBounds() = nullptr;
    InputBarRoom() = nullptr;
    TMDIChild::CommandsFactory = nullptr;
    TMDIChild::LayerBarFactory = nullptr;
    SetPatternPicker(nullptr);
    TDocumentEngine::CommandCaptionSink = nullptr;
    TDocumentEngine::ActionCaptionSink = nullptr;
    TDocumentEngine::ToolStateSink = nullptr;
    TDocumentEngine::ActionEnabledSink = nullptr;
}

void TFrameCommandBinding::Run(const std::function<void(TFrameContext&)>& work) {
    Context.ActiveDocument = CommandEngineOf(frame_.ActiveDocument());
    Context.OpenBatchCount = frame_.OpenBatchCount;
    if (frame_.NowCommandText)
        Controls.SetCaption(Control::NowCommandText, frame_.NowCommandText->text());
    work(Context);
    // What the action drew (a back-step's erasing, Quit's closing line) shows now, not at the
    // next mouse event.
    if (TMDIChild* document = frame_.ActiveDocument()) document->PresentIfDrawn();
    ShowState();
}

void TFrameCommandBinding::BindActions() {
    const auto bind = [this](const char* name, std::function<void(TFrameContext&)> work) {
        frame_.SetActionHandler(name, [this, work] { Run(work); });
    };
    BindCommandActions();
    bind("ESCAction", [](TFrameContext& f) { ESCActionExecute(f); });
    bind("ENTAction", [](TFrameContext& f) { ENTActionExecute(f); });
    bind("ProcessQuitAction", [](TFrameContext& f) { ProcessQuitActionExecute(f); });
    bind("ProcessReAreaAction", [](TFrameContext& f) { ProcessReAreaActionExecute(f); });
    for (const TSnapAction& snap : kSnapActions)
        bind(snap.Action, [kind = snap.Kind](TFrameContext& f) { GetPointActionExecute(f, kind); });
    bind("GetPointAction4", GetPointAction4Execute);
    bind("ToolSetXButtonAction", ToolSetXButtonActionExecute);
    bind("ToolSetYButtonAction", ToolSetYButtonActionExecute);
    bind("ProcessHantenAction", ProcessHantenActionExecute);
    bind("ProcessRenzokuAction", ProcessRenzokuActionExecute);
    bind("ToolSetMenAction", ToolSetMenActionExecute);
    bind("ToolSetImageRatioAction", ToolSetImageRatioActionExecute);
    bind("ProcessTextBoldAction", ProcessTextBoldActionExecute);
    bind("ProcessTextItalicAction", ProcessTextItalicActionExecute);
    bind("ProcessTextUnderAction", ProcessTextUnderActionExecute);
    bind("ToolSetBasePosAction", ToolSetBasePosActionExecute);
    bind("ToolSetLengthAction", ToolSetLengthActionExecute);
    bind("ToolSetAngleAction", ToolSetAngleActionExecute);
    bind("ToolSetScaleAction", ToolSetScaleActionExecute);
    bind("ToolSetRotateAction", ToolSetRotateActionExecute);
    bind("ToolSetXYAction", ToolSetXYActionExecute);
    bind("ToolSetGridAction", ToolSetGridActionExecute);
    ShowState();
}

void TFrameCommandBinding::BindCommandActions() {
    // The others keep no handler and stay disabled.
    for (const TDispatchRow& row : DispatchRows())
        for (const char* name : {row.Action, row.OtherAction})
            if (name && IsCommandAvailable(name))
                frame_.SetActionHandler(name, [this, action = std::string(name)] {
                    // The dispatch shows the action's caption as the command's.
                    if (QAction* a = frame_.ActionNamed(action))
                        Controls.SetCaption(TControlName(action.c_str()), a->text());
                    Run([&](TFrameContext& f) { CommandActionExecute(f, action); });
                });
}

void TFrameCommandBinding::ShowPressedButtons() {
    Controls.ForEach([this](const std::string& name, TControlState& state) {
        if (!IsCommandBarButton(name)) return; // the running command's button stays down
        if (QAction* action = frame_.ActionNamed(ActionOf(name)))
            ForEachButton(*action, [&](QToolButton& button) { button.setDown(state.Down); });
    });
    for (const TToolToggleControl& toggle : ToolToggleControls())
        if (QAction* action = frame_.ActionNamed(toggle.Action)) {
            const TToolToggle& state = Tools.*toggle.Toggle;
            ForEachButton(*action, [&](QToolButton& button) { button.setDown(state.Down); });
        }
}

void TFrameCommandBinding::ShowState() {
    Controls.ForEach([this](const std::string& name, TControlState& state) {
        if (name == "NowCommandText") {
            if (frame_.NowCommandText) frame_.NowCommandText->setText(state.Caption);
            return;
        }
        // The tool controls without an action follow in ShowToolControls, the step buttons in
        // ShowStepButtons.
        QAction* action = frame_.ActionNamed(ActionOf(name));
        if (!action || IsStepButton(name)) return;
        if (IsCommandBarButton(name)) return; // shown pressed or not in ShowPressedButtons
        if (IsButton(name)) return;           // ESCButton: its action is enabled by the back-step
        // An action without a command stays disabled, whatever the command logic asks.
        action->setEnabled(state.Enabled && frame_.HasHandler(name));
        if (!state.Caption.isEmpty()) action->setText(state.Caption);
        if (!state.Hint.isEmpty()) SetHint(*action, state.Hint);
    });
    for (const TToolToggleControl& toggle : ToolToggleControls()) {
        QAction* action = frame_.ActionNamed(toggle.Action);
        if (!action) continue;
        const TToolToggle& state = Tools.*toggle.Toggle;
        action->setCheckable(true);
        action->setChecked(state.Checked);
    }
    ShowPressedButtons();
    for (const TSnapAction& snap : kSnapActions)
        if (QAction* action = frame_.ActionNamed(snap.Action)) {
            action->setCheckable(true);
            action->setChecked(Tools.SearchButtonDown[snap.Button]);
        }
    if (QAction* grid = frame_.FindAction(Control::GetPointAction4)) {
        grid->setCheckable(true);
        grid->setChecked(Tools.GridChecked);
    }
    const std::pair<const char*, bool> checks[] = {
        {"ToolSetMenAction", Tools.RoundChamfer},
        {"ProcessTextBoldAction", Tools.TextBold},
        {"ProcessTextItalicAction", Tools.TextItalic},
        {"ProcessTextUnderAction", Tools.TextUnderline},
        {"ProcessTextStrikeAction", Tools.TextStrikeOut},
        {"ToolSetImageRatioAction", Tools.KeepImageRatio},
    };
    for (const auto& [name, checked] : checks)
        if (QAction* action = frame_.ActionNamed(name)) {
            action->setCheckable(true);
            action->setChecked(checked);
        }
    ShowStepButtons();
    ShowToolControls();
}

void TFrameCommandBinding::ShowStepButtons() {
    const TCommandEngine* doc = CommandEngineOf(frame_.ActiveDocument());
    const TRoutedSteps routed =
        doc ? RoutedSteps(doc->CommandMode, doc->CommandStep) : TRoutedSteps{};
    for (const TStepButton& b : kStepButtons) {
        QAction* action = frame_.FindAction(b.Action);
        if (!action) continue;
        const TControlState* state = Controls.Find(b.Control);
        action->setVisible(!state || state->Visible);
        action->setEnabled(routed.*b.Routed && (!state || state->Enabled) &&
                           frame_.HasHandler(b.Action));
    }
    ShowRangeFilter();
}

void TFrameCommandBinding::ShowRangeFilter() {
    const TCommandEngine* doc = CommandEngineOf(frame_.ActiveDocument());
    const bool rangeOpen = doc && doc->CommandStep < kRangeClosedStep;
    for (TControlName name : {Control::AreaToolButton, Control::AreaSelectMenu}) {
        const TControlState* state = Controls.Find(name);
        if (auto* widget = qobject_cast<QWidget*>(frame_.FindControl(name)))
            widget->setEnabled(rangeOpen && (!state || state->Enabled));
    }
}

void TFrameCommandBinding::ShowToolControls() {
    const bool documents = !frame_.Documents().empty();
    Controls.ForEach([&](const std::string& name, TControlState& state) {
        if (frame_.ActionNamed(ActionOf(name))) return;
        auto* widget = qobject_cast<QWidget*>(frame_.FindControl(name));
        if (!widget) return;
        auto* button = qobject_cast<QToolButton*>(widget);
        // A button that carries an action is enabled by it and shows its caption as the
        // action's short text.
        QAction* carried = button ? button->defaultAction() : nullptr;
        if (!carried && !IsRangeFilter(name)) widget->setEnabled(state.Enabled && documents);
        if (!button || state.Caption.isEmpty()) return;
        if (carried)
            carried->setIconText(state.Caption);
        else
            button->setText(state.Caption);
    });
    for (int item = 0; item < kRangeFilterCount; ++item)
        if (auto* filter =
                qobject_cast<QAction*>(frame_.FindControl("Area" + std::to_string(item))))
            filter->setChecked(Tools.RangeFilterItems[size_t(item)]);
    for (int angle : {15, 30, 45, 60, 90})
        if (auto* division = qobject_cast<QAction*>(
                frame_.FindControl("SeachPointSelectMenu" + std::to_string(angle))))
            division->setChecked(Tools.DivisionAngle == float(angle));
    // The snap button tells the angle in use as well as its menu's check.
    if (QAction* division = frame_.FindAction(Control::GetPointAction2))
        division->setToolTip(QStringLiteral("円分割点（%1°）").arg(double(Tools.DivisionAngle)));
    if (auto* anchors = qobject_cast<QMenu*>(frame_.FindControl("PopupMenu2")))
        for (QAction* item : anchors->actions())
            item->setChecked(item->data().toInt() == Tools.BasePos);
    ShowRangeFilter();
}

bool TFrameCommandBinding::ReachesFrame(const std::string& name) const {
    return frame_.ActionNamed(ActionOf(name)) || frame_.FindControl(name);
}

void TFrameCommandBinding::ResetRangeFilter() {
    Area0Click(Context, 0);
    ShowToolControls();
}
