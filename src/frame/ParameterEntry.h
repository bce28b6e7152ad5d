// The six entries by typing of the tool values while a command runs: length, angle, scale,
// rotation, distance and grid. Each opens the input bar beside the command label with the
// running mode's text and prompt, evaluates the one or two typed items, writes the fields the
// mode reads and shows the values in its action's caption. The first five are toggles: with
// their action checked they switch the constraint off instead. Cancelling resets the fields,
// which is how a fixed value is cleared.
#pragma once

#include "frame/FrameContext.h"

void ToolSetLengthActionExecute(TFrameContext& frame);
void ToolSetAngleActionExecute(TFrameContext& frame);
void ToolSetScaleActionExecute(TFrameContext& frame);
void ToolSetRotateActionExecute(TFrameContext& frame);
void ToolSetXYActionExecute(TFrameContext& frame);
void ToolSetGridActionExecute(TFrameContext& frame);

// The message of a grid spacing of 0, which the grid cannot step by.
QString ZeroGridMessage();
