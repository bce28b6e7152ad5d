// Right-button snapping for the drawing commands through the window's mouse protocol.
#include "commands/draw/SnapPoints.h"

#include "document/MouseProtocol.h"

// An engine without a window (no mouse protocol) has nothing to snap to.

bool GetSnapPoint(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    return doc.Mouse && doc.Mouse->GetSnapPoint(click.Shift, click.X, click.Y, x, y);
}

bool GetSnapPointConstrained(TCommandEngine& doc, const TClick& click, float& x, float& y) {
    return doc.Mouse && doc.Mouse->GetSnapPointConstrained(click.Shift, click.X, click.Y, x, y);
}

bool GetSnapPointFrom(TCommandEngine& doc, const TClick& click, float refX, float refY, float& x,
                      float& y) {
    return doc.Mouse &&
           doc.Mouse->GetSnapPointFrom(click.Shift, click.X, click.Y, x, y, refX, refY);
}

bool HasConstraint(const TCommandEngine& doc) {
    return doc.Mouse && doc.Mouse->Constraint.Kind != TSnapConstraint::None;
}

void ClearConstraint(TCommandEngine& doc) {
    if (doc.Mouse) doc.Mouse->Constraint.Kind = TSnapConstraint::None;
}

void ApplyConstraint(const TCommandEngine& doc, float& x, float& y) {
    if (doc.Mouse) doc.Mouse->ApplyConstraint(x, y);
}

void CancelMidSnap(TCommandEngine& doc) {
    if (doc.Mouse) doc.Mouse->CancelMidSnap();
}
