// The frame's small handlers that toggle or cycle the tool state: snap kinds and the grid, the
// axis locks, mirror and continuous mode, the text styles, the base position, the arrow style,
// the rotation by 90 degrees, the division angle and the range filter. Those that change what a
// rubber band shows erase the active document's band before and draw it again after.
#pragma once

#include "document/ToolState.h"
#include "frame/FrameContext.h"

// A tool button and the action it carries, as the frame shows the pair.
struct TToolToggleControl {
    const char* Button;
    const char* Action;
    TToolToggle TToolState::*Toggle;
};
std::span<const TToolToggleControl> ToolToggleControls();

// GetPointAction1, 3, 2, 5: snap kinds 1 (intersection), 2 (midpoint), 3 (circle division),
// 5 (on a line) for the next search; no document needed.
void GetPointActionExecute(TFrameContext& frame, int kind);
// GetPointAction4: the grid on or off; with a document also the canvas's grid, the snap kind
// and a full redraw.
void GetPointAction4Execute(TFrameContext& frame);
// SeachPointSelectMenu15 .. 90: the step of the circle-division search points.
void SeachPointSelectMenuClick(TFrameContext& frame, float angle);

// The locks and switches with the band: X, Y, mirror, continuous.
void ToolSetXButtonActionExecute(TFrameContext& frame);
void ToolSetYButtonActionExecute(TFrameContext& frame);
void ProcessHantenActionExecute(TFrameContext& frame);
void ProcessRenzokuActionExecute(TFrameContext& frame);

// Plain inversions, no document needed.
void ToolSetMenActionExecute(TFrameContext& frame);
void ToolSetImageRatioActionExecute(TFrameContext& frame);
void ProcessTextBoldActionExecute(TFrameContext& frame);
void ProcessTextItalicActionExecute(TFrameContext& frame);
void ProcessTextUnderActionExecute(TFrameContext& frame);

// BasePos := value (0 outside 0..8) with its glyph on SetMojiBasePosButton.
void SetBasePos(TFrameContext& frame, int value);
// The next anchor, 8 wrapping to 0 (with the band).
void ToolSetBasePosActionExecute(TFrameContext& frame);
// An item of the anchor menu, its value in its tag (with the band).
void BasePosMenuClick(TFrameContext& frame, int tag);

// ArrowStyle := value (0 outside 0..3) with its text on Label1.
void SetArrowStyle(TFrameContext& frame, int value);
// The next style, 3 wrapping to 0 (with the band).
void Label1Click(TFrameContext& frame);

// The rotation 90 degrees further, or 90 with the rotation switched on (with the band).
void SetRotate90ButtonClick(TFrameContext& frame);

// Area0Click: the clicked range filter item checked, its short caption on AreaToolButton.
void Area0Click(TFrameContext& frame, int item);

// The band erased or drawn around a press of a tool button (OnMouseDown and OnMouseUp).
void HideShape(TFrameContext& frame);
