// The points a click gives the commands and the interrupting tools: the world point under the
// press pixel, and the snapped point of a right-button click through the window's snap dispatch
// (the frame's one-shot kind, or Alt midpoint, Ctrl circle division, Shift on-line; the one-shot
// kind goes back to the general one afterwards). One rule without a window (no mouse protocol):
// the canvas's general search point, and no constraint is ever recorded.
#pragma once

#include "document/CommandEngine.h"

// The world point of the click's press pixel.
TFloatPoint WorldOfClick(const TScaleCanvas& sc, const TClick& click);
// The snapped point of the click; false when none is within reach (the click is then ignored).
bool SnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
// As SnapOfClick, but the on-line kind records the line or arc under the cursor as the
// constraint and leaves x, y as they are; false and no constraint when there is none.
bool ConstrainedSnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);
// As SnapOfClick, but the on-line kind takes the foot on a line or, on an arc, its crossing with
// the line from the reference point through the arc's centre.
bool SnapOfClickFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                     float& y);
// The left button's world point, or the right button's snapped point; false when the snap
// finds nothing.
bool PointOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y);

// The on-line constraint a constrained snap recorded (none without a window).
bool HasConstraint(const TCommandEngine& doc);
void ClearConstraint(TCommandEngine& doc);
// Moves a point onto the recorded constraint: the foot on the line, or the arc's point on the
// ray from its centre (the centre when they do not meet); unchanged without one.
void ApplyConstraint(const TCommandEngine& doc, float& x, float& y);
// Drops the first point of a two-click midpoint snap (every back-step does).
void CancelMidSnap(TCommandEngine& doc);
