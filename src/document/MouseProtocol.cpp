// The mouse protocol of the document window: clicks, view gestures, the zoom box and the snap
// dispatch of right-button points.
#include "document/MouseProtocol.h"

#include "document/CommandEngine.h"
#include "document/Mode.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TColor kZoomBoxColor = 0x008000; // green, as 0x00BBGGRR
constexpr int kZoomBoxPenWidth = 2;
constexpr float kWholePaperMargin = 2;
// Widths, heights and aspect ratios below this count as zero in FitZoomBox, which then takes an
// aspect of 1 instead of dividing by them.
constexpr double kFlat = 1e-6;

QString NoPointText() {
    return QStringLiteral("検索点なし！");
}

} // namespace

// Returned by value, so the result still holds the old window after SetView has changed the view;
// ReleaseGesture relies on this to fill PreviousView.
TViewWindow CurrentView(const TScaleCanvas& canvas) {
    return {canvas.View().Wx1, canvas.View().Wy1, canvas.View().Wx2, canvas.View().Wy2};
}

// Keeps the box's centre and gives the result the view's aspect. In a 200 by 100 view the aspect
// is 2; a 40 by 10 box has halves 20 and 5, the longer stays, the other becomes 20 / 2 = 10, and
// the window is 40 by 20. The corners may come in any order, and X1 <= X2 and Y1 <= Y2 hold in the
// result. A box with both halves zero gives an empty window, so the caller must rule that out.
TViewWindow FitZoomBox(const TViewWindow& view, float x1, float y1, float x2, float y2) {
    const double viewHeight = std::fabs(view.Y2 - view.Y1);
    double aspectView = viewHeight < kFlat ? 1 : std::fabs(view.X2 - view.X1) / viewHeight;
    const double cx = (double(x1) + x2) / 2, cy = (double(y1) + y2) / 2;
    double hx = std::fabs(double(x1) - x2) / 2, hy = std::fabs(double(y1) - y2) / 2;
    // A view without width would give an aspect of 0 and a division by zero below.
    if (aspectView < kFlat) aspectView = 1;
    // The shorter half follows from the longer one, so a box of no height still gives a window.
    if (hx > hy)
        hy = hx / aspectView;
    else
        hx = hy * aspectView;
    return {cx - hx, cy - hy, cx + hx, cy + hy};
}

TMouseProtocol::TMouseProtocol(TCommandEngine& engine, TPointerHost& host)
    : Engine(engine), SC(engine.SC), Host(host), Bands(engine, Constraint) {}

void TMouseProtocol::Reset() {
    LeftDown = RightDown = false;
    ZoomBoxAnchor = ZoomBoxCorner = TPoint{};
}

// --- Press -----------------------------------------------------------------------------------

void TMouseProtocol::MouseDown(const TCanvasMouse& mouse) {
    PressPoint = {mouse.X, mouse.Y};
    // Each press overwrites both flags, so at most one is set; a press of another button clears
    // both and starts nothing.
    LeftDown = mouse.Button == mbLeft;
    RightDown = mouse.Button == mbRight;
    if (!LeftDown && !RightDown) return;
    // Anchor and corner start together at the press point. The anchor stays there for the whole
    // drag, and only RightDrag moves the corner.
    ZoomBoxAnchor = ZoomBoxCorner = PressPoint;
    SC.SetPenMode(pmNotXor);
    Host.GrabMouse(true);
}

// --- Move ------------------------------------------------------------------------------------

void TMouseProtocol::MouseMove(const TCanvasMouse& mouse) {
    const int dx = mouse.X - PressPoint.X, dy = mouse.Y - PressPoint.Y;
    const float d = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
    if (LeftDown) {
        const bool armed = d >= kPanArmDistance;
        Host.SetCursorShape(armed ? crHandPoint : crDefault);
        // Zero means no gesture is armed, which MouseUp takes as a click. A drag that comes back
        // within the arm distance is therefore a click again.
        GestureDistance = armed ? d : 0;
        Host.ShowHint(armed ? QStringLiteral("移動") : QString());
        return;
    }
    if (RightDown) {
        RightDrag(mouse.X, mouse.Y, d, dx, dy);
        return;
    }
    // The record is built anew on each move because its row can depend on tool buttons that
    // changed since the last one.
    if (TMode(Engine.CommandMode, Engine.CommandStep).RubberBand) {
        // One draw with the old cursor and one with the new. BandCursor must change between them,
        // or the first draw would not fall on the band already shown.
        Bands.Draw();
        Engine.BandCursor = {mouse.X, mouse.Y};
        Bands.Draw();
    }
    Host.SetCursorShape(crDefault);
    GestureDistance = 0;
    Host.ShowHint(QString());
}

