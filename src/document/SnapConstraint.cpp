// Projection of a point onto the recorded constraint line or arc.
#include "document/SnapConstraint.h"

#include "engine/GeometryValues.h"
#include "engine/Intersections.h"

// Moves a point in place onto the recorded line or arc. Both branches work on local copies, so x
// and y keep their old values until the projection is done.
void TSnapConstraint::Apply(float& x, float& y) const {
    if (Kind == Line) {
        float fx = x, fy = y;
        PerpendicularFoot(OnLine, fx, fy, x, y);
        x = fx;
        y = fy;
    } else if (Kind == Arc) {
        float cx = x, cy = y;
        const TALine ray = MakeLine(OnArc.X, OnArc.Y, x, y);
        if (LineArcIntersection(cx, cy, ray, OnArc)) {
            x = cx;
            y = cy;
        } else {
            x = OnArc.X;
            y = OnArc.Y;
        }
    }
}
