// The next vertex of a polygon drawn vertex by vertex, from the last vertex and the pointer:
// the one rule of the vertex-clicking polygon commands, their rubber band and the polygon edits
// that move or insert a vertex, so that the preview and the placed vertex always agree.
#pragma once

#include "engine/FloatRect.h"

struct TToolState;
class TScaleCanvas;

// In this order of precedence, with a = the direction from `last` to `pointer`:
// - the X button down: the direction snaps to 15-degree steps, k = floor((a - b) / 15 + 0.5) with
//   b the base angle while the angle action is ticked (else 0); the base shifts only the rounding,
//   the direction is 15 k;
// - else the angle button down: the direction is b + s k with s the angle step,
//   k = floor((a - b) / s + 0.5);
// the length along a locked direction is the pointer's distance projected on it, or the fixed
// length (over the current group's scale) while the length button is down;
// - else the length button down: the pointer's direction at the fixed length;
// - else the pointer itself.
TFloatPoint NextPolygonVertex(const TToolState& tools, const TScaleCanvas& sc, TFloatPoint last,
                              TFloatPoint pointer);