// Right drags: leftwards the previous view, right and down the zoom box, right and up the whole
// paper. Leaving the zoom-box region in any direction takes the box off the screen.
void TMouseProtocol::RightDrag(int x, int y, float d, int dx, int dy) {
    if (dx > 0 && d >= kZoomArmDistance && dy > 0) {
        Host.SetCursorShape(crHandPoint);
        // The old box has to be drawn over while ZoomBoxCorner still holds its corner; after the
        // next line its place is lost and it would stay on the screen.
        if (ZoomBoxShown) DrawZoomBox();
        ZoomBoxCorner = {x, y};
        DrawZoomBox();
        GestureDistance = d;
        ZoomBoxShown = true;
        Host.ShowHint(QStringLiteral("拡大"));
        return;
    }
    // From here on the pointer is outside the zoom region or still too near the press, so no box
    // may remain.
    EraseZoomBox();
    if (dx <= 0) {
        const bool armed = d >= kPreviousViewArmDistance;
        Host.SetCursorShape(armed ? crHandPoint : crArrow);
        GestureDistance = armed ? d : 0;
        Host.ShowHint(armed ? QStringLiteral("前倍率に戻る") : QString());
    } else if (d >= kZoomArmDistance) {
        Host.SetCursorShape(crArrow);
        GestureDistance = d;
        Host.ShowHint(QStringLiteral("全画面"));
    } else {
        Host.SetCursorShape(crArrow);
        GestureDistance = 0;
        Host.ShowHint(QString());
    }
}

// The box anchor-corner in NOT-XOR with the green two-pixel pen; drawn twice it is gone.
void TMouseProtocol::DrawZoomBox() {
    TDrawCanvas& canvas = SC.ControlCanvas();
    // Pen and brush are copied and put back at the end, so that other drawing on the control
    // canvas keeps its settings; only the pen width is then set to 1 whatever it was.
    const TPen pen = canvas.Pen;
    const TBrush brush = canvas.Brush;
    canvas.Pen.Mode = pmNotXor;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Color = kZoomBoxColor;
    canvas.Pen.Width = kZoomBoxPenWidth;
    canvas.Brush.Style = bsClear;
    const int left = std::min(ZoomBoxAnchor.X, ZoomBoxCorner.X);
    const int right = std::max(ZoomBoxAnchor.X, ZoomBoxCorner.X);
    const int top = std::min(ZoomBoxAnchor.Y, ZoomBoxCorner.Y);
    const int bottom = std::max(ZoomBoxAnchor.Y, ZoomBoxCorner.Y);
    canvas.Rectangle(left, top, right + 1, bottom + 1);
    canvas.Pen = pen;
    canvas.Pen.Width = 1;
    canvas.Brush = brush;
    SC.Invalidate();
}

void TMouseProtocol::EraseZoomBox() {
    // Without this test, erasing a box that is not there would paint one, since drawing and
    // erasing are the same operation.
    if (!ZoomBoxShown) return;
    DrawZoomBox();
    ZoomBoxShown = false;
}

// --- Release ---------------------------------------------------------------------------------

