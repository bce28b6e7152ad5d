// The frame's command logic joined to the frame window: the tool state and the control states
// shown on the frame's actions, the handlers of the command, routing and toggle actions, and the
// command engine of every document window. The frame window owns one.
#pragma once

#include "document/ToolState.h"
#include "frame/FrameContext.h"

#include <functional>

class TKsMainForm;

// The frame services on the frame window. The entries open the input bar, the brush choices are
// the frame's brush dialog's, the print set-up and the document choice the print command's.
class TFrameWindowServices : public TFrameServices {
  public:
    TFrameWindowServices(TKsMainForm& frame, TFrameContext& context)
        : frame_(frame), context_(context) {}
    void OpenLengthEntry() override;
    void OpenDistanceEntry() override;
    void PrintSetup() override;
    int ChoosePrintDocuments() override;
    void ApplyBrushChoice(TBrushChoice choice) override;
    TBrushFiles BrushFiles() const override;
    bool PictureSizeKnown(const std::string& file) const override;
    std::pair<float, float> MoveDistance() const override;
    void SetMoveDistance(float x, float y) override;

  private:
    TKsMainForm& frame_;
    TFrameContext& context_;
};

class TFrameCommandBinding {
  public:
    explicit TFrameCommandBinding(TKsMainForm& frame);
    ~TFrameCommandBinding();
    TFrameCommandBinding(const TFrameCommandBinding&) = delete;
    TFrameCommandBinding& operator=(const TFrameCommandBinding&) = delete;

  private:
    TKsMainForm& frame_;

  public:
    TToolState Tools;
    TFrameControls Controls;
    TFrameWindowServices Services{frame_, Context};
    TFrameContext Context{Controls, Services};

    // Runs a piece of the command logic on the active document, then shows the new state.
    void Run(const std::function<void(TFrameContext&)>& work);
    // The control states and the tool state onto the frame's actions and their tool buttons,
    // and onto the tool controls without an action (ShowToolControls).
    void ShowState();
    // The running command's command-bar button and the tool toggles shown pressed as their states
    // say. A button that is disabled lets go of its pressed look, as the frame's bars do while
    // another window is active: they show it again when the frame is active once more.
    void ShowPressedButtons();
    // The widgets and menu items of the tool controls without an action: enabled only with a
    // document and when their state says so, their captions, the check marks of the range
    // filter, the division angle and the anchor.
    void ShowToolControls();
    // Enter, Quit and previous range on the command bar: shown as the running command's row
    // says, usable only at a step where their route does something (and the command has not
    // switched them off). The frame shows them again whenever the prompt changes, since every
    // step shows its prompt.
    void ShowStepButtons();
    // The range filter, usable while the running command's range is open (before Enter closes
    // it) and its row offers the filter.
    void ShowRangeFilter();
    // Whether a control state of this name shows on the frame: on an action, on the action of
    // a button that carries one, or on a tool control of that name.
    bool ReachesFrame(const std::string& name) const;
    // The documents have come or gone: the range filter goes back to its first item, and the
    // tool controls show whether there is a document.
    void ResetRangeFilter();
    // Binds the command actions whose command is built (its mode has a click handler); the
    // constructor does it, so commands register their click handlers before the frame is made.
    void BindCommandActions();

  private:
    void BindActions();

    TToolStateInstaller installer_{Tools};
};
