// The command engine as a document window runs it: TDocumentEngine is the window's
// TDocumentCommands (mode, step, start, band, the canvas's events) and the engine's host (the
// prompt line, the frame's Esc, range and transform actions, the full redraw), so the window
// stays thin and TCommandEngine stays a plain object.
#pragma once

#include "document/CommandEngine.h"
#include "document/DocumentCommands.h"

#include <QString>
#include <functional>

class TMDIChild;

class TDocumentEngine : public TDocumentCommands, public TCommandHost {
  public:
    explicit TDocumentEngine(TMDIChild& window);

    TCommandEngine Engine;

    // Shows a text as the frame's command caption (NowCommandText); the frame installs it.
    static std::function<void(const QString& text)> CommandCaptionSink;

    // --- TDocumentCommands -------------------------------------------------------------------
    int Mode() const override { return Engine.CommandMode; }
    int Step() const override { return Engine.CommandStep; }
    void StartCommand(int mode) override { Engine.StartCommand(mode); }
    void DrawRubberBand() override;
    void MouseDown(const TCanvasMouse& mouse) override;
    void MouseMove(const TCanvasMouse&) override {}
    void MouseUp(const TCanvasMouse& mouse) override;
    bool Wheel(const TCanvasWheel&) override { return false; }
    bool KeyDown(const TCanvasKey&) override { return false; }

    // --- TCommandHost ----------------------------------------------------------------------
    void ShowPrompt(const QString& text) override;
    void SetEscActionEnabled(bool enabled) override;
    bool EscActionEnabled() const override;
    void EnableRangeActions(bool enabled) override;
    void EnableTransformActions(bool enabled) override;
    void EnableFrameAction(std::string_view name, bool enabled) override;
    void SetCommandCaption(const QString& text) override;
    void ResetMouseState() override { pressed_ = false; }
    void RedrawAll() override;

  private:
    TMDIChild& window_;
    bool pressed_ = false;
    TCanvasMouse press_;
};

// The engine running in a document window, or null (no window, or none installed).
TCommandEngine* CommandEngineOf(TMDIChild* window);
