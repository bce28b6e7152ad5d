// The rubber bands of the command modes: the painter of each band kind, and the bands of the
// interrupting tools.
#include "document/RubberBands.h"

#include "document/ChildWin.h"
#include "document/Command.h"
#include "document/CommandEngine.h"
#include "document/DirectionLock.h"
#include "document/Displacement.h"
#include "document/Mode.h"
#include "document/PolygonVertex.h"
#include "document/SnapConstraint.h"
#include "document/ToolState.h"
#include "engine/GeometryValues.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/Trims.h"
#include "engine/ViewState.h"

#include <array>
#include <cmath>

namespace {

// Pen colours as 0x00BBGGRR.
constexpr TColor kBandRed = 0x0000FF;
constexpr TColor kBandTeal = 0x808000;
constexpr TColor kBandBlack = 0x000000;
constexpr int kExplicitColor = 999;
constexpr int kGhostColor = 15;
constexpr int kOwnLineType = 0;
constexpr float kNoStep = 1e-6f;

// What every painter reads: the canvas, the command state, the tool state, the cursor in world
// millimetres and the first picked point.
struct TBand {
    TScaleCanvas& SC;
    TCommandEngine& Engine;
    const TSnapConstraint& Constraint;
    const TBandInputs& Inputs;
    const TToolState& Tools;
    int PenMode;
    float CX, CY; // the cursor
    float AX, AY; // the first picked point
    float Scale;  // paper lengths of the tool state are divided by it

