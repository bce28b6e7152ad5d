// The displacement of a placement of the range-editing commands (copy, move, stretch, cut-copy)
// and of their ghost: from the base point to the destination, with the frame's axis locks, the
// fixed distance, the rotation and the scale of the tool state. One rule, so that the ghost
// shows the placement the click then makes.
#pragma once

#include "engine/FloatRect.h"

class TScaleCanvas;

struct TToolState;

struct TPlacementValues {
    float DX = 0, DY = 0; // the move, world millimetres
    float Angle = 0;      // degrees counter-clockwise about the base point
    float SX = 1, SY = 1; // scale about the base point
};

// The displacement from `base` to `dest`: with both axis locks down the smaller component
// becomes 0 (dx on a tie), with one lock down the other component; with `fixedDistance` the
// tool state's fixed displacement (mm of the drawing's scale, in world millimetres, `times`
// over) replaces it. Rotation and scale come from their buttons.
TPlacementValues PlacementOf(const TToolState& tools, const TScaleCanvas& sc, TFloatPoint base,
                             TFloatPoint dest, bool fixedDistance, int times = 1);
