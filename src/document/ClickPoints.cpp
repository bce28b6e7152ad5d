// World and snapped points of a click.
#include "document/ClickPoints.h"

#include "document/DocumentCommands.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/ViewState.h"

namespace {

// Without a window: the general search point, and the one-shot kind back to the general one.
bool GeneralSearchPoint(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    const bool found = doc.SC.FindSearchPoint(click.X, click.Y, x, y);
    // Runs on a miss too, so a click that finds nothing still uses up the one-shot kind; the
    // search result is held in a local until then.
    ToolState().SetSnapKind(skIntersection);
    return found;
}

} // namespace

TFloatPoint WorldOfClick(const TScaleCanvas& sc, const TClick& click) {
    float x = static_cast<float>(click.X), y = static_cast<float>(click.Y);
    // Converts in place: x and y go in as pixels and come out as world coordinates.
    sc.View().ScreenToWorld(x, y);
    return {x, y};
}

bool SnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    if (doc.Mouse) return doc.Mouse->GetSnapPoint(click.Shift, click.X, click.Y, x, y);
    return GeneralSearchPoint(doc, click, x, y);
}

bool ConstrainedSnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    if (doc.Mouse) return doc.Mouse->GetSnapPointConstrained(click.Shift, click.X, click.Y, x, y);
    // True from this path means a point was found, not that a constraint exists; HasConstraint
    // tells the two apart.
    return GeneralSearchPoint(doc, click, x, y);
}

bool SnapOfClickFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                     float& y) {
    // The reference point goes last here but before x, y in this function's own parameters; all
    // four are floats, so a swap would still compile.
    if (doc.Mouse)
        return doc.Mouse->GetSnapPointFrom(click.Shift, click.X, click.Y, x, y, refX, refY);
    return GeneralSearchPoint(doc, click, x, y);
}

bool PointOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    // Every button other than the right one takes the unsnapped path below, which cannot fail and
    // leaves the snap kind alone.
    if (click.Button == mbRight) return SnapOfClick(doc, click, x, y);
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    x = w.X;
    y = w.Y;
    return true;
}

bool HasConstraint(const TCommandEngine& doc) {
    return doc.Mouse && doc.Mouse->Constraint.Kind != TSnapConstraint::None;
}

void ClearConstraint(TCommandEngine& doc) {
    // Resets Kind alone, so the constraint's other fields mean nothing until Kind has been
    // checked.
    if (doc.Mouse) doc.Mouse->Constraint.Kind = TSnapConstraint::None;
}

void ApplyConstraint(const TCommandEngine& doc, float& x, float& y) {
    if (doc.Mouse) doc.Mouse->ApplyConstraint(x, y);
}

void CancelMidSnap(TCommandEngine& doc) {
    if (doc.Mouse) doc.Mouse->CancelMidSnap();
}
