// Anchor points of text boxes.
#include "commands/draw/TextAnchors.h"

// Lays out a unit box with the anchor at the origin: width 1 and corner 1 at X -0.5 give fx 0.5,
// halfway along the bottom.
TFloatPoint AnchorPointOf(const TScaleCanvas& sc, const TAText& t, int anchor) {
    const TTextCorners unit = sc.ComputeTextBox(anchor, 0, 0, 1, 1, 0);
    const float w = unit[3].X - unit[0].X, h = unit[1].Y - unit[0].Y;
    const float fx = w != 0 ? -unit[0].X / w : 0, fy = h != 0 ? -unit[0].Y / h : 0;
    return {t.X1 + fx * (t.X4 - t.X1) + fy * (t.X2 - t.X1),
            t.Y1 + fx * (t.Y4 - t.Y1) + fy * (t.Y2 - t.Y1)};
}