    // The base of angle-constrained input: BaseAngle while its action is ticked.
    float Base() const { return Tools.SetAngleButton.Checked ? Tools.BaseAngle : 0; }
    float FixedLength() const { return Tools.FixedLength / Scale; }
    float CursorDistance() const { return Distance(AX, AY, CX, CY); }
    float CursorAngle() const { return SegmentAngle(AX, AY, CX, CY); }
    void PenColor(TColor rgb) { SC.SetPenColor(kExplicitColor, rgb); }
};

// --- Shared pieces ----------------------------------------------------------------------------

// A segment from (x, y) at the angle, drawn with the turtle.
void DrawHeading(TScaleCanvas& sc, float x, float y, float angle, float length) {
    sc.View().MoveTo(x, y);
    sc.View().Angle = 0;
    sc.View().Turn(angle);
    sc.Forward(length);
}

// A recorded constraint moves the first point to the projection of the cursor on it.
void ApplyConstraintToStart(TBand& b) {
    if (b.Constraint.Kind == TSnapConstraint::None) return;
    b.AX = b.CX;
    b.AY = b.CY;
    b.Constraint.Apply(b.AX, b.AY);
}

bool HasConstraint(const TBand& b) {
    return b.Constraint.Kind != TSnapConstraint::None;
}

// Direction and length of a line band: snapped to the step when snapping, the fixed length when
// the length button is down; without Turtle the plain segment A-C.
struct TDirection {
    bool Turtle = false;
    float Angle = 0, Length = 0;
};

// The line commands' own lock, so that the band shows the direction the line then takes.
TDirection LineDirection(const TBand& b) {
    const TDirectionLock lock = LineDirectionLock(b.Tools, b.FixedLength(), false);
    const float length = lock.FixedLength ? lock.Length : b.CursorDistance();
    if (lock.Locked) return {true, LockedAngle(lock, b.CursorAngle()), length};
    return {lock.FixedLength, b.CursorAngle(), length};
}

void DrawDirection(TBand& b, const TDirection& d) {
    if (d.Turtle)
        DrawHeading(b.SC, b.AX, b.AY, d.Angle, d.Length);
    else
        b.SC.DrawLine(b.AX, b.AY, b.CX, b.CY);
}

void RectangleToCursor(TBand& b) {
    b.SC.DrawRotatedRect(b.AX, b.AY, b.CX, b.CY, 0);
}

// The work buffer moved from the base point by the placement rule of the range commands (the
// fixed distance as a left click takes it); stretched previews move only the caught ends of lines.
void BufferGhost(TBand& b, bool stretched) {
    const float bx = b.Inputs.BasePointX, by = b.Inputs.BasePointY;
    const TPlacementValues p = PlacementOf(b.Tools, b.SC, {bx, by}, {b.CX, b.CY}, true);
    if (stretched)
        b.SC.PreviewBufferStretched(b.PenMode, kOwnLineType, kGhostColor, bx, by, p.SX, p.SY,
                                    p.Angle, p.DX, p.DY);
    else
        b.SC.PreviewBufferMoved(b.PenMode, kOwnLineType, kGhostColor, bx, by, p.SX, p.SY, p.Angle,
                                p.DX, p.DY);
    b.Engine.GhostDX = p.DX;
    b.Engine.GhostDY = p.DY;
}

// The work buffer placed at the cursor, moved from the first point, scaled by (sx, sy).
void PlacementGhost(TBand& b, float sx, float sy) {
    const float dx = b.CX - b.AX, dy = b.CY - b.AY;
    const float angle = b.Tools.SetRotateButton.Down ? b.Tools.RotateAngle : 0;
    b.SC.PreviewBufferMoved(b.PenMode, kOwnLineType, kGhostColor, b.AX, b.AY, sx, sy, angle, dx,
                            dy);
    b.Engine.GhostDX = dx;
    b.Engine.GhostDY = dy;
}

// The ellipse of the circle commands: centre, radius, flatness, start, end and tilt.
struct TEllipse {
    float X = 0, Y = 0, R = 0, Flatness = 1, Start = 0, End = 360, Tilt = 0;
};

TEllipse CircleOf(TBand& b) {
    const TToolState& t = b.Tools;
    TEllipse e;
    if (t.SetAngleButton.Down) {
        e.Start = t.StartAngle;
        e.End = t.EndAngle;
    }
    if (t.SetRotateButton.Down) e.Tilt = t.RotateAngle;
    if (t.SetScaleButton.Down) e.Flatness = t.ScaleX;
    if (t.SetLengthButton.Down) {
        e.X = b.CX, e.Y = b.CY, e.R = t.FixedWidth / b.Scale;
    } else {
        e.X = b.AX, e.Y = b.AY, e.R = b.CursorDistance();
    }
    b.Engine.GhostDX = e.R;
    return e;
}

// --- The painters -------------------------------------------------------------------------------

void LineBand(TBand& b) {
    ApplyConstraintToStart(b);
    DrawDirection(b, LineDirection(b));
}

// The edge to the vertex the polygon command would place at the cursor.
void PolygonVertexBand(TBand& b) {
    const TFloatPoint v = NextPolygonVertex(b.Tools, b.SC, {b.AX, b.AY}, {b.CX, b.CY});
    b.SC.DrawLine(b.AX, b.AY, v.X, v.Y);
}

void CentreLineBand(TBand& b) {
    ApplyConstraintToStart(b);
    TDirection d = LineDirection(b);
    d.Turtle = true;
    DrawHeading(b.SC, b.AX, b.AY, d.Angle, d.Length);
    DrawHeading(b.SC, b.AX, b.AY, d.Angle + 180, d.Length);
    if (!HasConstraint(b)) b.SC.DrawSquareMark(b.AX, b.AY);
}

void CopyBand(TBand& b) {
    if (b.Engine.CommandStep < 3)
        RectangleToCursor(b);
    else
        BufferGhost(b, false);
}

void ParameterBand(TBand& b) {
    if (b.Engine.CommandStep < 3) {
        b.PenColor(kBandTeal);
        RectangleToCursor(b);
    } else {
        BufferGhost(b, true);
    }
}

void BoxBand(TBand& b) {
    const TToolState& t = b.Tools;
    const float angle = t.SetAngleButton.Down ? b.Base() : 0;
    if (t.SetLengthButton.Down) {
        b.SC.DrawAnchoredBox(t.BasePos, b.CX, b.CY, t.FixedWidth / b.Scale, t.FixedHeight / b.Scale,
                             angle);
        return;
    }
    b.SC.DrawSquareMark(b.AX, b.AY);
    b.SC.DrawRotatedRect(b.AX, b.AY, b.CX, b.CY, angle);
}

void CircleBand(TBand& b) {
    if (!b.Tools.SetLengthButton.Down) b.SC.DrawSquareMark(b.AX, b.AY);
    const TEllipse e = CircleOf(b);
    b.SC.DrawArc(e.X, e.Y, e.R, e.Flatness, e.Start, e.End, e.Tilt);
}

void DiameterCircleBand(TBand& b) {
    b.SC.DrawSquareMark(b.AX, b.AY);
    const float d = b.CursorDistance();
    b.SC.DrawArc((b.AX + b.CX) / 2, (b.AY + b.CY) / 2, d / 2, 1, 0, 360, 0);
    b.Engine.GhostDX = d;
}

// Through the first point, the cursor and the second point, counter-clockwise.
void ThreePointArcBand(TBand& b) {
    b.SC.DrawSquareMark(b.AX, b.AY);
    if (b.Engine.CommandStep < 2) return;
    const float px = b.Engine.GX2, py = b.Engine.GY2;
    b.SC.DrawSquareMark(px, py);
    const TALine chord = MakeLine(b.AX, b.AY, px, py);
    TAArc arc;
    const bool made = PointSide(chord, b.CX, b.CY) >= 0
                          ? ArcThroughThreePoints(arc, px, py, b.CX, b.CY, b.AX, b.AY)
                          : ArcThroughThreePoints(arc, b.AX, b.AY, b.CX, b.CY, px, py);
    if (made) b.SC.DrawArc(arc.X, arc.Y, arc.R, 1, arc.SA, arc.EA, 0);
}

void ScaledPlacementBand(TBand& b) {
    const TToolState& t = b.Tools;
    const float sx = t.SetScaleButton.Down ? t.ScaleX : 1;
    const float sy = t.SetScaleButton.Down ? t.ScaleY : 1;
    PlacementGhost(b, sx / b.Scale, sy / b.Scale);
}

void PlacementBand(TBand& b) {
    const TToolState& t = b.Tools;
    PlacementGhost(b, t.SetScaleButton.Down ? t.ScaleX : 1, t.SetScaleButton.Down ? t.ScaleY : 1);
}

void RegularPolygonBand(TBand& b) {
    b.SC.DrawSquareMark(b.AX, b.AY);
    const int sides = b.Tools.SetAngleButton.Down ? b.Tools.PolygonSides : 3;
    const TEllipse e = CircleOf(b);
    b.SC.DrawArcPolygon(sides, e.X, e.Y, e.R, e.Flatness, 0, 360, e.Tilt);
}

void RangeBand(TBand& b) {
    TDrawCanvas& canvas = b.SC.ControlCanvas();
    const TBrushStyle brush = canvas.Brush.Style;
    b.PenColor(kBandBlack);
    canvas.Brush.Style = bsClear;
    b.SC.DrawRect(b.Engine.RangeBox.X1, b.Engine.RangeBox.Y1, b.CX, b.CY);
    canvas.Brush.Style = brush;
}

void MeasureBand(TBand& b) {
    b.SC.SetPenColor(kGhostColor, 0);
    b.SC.DrawSquareMark(b.Inputs.MeasureX1, b.Inputs.MeasureY1);
}

void TealRectangleBand(TBand& b) {
    b.PenColor(kBandTeal);
    RectangleToCursor(b);
}

// The double line's centre line under the command's own lock.
void DoubleLineBand(TBand& b) {
    ApplyConstraintToStart(b);
    float ex = b.CX, ey = b.CY;
    LockedEnd(DoubleLineDirectionLock(b.Tools, b.FixedLength()), b.AX, b.AY, b.CX, b.CY, ex, ey);
    b.SC.DrawLine(b.AX, b.AY, ex, ey);
    if (!HasConstraint(b)) b.SC.DrawSquareMark(b.AX, b.AY);
}

// The rounded polylines: at step 1 the first piece under the corner lock; at step 2 the corner
// the click would make (the pending piece trimmed at its tangent point, the arc, the new piece to
// the cursor), or the two plain pieces where no corner fits. Back R moves the new piece's start
// as its click does.
void RoundCornerBand(TBand& b) {
    const TCommandEngine& e = b.Engine;
    const bool startMoves = e.CommandMode == cmAddMenPolyLine2;
    if (e.CommandStep < 2) ApplyConstraintToStart(b);
    if (startMoves || !HasConstraint(b)) b.SC.DrawSquareMark(b.AX, b.AY);
    float ex = b.CX, ey = b.CY;
    LockedEnd(CornerDirectionLock(b.Tools), b.AX, b.AY, b.CX, b.CY, ex, ey);
    if (e.CommandStep < 2 || e.PointCount < 2) {
        b.SC.DrawLine(b.AX, b.AY, ex, ey);
        return;
    }
    float sx = b.AX, sy = b.AY;
    if (startMoves) {
        sx += b.CX - ex, sy += b.CY - ey;
        ex = b.CX, ey = b.CY;
    }
    const TALine in = MakeLine(b.Inputs.PieceStartX, b.Inputs.PieceStartY, b.AX, b.AY);
    const TALine out = MakeLine(sx, sy, ex, ey);
    const TFloatPoint pick = e.Points[size_t(e.PointCount - 2)];
    TALine trimmed, next;
    TAArc arc;
    if (!FilletLines(in, out, trimmed, next, arc, pick.X, pick.Y, ex, ey, e.ChamferA)) {
        b.SC.DrawLine(in.X1, in.Y1, in.X2, in.Y2);
        b.SC.DrawLine(sx, sy, ex, ey);
        return;
    }
    b.SC.DrawLine(in.X1, in.Y1, trimmed.X1, trimmed.Y1);
    b.SC.DrawArc(arc.X, arc.Y, arc.R, 1, arc.SA, arc.EA, 0);
    b.SC.DrawLine(next.X1, next.Y1, next.X2, next.Y2);
}

// The offset at the fixed distance on the cursor's side of the picked base; without the fixed
// distance the offset goes through the click, and no band is shown.
void OffsetBand(TBand& b) {
    if (!b.Tools.SetLengthButton.Down) return;
    const TUndoCopy& u = b.Engine.Undo;
    const float d = b.Tools.OffsetDistance / b.Scale;
    if (u.LastChangeKind == ckLine) {
        TALine out;
        if (OffsetLine(u.SavedLines[1], out, b.CX, b.CY, d))
            b.SC.DrawLine(out.X1, out.Y1, out.X2, out.Y2);
    } else if (u.LastChangeKind == ckArc) {
        TAArc out = u.SavedArcs[1];
        if (OffsetArc(u.SavedArcs[1], out, b.CX, b.CY, d))
            b.SC.DrawArc(out.X, out.Y, out.R, out.Flatness, out.SA, out.EA, out.TA);
    }
}

// --- The painters ------------------------------------------------------------------------------

using TPainter = void (*)(TBand&);

// The picked text's frame at the cursor, placed by the base position and turned as the move
// will place it.
void TextFrameBand(TBand& b) {
    if (b.Engine.CommandStep != 1) return;
    // The picked text only while it is still in the drawing.
    const TAText* t = b.Engine.Undo.PickedText.In(b.SC.Texts);
    if (!t) return;
    const float angle = b.Tools.SetAngleButton.Down ? b.Base() : static_cast<float>(t->Angle);
    const float w = b.SC.MeasureTextWidth(t->TEXT, t->WIDTH, t->HEIGHT, t->DISTANCE, angle);
    b.SC.DrawAnchoredBox(b.Tools.BasePos, b.CX, b.CY, w, t->HEIGHT, angle);
}

// The next dimension: from its start to the cursor's foot on the dimension line.
void DimensionBand(TBand& b) {
    float fx = 0, fy = 0;
    PerpendicularFoot(b.Engine.SavedLines[1], fx, fy, b.CX, b.CY);
    b.SC.DrawLine(b.AX, b.AY, fx, fy);
}

// The lifted print frame in red with its origin at the cursor.
void PrintFrameBand(TBand& b) {
    if (!b.Engine.Window) return;
    const TPrintFrame& frame = b.Engine.Window->PrintFrame;
    PaintPrintFrame(b.SC, frame, frame.PositionFor({b.CX, b.CY}), kBandRed, b.PenMode);
}

// The painter of each band kind, in the order of TBandKind.
constexpr TPainter kPainters[] = {
    nullptr,
    LineBand,
    PolygonVertexBand,
    CopyBand,
    ParameterBand,
    CentreLineBand,
    BoxBand,
    CircleBand,
    DiameterCircleBand,
    ThreePointArcBand,
    ScaledPlacementBand,
    PlacementBand,
    RegularPolygonBand,
    RangeBand,
    MeasureBand,
    TealRectangleBand,
    RectangleToCursor,
    DoubleLineBand,
    RoundCornerBand,
    TextFrameBand,
    PrintFrameBand,
    DimensionBand,
    OffsetBand,
};
static_assert(std::size(kPainters) == size_t(TBandKind::Offset) + 1);

// The bands of the interrupting tools; a command's band is in its row of the command list.
struct TToolBand {
    int Mode;
    TBandKind Band;
};
constexpr TToolBand kToolBands[] = {
    {cmShowZoom, TBandKind::Range},      {cmGetLength2, TBandKind::Measure},
    {cmGetAngle2, TBandKind::Measure},   {cmGetAngle3, TBandKind::Measure},
    {cmProcessAreaAdd, TBandKind::Copy}, {cmProcessAreaSub, TBandKind::Copy},
};

TBandKind BandOf(int mode) {
    for (const TToolBand& tool : kToolBands)
        if (tool.Mode == mode) return tool.Band;
    const TCommandRow* row = ModeHandlers().Row(mode);
    return row ? row->Band : TBandKind::None;
}

TPainter PainterOf(int mode) {
    return kPainters[size_t(BandOf(mode))];
}

} // namespace

