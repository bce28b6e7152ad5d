// The snapped points of the drawing commands' right-button clicks, through the snap dispatch of
// the window's mouse protocol (the frame's one-shot kind, or Alt midpoint, Ctrl circle division,
// Shift on-line; a miss is said on the status line). The constrained form records the line or
// arc under the cursor instead of a point, and ApplyConstraint projects later points onto it; the
// rubber bands read the same constraint. An engine without a window has nothing to snap to.
#pragma once

#include "document/CommandEngine.h"

// The snapped point of a click; false when nothing is within reach.
bool GetSnapPoint(TCommandEngine& doc, const TClick& click, float& x, float& y);
// As GetSnapPoint, but the on-line kind records the line or arc under the cursor as the
// constraint and leaves x, y as they are; false and no constraint when there is none.
bool GetSnapPointConstrained(TCommandEngine& doc, const TClick& click, float& x, float& y);
// As GetSnapPoint, but the on-line kind takes the foot on a line or, on an arc, its crossing
// with the line from the reference point through the arc's centre.
bool GetSnapPointFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                      float& y);
// A constrained snap has recorded a line or arc; ClearConstraint forgets it.
bool HasConstraint(const TCommandEngine& doc);
void ClearConstraint(TCommandEngine& doc);
// Moves a point onto the recorded constraint: the foot on the line, or the arc's point on the
// ray from its centre (the centre when they do not meet); unchanged without one.
void ApplyConstraint(const TCommandEngine& doc, float& x, float& y);
// Drops the first point of a two-click midpoint snap (every back-step does).
void CancelMidSnap(TCommandEngine& doc);
