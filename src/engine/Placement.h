// TPlacement: where a paste or a preview puts the copy of a shape: scaled about a centre, turned
// about it, then moved. The system's members take these seven values in two orders, both kept at
// the public edge; each order is spelled once here, and a placement built from it is passed
// whole inside. There is no constructor from seven floats, so no list of them can swap two.
#pragma once

#include "engine/Transforms.h"

#include <cmath>

struct TPlacement {
    float Cx = 0, Cy = 0; // centre of the scale and the turn
    float Sx = 1, Sy = 1; // scale factors; both exactly 1 leave the scale out
    float Angle = 0;      // degrees; exactly 0 leaves the turn out
    float Dx = 0, Dy = 0; // the move that follows

    TPlacement() = default;

    // The order of the all-kinds pastes and previews (PasteBuffer, PreviewBufferMoved ...):
    // centre, factors, angle, move.
    static TPlacement CentreFirst(float cx, float cy, float sx, float sy, float angle, float dx,
                                  float dy) {
        TPlacement p;
        p.Cx = cx, p.Cy = cy, p.Sx = sx, p.Sy = sy, p.Angle = angle, p.Dx = dx, p.Dy = dy;
        return p;
    }
    // The order of the per-kind pastes and previews (PasteLineBuffer, PreviewArcBufferMoved ...):
    // move, centre, angle, factors.
    static TPlacement MoveFirst(float dx, float dy, float cx, float cy, float angle, float sx,
                                float sy) {
        return CentreFirst(cx, cy, sx, sy, angle, dx, dy);
    }

    // Scale about the centre (skipped when both factors are exactly 1), rotate about it by the
    // angle (skipped when exactly 0), then move.
    void Apply(float& x, float& y) const {
        if (!(Sx == 1 && Sy == 1)) ScalePointAbout(x, y, Cx, Cy, Sx, Sy);
        if (Angle != 0) RotatePoint(x, y, Cx, Cy, Angle);
        x += Dx;
        y += Dy;
    }

    // The same placement without its move.
    TPlacement WithoutMove() const {
        TPlacement p = *this;
        p.Dx = p.Dy = 0;
        return p;
    }

    bool IsFinite() const {
        return std::isfinite(Cx) && std::isfinite(Cy) && std::isfinite(Sx) && std::isfinite(Sy) &&
               std::isfinite(Angle) && std::isfinite(Dx) && std::isfinite(Dy);
    }
};
