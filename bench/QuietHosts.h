// A window without widgets for the benchmarks: the commands' host and the pointer's host do
// nothing.
#pragma once

#include "document/CommandEngine.h"
#include "document/MouseProtocol.h"

#include <QString>
#include <string_view>

class TQuietHosts : public TCommandHost, public TPointerHost {
  public:
    void ShowPrompt(const QString&) override {}
    void SetEscActionEnabled(bool) override {}
    bool EscActionEnabled() const override { return false; }
    void EnableRangeActions(bool) override {}
    void EnableTransformActions(bool) override {}
    void EnableFrameAction(std::string_view, bool) override {}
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
