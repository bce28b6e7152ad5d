// The displacement rule of the range-editing commands and their ghost.
#include "document/Displacement.h"

#include "document/DirectionLock.h"
#include "document/ToolState.h"

#include <cmath>

// Builds a placement in stages: the raw move is cut by the axis locks, then possibly replaced by
// the fixed distance, and rotation and scale are added independently of both.
TPlacementValues PlacementOf(const TToolState& t, const TScaleCanvas& sc, TFloatPoint base,
                             TFloatPoint dest, bool fixedDistance, int times) {
    TPlacementValues p;
    p.DX = dest.X - base.X;
    p.DY = dest.Y - base.Y;
    if (t.XButton.Down && t.YButton.Down) {
        if (std::fabs(p.DX) <= std::fabs(p.DY))
            p.DX = 0;
        else
            p.DY = 0;
    } else if (t.XButton.Down) {
        p.DY = 0;
    } else if (t.YButton.Down) {
        p.DX = 0;
    }
    // Coming after the axis locks, this also overwrites a component they zeroed. A DistanceX of
    // 100 at scale 2, three times over, gives DX 150.
    if (fixedDistance && t.SetDisButton.Down) {
        p.DX = WorldOfPaper(t.DistanceX, sc) * static_cast<float>(times);
        p.DY = WorldOfPaper(t.DistanceY, sc) * static_cast<float>(times);
    }
    if (t.SetRotateButton.Down) p.Angle = t.RotateAngle;
    if (t.SetScaleButton.Down) {
        p.SX = t.ScaleX;
        p.SY = t.ScaleY;
    }
    return p;
}
