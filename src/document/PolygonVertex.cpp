// The constrained next vertex of the vertex-clicking polygon commands.
#include "document/PolygonVertex.h"

#include "document/DirectionLock.h"

TFloatPoint NextPolygonVertex(const TToolState& tools, const TScaleCanvas& sc, TFloatPoint last,
                              TFloatPoint pointer) {
    const TDirectionLock lock = LineDirectionLock(tools, FixedWorldLength(tools, sc), true);
    TFloatPoint p;
    LockedEnd(lock, last.X, last.Y, pointer.X, pointer.Y, p.X, p.Y);
    return p;
}
