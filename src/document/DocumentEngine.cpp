// The document window's command engine and its host on the window and the frame's actions.
#include "document/DocumentEngine.h"

#include "document/ChildWin.h"

#include <QAction>

std::function<void(const QString& text)> TDocumentEngine::CommandCaptionSink;

TDocumentEngine::TDocumentEngine(TMDIChild& window) : Engine(window.SC, *this), window_(window) {}

// The rubber bands join with the mouse protocol; until then no step shows one.
void TDocumentEngine::DrawRubberBand() {}

void TDocumentEngine::MouseDown(const TCanvasMouse& mouse) {
    pressed_ = true;
    press_ = mouse;
}

// A release at the press point is a click, handed to the mode with the press point. Drags belong
// to the view gestures of the mouse protocol.
void TDocumentEngine::MouseUp(const TCanvasMouse& mouse) {
    if (!pressed_) return;
    pressed_ = false;
    if (mouse.Button != press_.Button || mouse.X != press_.X || mouse.Y != press_.Y) return;
    Engine.Click({press_.Button, press_.Shift, press_.X, press_.Y});
}

void TDocumentEngine::ShowPrompt(const QString& text) {
    window_.ShowPrompt(text);
}

void TDocumentEngine::SetEscActionEnabled(bool enabled) {
    window_.EnableFrameAction("ESCAction", enabled);
}

bool TDocumentEngine::EscActionEnabled() const {
    const QAction* action = window_.FrameAction("ESCAction");
    return action && action->isEnabled();
}

void TDocumentEngine::EnableRangeActions(bool enabled) {
    for (const char* name : {"ProcessAreaAddAction", "ProcessAreaSubAction"})
        window_.EnableFrameAction(name, enabled);
}

void TDocumentEngine::EnableTransformActions(bool enabled) {
    for (const char* name : {"ProcessRenzokuAction", "ToolSetXYAction", "ToolSetScaleAction",
                             "ToolSetRotateAction", "SetRotate90Button"})
        window_.EnableFrameAction(name, enabled);
}

void TDocumentEngine::EnableFrameAction(std::string_view name, bool enabled) {
    window_.EnableFrameAction(name, enabled);
}

void TDocumentEngine::SetCommandCaption(const QString& text) {
    if (CommandCaptionSink) CommandCaptionSink(text);
}

void TDocumentEngine::RedrawAll() {
    window_.RedrawAll();
}

TCommandEngine* CommandEngineOf(TMDIChild* window) {
    if (!window) return nullptr;
    auto* engine = dynamic_cast<TDocumentEngine*>(window->Commands.get());
    return engine ? &engine->Engine : nullptr;
}
