// The circle commands.
#include "commands/draw/AddCircle.h"

#include "document/CommandKit.h"
#include "document/DirectionLock.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"

#include <cmath>

TCircleParameters CircleParameters(const TToolState& t, const TScaleCanvas& sc) {
    TCircleParameters p;
    if (t.SetAngleButton.Down) {
        p.Start = t.StartAngle;
        p.End = t.EndAngle;
        if (std::fabs(p.Start - p.End) < 1e-6f) p.Start = p.End = 0; // the canvas makes it full
    }
    if (t.SetRotateButton.Down) p.Tilt = t.RotateAngle;
    if (t.SetScaleButton.Down) p.Flatness = t.ScaleX;
    p.FixedRadius = WorldOfPaper(t.FixedWidth, sc);
    return p;
}

// Centred on the first point through r; placing, centred on r with the fixed radius.
bool TAddCircle::Commit(TCommandKit& kit, TFloatPoint r) {
    const TCircleParameters p = CircleParameters(kit.Tools, kit.SC);
    const TCommandEngine& doc = kit.Doc;
    if (Placing(kit))
        return kit.AddArc(r.X, r.Y, p.FixedRadius, p.Start, p.End, p.Flatness, p.Tilt);
    return kit.AddArc(doc.GX1, doc.GY1, Distance(doc.GX1, doc.GY1, r.X, r.Y), p.Start, p.End,
                      p.Flatness, p.Tilt);
}

// The full round circle on the diameter from the first point to r; the tools play no part.
bool TAddCircle2::Commit(TCommandKit& kit, TFloatPoint r) {
    const TCommandEngine& doc = kit.Doc;
    return kit.AddArc((doc.GX1 + r.X) / 2, (doc.GY1 + r.Y) / 2,
                      Distance(doc.GX1, doc.GY1, r.X, r.Y) / 2, 0, 360, 1, 0);
}
