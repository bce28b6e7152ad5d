// The document window's command engine and its host on the window and the frame's actions.
#include "document/DocumentEngine.h"

#include "document/ChildWin.h"
#include "document/DocumentFrame.h"
#include "document/ViewControls.h"

#include <QAction>
#include <QCursor>
#include <QToolTip>

// Joins one document window to its command engine. Input and view requests go inward to the mouse
// handler and the view functions; prompts, captions, cursor shapes and enable states come back
// outward through the host methods, to the window, the frame or one of these sinks. The sinks are
// static, so every document engine shares them, and each is tested before its call because calling
// an empty std::function throws.
std::function<void(const QString& text)> TDocumentEngine::CommandCaptionSink;
std::function<void(TControlName name, const QString& text)> TDocumentEngine::ActionCaptionSink;
std::function<void()> TDocumentEngine::ToolStateSink;
std::function<void(TControlName name, bool enabled)> TDocumentEngine::ActionEnabledSink;

TDocumentEngine::TDocumentEngine(TMDIChild& window)
    : Engine(window.SC, *this), Mouse(Engine, *this), window_(window) {
    // Mouse is constructed from Engine, so the pointer back can only be set here, once both exist.
    Engine.Mouse = &Mouse;
    Engine.Window = &window;
}

bool TDocumentEngine::Wheel(const TCanvasWheel& wheel) {
    return WheelZoom(Mouse, wheel);
}

// The leading :: in the body reaches the free function, which this method's own name would
// otherwise hide; the three view methods below do the same.
void TDocumentEngine::StepView(int kind, float fraction) {
    ::StepView(Mouse, kind, fraction);
}

void TDocumentEngine::ScrollView(bool vertical, TScrollCode code, int position) {
    ::ScrollView(Mouse, vertical, code, position);
}

void TDocumentEngine::ShowWholePaper() {
    ::ShowWholePaper(Mouse);
}

void TDocumentEngine::ShowCurrentLayerOnly() {
    ::ShowCurrentLayerOnly(Mouse);
}

// Goes to a numbered panel of the frame and is dropped when there is no frame; the overload
// without a panel goes to the window.
void TDocumentEngine::ShowStatus(int panel, const QString& text) {
    if (TDocumentFrame* frame = DocumentFrame()) frame->SetStatusText(panel, text);
}

void TDocumentEngine::SetCursorShape(int shape) {
    // A shape other than the two tested below shows as the arrow.
    Qt::CursorShape cursor = Qt::ArrowCursor;
    if (shape == crHandPoint) cursor = Qt::PointingHandCursor;
    if (shape == crHourGlass) cursor = Qt::WaitCursor;
    if (QWidget* surface = window_.Surface()) surface->setCursor(cursor);
}

void TDocumentEngine::ShowHint(const QString& text) {
    QWidget* surface = window_.Surface();
    if (!surface) return;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, surface);
}

// In place of confining the cursor to the canvas: the canvas keeps the mouse while a button is
// down, so the release of a drag that left it still arrives here.
void TDocumentEngine::GrabMouse(bool grab) {
    QWidget* surface = window_.Surface();
    // Qt lets only a visible widget grab the mouse.
    if (!surface || !surface->isVisible()) return;
    if (grab)
        surface->grabMouse();
    else if (QWidget::mouseGrabber() == surface)
        surface->releaseMouse();
}

void TDocumentEngine::SnapKindChanged() {
    if (ToolStateSink) ToolStateSink();
}

void TDocumentEngine::ShowPrompt(const QString& text) {
    window_.ShowPrompt(text);
}

void TDocumentEngine::SetEscActionEnabled(bool enabled) {
    EnableFrameAction(Control::ESCAction, enabled);
}

bool TDocumentEngine::EscActionEnabled() const {
    const QAction* action = window_.FrameAction(Control::ESCAction);
    // A missing action counts as disabled.
    return action && action->isEnabled();
}

void TDocumentEngine::EnableRangeActions(bool enabled) {
    for (TControlName name : {Control::ProcessAreaAddAction, Control::ProcessAreaSubAction})
        EnableFrameAction(name, enabled);
}

void TDocumentEngine::EnableTransformActions(bool enabled) {
    for (TControlName name :
         {Control::ProcessRenzokuAction, Control::ToolSetXYAction, Control::ToolSetScaleAction,
          Control::ToolSetRotateAction, Control::SetRotate90Button})
        EnableFrameAction(name, enabled);
}

// The enabling methods above all pass through here. An installed sink replaces the window's own
// route; the two are not both run.
void TDocumentEngine::EnableFrameAction(TControlName name, bool enabled) {
    if (ActionEnabledSink)
        ActionEnabledSink(name, enabled);
    else
        window_.EnableFrameAction(name, enabled);
}

void TDocumentEngine::SetCommandCaption(const QString& text) {
    // Without a sink the caption is dropped, as there is no fallback to the window here.
    if (CommandCaptionSink) CommandCaptionSink(text);
}

void TDocumentEngine::RedrawAll() {
    window_.RedrawAll();
}

// The background, tool state and layers are refreshed first, so the full redraw comes after all
// three.
void TDocumentEngine::DrawingRestored() {
    window_.ShowBackground();
    window_.RefreshToolState();
    window_.Layers.RefreshAll();
    window_.RedrawAll();
}

void TDocumentEngine::ShowStatus(const QString& text) {
    window_.ShowStatus(text);
}

void TDocumentEngine::SetActionCaption(TControlName name, const QString& text) {
    if (ActionCaptionSink) ActionCaptionSink(name, text);
}

bool TDocumentEngine::FrameActionEnabled(TControlName name) const {
    const QAction* action = window_.FrameAction(name);
    return action && action->isEnabled();
}

// Gives null for a null window, for a window with no engine installed and for one whose engine is
// of another type. The result points into the window's TDocumentEngine, so it must not be used
// after that object is gone.
TCommandEngine* CommandEngineOf(TMDIChild* window) {
    if (!window) return nullptr;
    auto* engine = dynamic_cast<TDocumentEngine*>(window->Commands.get());
    return engine ? &engine->Engine : nullptr;
}
