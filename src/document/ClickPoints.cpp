// World and snapped points of a click.
#include "document/ClickPoints.h"

#include "document/DocumentCommands.h"
#include "document/MouseProtocol.h"
#include "document/ToolState.h"
#include "engine/ViewState.h"

TFloatPoint WorldOfClick(const TScaleCanvas& sc, const TClick& click) {
    float x = static_cast<float>(click.X), y = static_cast<float>(click.Y);
    sc.View().ScreenToWorld(x, y);
    return {x, y};
}

bool SnapOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    if (doc.Mouse) return doc.Mouse->GetSnapPoint(click.Shift, click.X, click.Y, x, y);
    const bool found = doc.SC.FindSearchPoint(click.X, click.Y, x, y);
    ToolState().SetSnapKind(skIntersection);
    return found;
}

bool PointOfClick(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    if (click.Button == mbRight) return SnapOfClick(doc, click, x, y);
    const TFloatPoint w = WorldOfClick(doc.SC, click);
    x = w.X;
    y = w.Y;
    return true;
}

bool SnapOfClickFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                     float& y) {
    if (doc.Mouse)
        return doc.Mouse->GetSnapPointFrom(click.Shift, click.X, click.Y, x, y, refX, refY);
    return SnapOfClick(doc, click, x, y);
}