void TMouseProtocol::MouseUp(const TCanvasMouse& mouse) {
    Host.ShowStatus(0, QString());
    Host.GrabMouse(false);
    Host.ShowHint(QString());
    SC.ControlCanvas().Pen.Width = 1;
    // An armed gesture and a click exclude each other: a release after an armed drag never reaches
    // Engine.Click, even when ReleaseGesture finds it too short to act on.
    if (GestureDistance > 0) {
        GestureDistance = 0;
        ReleaseGesture(mouse);
        Host.SetCursorShape(crDefault);
    } else if (LeftDown || RightDown) {
        // The press state is cleared and the box removed before the engine runs, so the command
        // handler does not start in the middle of a press.
        LeftDown = RightDown = false;
        EraseZoomBox();
        // The click is reported at the press point, not the release point, so a small slip of the
        // hand does not shift the point. Only the low eight bits of the shift state are passed on.
        Engine.Click({mouse.Button, mouse.Shift & 0xFF, PressPoint.X, PressPoint.Y});
    }
    GestureDistance = 0;
    LeftDown = RightDown = false;
}

// The armed gesture, judged by the release point; a release too near the press does nothing.
void TMouseProtocol::ReleaseGesture(const TCanvasMouse& mouse) {
    EraseZoomBox();
    float px = float(PressPoint.X), py = float(PressPoint.Y);
    float rx = float(mouse.X), ry = float(mouse.Y);
    // Both points are converted with the view still in force; after SetView the same pixels would
    // stand for other world points.
    SC.View().ScreenToWorld(px, py);
    SC.View().ScreenToWorld(rx, ry);
    const int dx = mouse.X - PressPoint.X, dy = mouse.Y - PressPoint.Y;
    // The fraction is dropped before the comparison: a drag of 5.9 pixels counts as 5.
    const int n = int(std::sqrt(double(dx) * dx + double(dy) * dy));
    if (n <= kGestureReleaseDistance) return;
    const bool moved = px != rx || py != ry;
    const TViewWindow before = CurrentView(SC);
    if (mouse.Button == mbLeft) {
        const double mx = double(px) - rx, my = double(py) - ry;
        // The window moves by press minus release, so the grabbed point follows the pointer.
        // Dragging from world x 10 to 15 shifts the window by -5. PreviousView is left alone, so
        // going back skips pans.
        SetView({before.X1 + mx, before.Y1 + my, before.X2 + mx, before.Y2 + my});
    } else if (mouse.Button != mbRight || !moved) {
        return;
    } else if (dx > 0 && dy > 0) {
        // The view is saved only by the right-button gestures, and these branches split the
        // directions by the signs of dx and dy.
        PreviousView = before;
        SetView(FitZoomBox(before, px, py, rx, ry));
    } else if (dx > 0) {
        const TFloatRect& paper = SC.DocumentSettings().PaperFrame;
        SetView({paper.X1 - kWholePaperMargin, paper.Y1 - kWholePaperMargin,
                 paper.X2 + kWholePaperMargin, paper.Y2 + kWholePaperMargin});
        PreviousView = before;
    } else if (dx < 0) {
        // Before any zoom there is no previous view to go back to.
        if (PreviousView == TViewWindow{}) return;
        // SetView must come before the assignment, or it would be given the current view. The two
        // views change places, so repeating the gesture switches back and forth between them.
        SetView(PreviousView);
        PreviousView = before;
    }
}

void TMouseProtocol::SetView(const TViewWindow& view) {
    SC.View().SetViewWindow(view.X1, view.Y1, view.X2, view.Y2);
    FinishView();
}

// A new view: the drawing is redrawn and the band painted on it again.
void TMouseProtocol::FinishView() {
    Engine.Host.RedrawAll();
    Bands.Draw();
}

// --- Snap dispatch -----------------------------------------------------------------------------

bool TMouseProtocol::GetSnapPoint(int shift, int x, int y, float& outX, float& outY) {
    return Snap(shift, x, y, outX, outY, TOnLine::Point, 0, 0);
}

bool TMouseProtocol::GetSnapPointConstrained(int shift, int x, int y, float& outX, float& outY) {
    // The reference point is a dummy here; only the From search reads it.
    return Snap(shift, x, y, outX, outY, TOnLine::Record, 0, 0);
}

bool TMouseProtocol::GetSnapPointFrom(int shift, int x, int y, float& outX, float& outY, float refX,
                                      float refY) {
    return Snap(shift, x, y, outX, outY, TOnLine::From, refX, refY);
}