bool TRubberBands::HasBand(int mode) {
    return PainterOf(mode) != nullptr;
}

void TRubberBands::Paint(int penMode, TPoint cursor) {
    const TPainter paint = PainterOf(engine_.CommandMode);
    if (!paint) return;
    TScaleCanvas& sc = engine_.SC;
    sc.SetPenMode(penMode);
    sc.SetPenStyle(0);
    sc.SetPenColor(kExplicitColor, kBandRed);
    sc.ControlCanvas().Pen.Width = 1;
    float cx = float(cursor.X), cy = float(cursor.Y);
    sc.View().ScreenToWorld(cx, cy);
    const float scale =
        std::fabs(sc.Layers().CurrentScale) < kNoStep ? 1.0f : sc.Layers().CurrentScale;
    TBand band{sc, engine_, constraint_, Inputs,      ToolState(), penMode,
               cx, cy,      engine_.GX1, engine_.GY1, scale};
    paint(band);
    sc.Invalidate();
}

void TRubberBands::Draw() {
    if (TMode(engine_.CommandMode, engine_.CommandStep).RubberBand)
        Paint(pmNotXor, engine_.BandCursor);
}

void TRubberBands::Reset(int x, int y) {
    if (!TMode(engine_.CommandMode, engine_.CommandStep).RubberBand) return;
    engine_.BandCursor = {x, y};
    Paint(pmNotXor, engine_.BandCursor);
}
