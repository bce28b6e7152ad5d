// The points of a text's box that the anchor types name: what the commands that change a text
// in place share.
#pragma once

#include "engine/ScaleCanvas.h"

// The point of a text's box that anchor (0..8) names, from the box's corners (corner 1
// bottom-left, 2 top-left, 4 bottom-right): the same fractions of the sides ComputeTextBox puts
// it at.
TFloatPoint AnchorPointOf(const TScaleCanvas& sc, const TAText& t, int anchor);
