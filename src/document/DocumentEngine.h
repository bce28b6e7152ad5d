// The command engine as a document window runs it: TDocumentEngine is the window's
// TDocumentCommands (mode, step, start, band, the canvas's events) and the engine's host (the
// prompt line, the frame's Esc, range and transform actions, the full redraw) and of its mouse
// protocol (status panels, cursor, hint, mouse grab), so the window stays thin and the engine and
// the protocol stay plain objects.
#pragma once

#include "document/CommandEngine.h"
#include "document/DocumentCommands.h"
#include "document/MouseProtocol.h"

#include <QString>
#include <functional>

class TMDIChild;

class TDocumentEngine : public TDocumentCommands, public TCommandHost, public TPointerHost {
  public:
    explicit TDocumentEngine(TMDIChild& window);

    TCommandEngine Engine;
    TMouseProtocol Mouse;

    // Shows a text as the frame's command caption (NowCommandText); the frame installs it.
    static std::function<void(const QString& text)> CommandCaptionSink;
    // Shows a caption on a frame action and the tool state on the frame; the frame installs it.
    static std::function<void(TControlName name, const QString& text)> ActionCaptionSink;
    // Enables or disables a frame action: the frame installs it and writes its control states,
    // which only the frame copies onto its actions, so a running command's state is never undone
    // by the next copy. Without one (a window with no frame binding) the action itself is set.
    static std::function<void(TControlName name, bool enabled)> ActionEnabledSink;
    // Shows the tool state on the frame again after a snap put the snap kind back.
    static std::function<void()> ToolStateSink;

    // --- TDocumentCommands -------------------------------------------------------------------
    int Mode() const override { return Engine.CommandMode; }
    int Step() const override { return Engine.CommandStep; }
    void StartCommand(int mode) override { Engine.StartCommand(mode); }
    void DrawRubberBand() override { Mouse.Bands.Draw(); }
    void MouseDown(const TCanvasMouse& mouse) override { Mouse.MouseDown(mouse); }
    void MouseMove(const TCanvasMouse& mouse) override { Mouse.MouseMove(mouse); }
    void MouseUp(const TCanvasMouse& mouse) override { Mouse.MouseUp(mouse); }
    bool Wheel(const TCanvasWheel& wheel) override;
    bool KeyDown(const TCanvasKey&) override { return false; }
    void StepView(int kind, float fraction) override;
    void ScrollView(bool vertical, TScrollCode code, int position) override;
    void ShowWholePaper() override;
    void ShowCurrentLayerOnly() override;

    // --- TCommandHost ----------------------------------------------------------------------
    void ShowPrompt(const QString& text) override;
    void SetEscActionEnabled(bool enabled) override;
    bool EscActionEnabled() const override;
    void EnableRangeActions(bool enabled) override;
    void EnableTransformActions(bool enabled) override;
    void EnableFrameAction(TControlName name, bool enabled) override;
    void SetCommandCaption(const QString& text) override;
    void ResetMouseState() override { Mouse.Reset(); }
    void RedrawAll() override;
    void DrawingRestored() override;
    void ShowStatus(const QString& text) override;
    void SetActionCaption(TControlName name, const QString& text) override;
    bool FrameActionEnabled(TControlName name) const override;

    // --- TPointerHost ------------------------------------------------------------------------
    void ShowStatus(int panel, const QString& text) override;
    void SetCursorShape(int shape) override;
    void ShowHint(const QString& text) override;
    void GrabMouse(bool grab) override;
    void SnapKindChanged() override;

  private:
    TMDIChild& window_;
};

// The engine running in a document window, or null (no window, or none installed).
TCommandEngine* CommandEngineOf(TMDIChild* window);
