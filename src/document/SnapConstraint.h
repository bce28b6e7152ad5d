// TSnapConstraint: a line or an arc that a command's later points are projected onto. The
// constrained snap of the mouse protocol records it from the shape under the cursor; the line
// commands and their rubber bands project every point through Apply until the next constrained
// snap records another one.
#pragma once

#include "engine/ShapeRecords.h"

struct TSnapConstraint {
    enum TKind : int { None = 0, Line = 1, Arc = 2 };
    int Kind = None;
    TALine OnLine; // while Kind is Line
    TAArc OnArc;   // while Kind is Arc

    // The point moved onto the constraint: the foot of the perpendicular on the line, or the
    // crossing of the arc's curve with the ray from its centre through the point, nearest the
    // point (the centre itself when they do not meet). Unchanged without a constraint.
    void Apply(float& x, float& y) const;
};
