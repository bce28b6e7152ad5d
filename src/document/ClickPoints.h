// The points a click gives the measuring commands and the interrupting tools: the world point
// under the press pixel, and the snapped point of a right-button click.
#pragma once

#include "document/CommandEngine.h"

// The world point of the click's press pixel.
TFloatPoint WorldOfClick(const TScaleCanvas& sc, const TClick& click);
// The snapped point of the click by the window's snap dispatch (the one-shot snap kind or the
// modifiers; without a mouse protocol the general search point); false when none is within
// reach (the click is then ignored). The one-shot kind goes back to the general one afterwards.
bool SnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
// As SnapOfClick, but the on-line kind takes the point along the line from the reference point.
bool SnapOfClickFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                     float& y);
// The left button's world point, or the right button's snapped point; false when the snap
// finds nothing.
bool PointOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
