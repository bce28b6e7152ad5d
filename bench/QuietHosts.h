// Windows without widgets for the benchmarks: the quiet one, whose commands' host and pointer's
// host do nothing, and one whose full redraw rebuilds and presents the canvas.
#pragma once

#include "document/CommandEngine.h"
#include "document/MouseProtocol.h"
#include "engine/ScaleCanvas.h"

#include <QString>
#include <string_view>

class TQuietHosts : public TCommandHost, public TPointerHost {
  public:
    void ShowPrompt(const QString&) override {}
    void SetEscActionEnabled(bool) override {}
    bool EscActionEnabled() const override { return false; }
    void EnableRangeActions(bool) override {}
    void EnableTransformActions(bool) override {}
    void EnableFrameAction(TControlName, bool) override {}
    void SetCommandCaption(const QString&) override {}
    void ResetMouseState() override {}
    void DrawRubberBand() override {}
    void RedrawAll() override {}
    void ShowStatus(int, const QString&) override {}
    void SetCursorShape(int) override {}
    void ShowHint(const QString&) override {}
    void GrabMouse(bool) override {}
    void SnapKindChanged() override {}
};

// The quiet window, whose full redraw rebuilds and presents the canvas as a window's does.
class TRedrawingHosts : public TQuietHosts {
  public:
    explicit TRedrawingHosts(TScaleCanvas& sc) : sc_(sc) {}
    void RedrawAll() override { sc_.Redraw(true, true); }

  private:
    TScaleCanvas& sc_;
};

// A click of a button on the pixel of a world point, handed to the engine.
inline void ClickAt(TCommandEngine& engine, TScaleCanvas& sc, float x, float y, int button) {
    const TPoint p = sc.WorldToPixel(x, y);
    engine.Click({button, 0, p.X, p.Y});
}