// The snap kind and the modifier keys are tested together, in the order midpoint, circle division,
// on line, then plain search. An earlier test wins whichever of the two met it: with the on-line
// kind chosen, holding Alt still gives a midpoint.
bool TMouseProtocol::Snap(int shift, int x, int y, float& outX, float& outY, TOnLine onLine,
                          float refX, float refY) {
    TToolState& tools = ToolState();
    const int kind = tools.SnapKind;
    bool found = false;
    {
        // The inner block ends the guard's life before the snap kind is reset and the host is
        // told.
        TCursorGuard cursor(Host);
        if (kind == skMidPoint || (shift & ssAlt)) {
            found = SnapMidPoint(x, y, outX, outY);
        } else if (kind == skCircleDivision || (shift & ssCtrl)) {
            found = SC.FindCircleDivisionPoint(x, y, outX, outY, tools.DivisionAngle);
            if (!found) Host.ShowStatus(0, NoPointText());
        } else if (kind == skOnLine || (shift & ssShift)) {
            found = SnapOnLine(x, y, outX, outY, onLine, refX, refY);
        } else {
            found = SC.FindSearchPoint(x, y, outX, outY);
            if (!found) Host.ShowStatus(0, QStringLiteral("検索点なし！！"));
        }
    }
    // A chosen kind serves one snap only and falls back to intersection whether or not a point was
    // found.
    tools.SetSnapKind(skIntersection);
    Host.SnapKindChanged();
    return found;
}

bool TMouseProtocol::SnapOnLine(int x, int y, float& outX, float& outY, TOnLine onLine, float refX,
                                float refY) {
    bool found = false;
    switch (onLine) {
    case TOnLine::Point:
        found = SC.FindPointOnLine(x, y, outX, outY);
        break;
    case TOnLine::From:
        found = SC.FindPointOnLineFrom(x, y, refX, refY, outX, outY);
        break;
    // This search writes no outX or outY: the line or arc found goes into Constraint, and true
    // means only that Constraint is filled.
    case TOnLine::Record: {
        int kind = TSnapConstraint::None;
        found = SC.FindLineOrArcAt(x, y, kind, Constraint.OnLine, Constraint.OnArc);
        // A miss clears the kind, so that a line or arc from an earlier snap does not go on
        // constraining.
        Constraint.Kind = found ? kind : int(TSnapConstraint::None);
        break;
    }
    }
    if (!found) Host.ShowStatus(0, NoPointText());
    return found;
}

// A midpoint or centre under the cursor when no search point lies there; else the search point
// becomes one of two whose midpoint the second right click gives.
bool TMouseProtocol::SnapMidPoint(int x, int y, float& outX, float& outY) {
    if (MidSnapPending != 0 && MidSnapPending != 1) {
        MidSnapPending = 0;
        return true;
    }
    float mx = 0, my = 0;
    // This must succeed on both clicks of a pair. When it fails, MidSnapPending keeps its value,
    // so a first point already taken stays stored.
    if (!SC.FindMidPoint(x, y, mx, my)) {
        Host.ShowStatus(0, NoPointText());
        return false;
    }
    float sx = 0, sy = 0;
    if (!SC.FindSearchPointByPriority(x, y, sx, sy)) {
        outX = mx;
        outY = my;
        return true;
    }
    Host.ShowStatus(0, QStringLiteral("SeachPointCount=%1").arg(MidSnapPending));
    if (MidSnapPending == 0) {
        MidSnapFirstX = sx;
        MidSnapFirstY = sy;
        MidSnapPending = 1;
        Engine.ShowPrompt(QStringLiteral("[ 第２点 ]を指定してください。<R>検索点"));
        // The first point is stored but there is no result yet, so the caller is told that nothing
        // was found.
        return false;
    }
    MidSnapSecondX = sx;
    MidSnapSecondY = sy;
    MidSnapPending = 0;
    // Halfway from the first point to the second: (2, 4) and (6, 10) give (4, 7).
    outX = MidSnapFirstX + (MidSnapSecondX - MidSnapFirstX) * 0.5f;
    outY = MidSnapFirstY + (MidSnapSecondY - MidSnapFirstY) * 0.5f;
    return true;
}
