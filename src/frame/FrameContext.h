// What the frame's plain command logic (dispatch, step routing, tool toggles) works on: the
// frame's control states, the services only the frame window can give (modal entries, the brush
// dialog, the print set-up), and the active document's command engine. The frame window owns
// one and keeps ActiveDocument current; tests build one over fakes. The tool state is reached
// through ToolState().
#pragma once

#include "document/CommandEngine.h"
#include "frame/FrameControls.h"

#include <string>
#include <utility>

// Which of the brush dialog's choices a paint command shows on the frame.
enum class TBrushChoice { Pattern, Part, Color, PartColor };

// The brush dialog's picture choices the paint set-ups look at.
struct TBrushFiles {
    std::string PatternFile; // the chosen pattern picture, empty when none
    std::string PartFile;    // the chosen part picture, empty when none
    std::string CurrentFile; // the current fill picture, empty when a colour is chosen
};

class TFrameServices {
  public:
    virtual ~TFrameServices() = default;
    // The length entry (ToolSetLengthActionExecute) and the distance entry
    // (ToolSetXYActionExecute), opened at once by a set-up that lacks its preset value.
    virtual void OpenLengthEntry() = 0;
    virtual void OpenDistanceEntry() = 0;
    // The print set-up (printer choice, page set-up); it sets or clears PrintSetupDone.
    virtual void PrintSetup() = 0;
    // The documents chosen for a multi-document print, numbered in their Tag; 0 on cancel.
    virtual int ChoosePrintDocuments() = 0;
    // Shows a choice of the brush dialog on BrushStyleButton.
    virtual void ApplyBrushChoice(TBrushChoice choice) = 0;
    virtual TBrushFiles BrushFiles() const = 0;
    // True when the picture file's size can be read (its kind known and the file readable).
    virtual bool PictureSizeKnown(const std::string& file) const = 0;
    // The active document window's remembered displacement of the copy family ([App] MX, MY).
    virtual std::pair<float, float> MoveDistance() const { return {75.0f, 75.0f}; }
    virtual void SetMoveDistance(float, float) {}
};

struct TFrameContext {
    TFrameControls& Controls;
    TFrameServices& Services;
    TCommandEngine* ActiveDocument = nullptr; // none: every command does nothing
    int OpenBatchCount = 0;                   // files of one open dialog still being opened
};
