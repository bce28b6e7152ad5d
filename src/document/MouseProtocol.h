// TMouseProtocol: the press/move/release state machine of a document window's canvas. A press
// and its release are a click at the press point, handed to the running mode; a drag in between
// may arm a view gesture instead (left: pan; right: zoom box, whole paper, previous view), which
// is never a click; moving without a button drags the rubber band. It also holds the snap
// dispatch that every command uses for right-button points: the kind comes from the frame's
// one-shot snap kind or from the modifier keys, and is put back to the general kind after every
// snap. A plain object on the window's command engine; it reaches the widget through
// TPointerHost (status, cursor shape, hint, mouse grab), which the window implements and tests
// fake.
#pragma once

#include "document/DocumentCommands.h"
#include "document/RubberBands.h"
#include "document/SnapConstraint.h"
#include "platform/DrawCanvas.h"

#include <QString>

class TCommandEngine;
class TScaleCanvas;

// Cursor shapes, by the numbers the system uses for them.
enum TCursorShape : int { crDefault = 0, crArrow = -2, crHourGlass = -11, crHandPoint = -21 };

// What the protocol needs of the window it runs in.
class TPointerHost {
  public:
    virtual ~TPointerHost() = default;
    // A status panel of the frame (0 the messages, 2 the zoom factor).
    virtual void ShowStatus(int panel, const QString& text) = 0;
    virtual void SetCursorShape(int shape) = 0;
    // The canvas's hint naming the armed gesture; an empty text hides it.
    virtual void ShowHint(const QString& text) = 0;
    // While a button is down the canvas keeps the mouse, so that a drag that leaves it still
    // ends here (the release always arrives).
    virtual void GrabMouse(bool grab) = 0;
    // The tool state's snap kind changed outside a frame action: the frame shows it again.
    virtual void SnapKindChanged() = 0;
};

// The hourglass while a long piece of work runs (a snap search, a picture made), the arrow again
// when it ends, also when it throws.
class TCursorGuard {
  public:
    explicit TCursorGuard(TPointerHost& host) : host_(host) { host_.SetCursorShape(crHourGlass); }
    ~TCursorGuard() { host_.SetCursorShape(crArrow); }
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

  private:
    TPointerHost& host_;
};

// A world window: Wx1, Wy1, Wx2, Wy2 of the canvas.
struct TViewWindow {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    friend bool operator==(const TViewWindow&, const TViewWindow&) = default;
};
TViewWindow CurrentView(const TScaleCanvas& canvas);

// The window that shows the box (x1, y1)-(x2, y2) about its centre with the shape of the view:
// the box's longer half keeps its length, the other follows the view's aspect.
TViewWindow FitZoomBox(const TViewWindow& view, float x1, float y1, float x2, float y2);

// Gesture thresholds in pixels.
inline constexpr float kPanArmDistance = 125;
inline constexpr float kPreviousViewArmDistance = 50;
inline constexpr float kZoomArmDistance = 75;
inline constexpr int kGestureReleaseDistance = 75;

class TMouseProtocol {
  public:
    TMouseProtocol(TCommandEngine& engine, TPointerHost& host);
    TMouseProtocol(const TMouseProtocol&) = delete;
    TMouseProtocol& operator=(const TMouseProtocol&) = delete;

    TCommandEngine& Engine;
    TScaleCanvas& SC;
    TPointerHost& Host;
    // The rubber band of the running mode (it reads the constraint below).
    TRubberBands Bands;

    // --- Gesture state -------------------------------------------------------------------------
    bool LeftDown = false, RightDown = false;
    TPoint PressPoint;
    float GestureDistance = 0; // of the armed gesture; 0 when none is armed
    TPoint ZoomBoxAnchor, ZoomBoxCorner;
    bool ZoomBoxShown = false;
    TViewWindow PreviousView; // before the last zoom box, whole-paper or previous-view gesture

    // --- Snap state ----------------------------------------------------------------------------
    int MidSnapPending = 0; // 1 while a two-click midpoint snap has its first point
    float MidSnapFirstX = 0, MidSnapFirstY = 0;
    float MidSnapSecondX = 0, MidSnapSecondY = 0;
    TSnapConstraint Constraint;

    // --- The canvas's events -------------------------------------------------------------------
    void MouseDown(const TCanvasMouse& mouse);
    void MouseMove(const TCanvasMouse& mouse);
    void MouseUp(const TCanvasMouse& mouse);
    // Button flags cleared and the zoom-box corners on pixel (0, 0) (a command starts).
    void Reset();

    // --- Snap dispatch for right-button points --------------------------------------------------
    // The kind: the one-shot snap kind of the tool state, or Alt (midpoint), Ctrl (circle
    // division), Shift (on-line); else the general search point. True when a point was found;
    // the snap kind is the general one again afterwards.
    bool GetSnapPoint(int shift, int x, int y, float& outX, float& outY);
    // As GetSnapPoint, but the on-line kind records the line, polygon edge or arc under the
    // cursor as the constraint (outputs unchanged) instead of giving a point.
    bool GetSnapPointConstrained(int shift, int x, int y, float& outX, float& outY);
    // As GetSnapPoint, but the on-line kind takes the point on an arc along the line from the
    // reference point.
    bool GetSnapPointFrom(int shift, int x, int y, float& outX, float& outY, float refX,
                          float refY);
    // The midpoint kind: a midpoint or centre under the cursor, or the midpoint of two search
    // points picked with two right clicks (the first gives false and waits).
    bool SnapMidPoint(int x, int y, float& outX, float& outY);
    // Cancels a pending first point of the midpoint snap (every back-step does).
    void CancelMidSnap() { MidSnapPending = 0; }
    void ApplyConstraint(float& x, float& y) const { Constraint.Apply(x, y); }

  private:
    enum class TOnLine { Point, Record, From };
    bool Snap(int shift, int x, int y, float& outX, float& outY, TOnLine onLine, float refX,
              float refY);
    bool SnapOnLine(int x, int y, float& outX, float& outY, TOnLine onLine, float refX, float refY);
    void DrawZoomBox();
    void EraseZoomBox();
    void RightDrag(int x, int y, float d, int dx, int dy);
    void ReleaseGesture(const TCanvasMouse& mouse);
    void SetView(const TViewWindow& view);
    void FinishView();
    bool handCursor_ = false;
};
