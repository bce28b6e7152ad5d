// A command host for tests: records the prompts, the Esc action's state, the command caption and
// how often the band and the full redraw were asked for. Optionally mirrors the frame's controls
// into a TFrameControls-like sink through the callbacks.
#pragma once

#include "document/CommandEngine.h"

#include "support/QtPrinters.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <string>

class TFakeCommandHost : public TCommandHost {
  public:
    QStringList Prompts;
    QStringList Statuses;
    bool EscAction = false;
    bool RangeActions = false;
    bool TransformActions = true;
    int RangeActionCalls = 0;
    int TransformActionCalls = 0;
    std::map<std::string, bool> FrameActions; // other actions enabled by name
    QString CommandCaption;
    std::map<std::string, QString> ActionCaptions;
    int CaptionWrites = 0;
    int MouseResets = 0;
    int BandDraws = 0;
    int Redraws = 0;
    // Called after each write of the Esc action, the range or transform actions and the caption.
    std::function<void()> OnChange;

    QString LastPrompt() const { return Prompts.isEmpty() ? QString() : Prompts.back(); }

    void ShowPrompt(const QString& text) override { Prompts.push_back(text); }
    void SetEscActionEnabled(bool enabled) override {
        EscAction = enabled;
        Changed();
    }
    bool EscActionEnabled() const override { return EscAction; }
    void EnableRangeActions(bool enabled) override {
        RangeActions = enabled;
        ++RangeActionCalls;
        Changed();
    }
    void EnableTransformActions(bool enabled) override {
        TransformActions = enabled;
        ++TransformActionCalls;
        Changed();
    }
    void EnableFrameAction(TControlName name, bool enabled) override {
        FrameActions[std::string(name)] = enabled;
        Changed();
    }
    void SetCommandCaption(const QString& text) override {
        CommandCaption = text;
        ++CaptionWrites;
        Changed();
    }
    void ResetMouseState() override { ++MouseResets; }
    void DrawRubberBand() override { ++BandDraws; }
    void RedrawAll() override { ++Redraws; }
    void ShowStatus(const QString& text) override { Statuses.push_back(text); }
    void SetActionCaption(TControlName name, const QString& text) override {
        ActionCaptions[std::string(name)] = text;
    }
    bool FrameActionEnabled(TControlName name) const override {
        const auto it = FrameActions.find(std::string(name));
        return it != FrameActions.end() && it->second;
    }

  private:
    void Changed() {
        if (OnChange) OnChange();
    }
};
