// The points a click gives the measuring commands and the interrupting tools: the world point
// under the press pixel, and the snapped point of a right-button click.
#pragma once

#include "document/CommandEngine.h"

// The world point of the click's press pixel.
TFloatPoint WorldOfClick(const TScaleCanvas& sc, const TClick& click);
// The search point under the click; false when none is within reach (the click is then
// ignored). The frame's one-shot snap kind goes back to the general search point afterwards.
bool SnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
// The left button's world point, or the right button's snapped point; false when the snap
// finds nothing.
bool PointOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
