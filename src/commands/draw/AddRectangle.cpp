// The rectangle command.
#include "commands/draw/AddRectangle.h"

#include "document/CommandKit.h"
#include "document/DirectionLock.h"
#include "document/ToolState.h"

// Makes one box call from either two opposite corners or a click with the fixed paper size
// converted to world units; both paths take their side angle from here.
float BoxSideAngle(const TToolState& t) {
    return t.SetAngleButton.Down && t.SetAngleButton.Checked ? t.BaseAngle : 0;
}

bool TAddRectangle::Commit(TCommandKit& kit, TFloatPoint r) {
    const TToolState& t = kit.Tools;
    if (Placing(kit))
        return kit.AddFrame(t.BasePos, r.X, r.Y, WorldOfPaper(t.FixedWidth, kit.SC),
                            WorldOfPaper(t.FixedHeight, kit.SC), BoxSideAngle(t));
    return kit.AddBox(kit.Doc.GX1, kit.Doc.GY1, r.X, r.Y, BoxSideAngle(t));
}
