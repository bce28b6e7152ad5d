// The rubber bands of the command modes, as one table of painters by mode.
#include "document/RubberBands.h"

#include "document/CommandEngine.h"
#include "document/DirectionLock.h"
#include "document/Mode.h"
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
constexpr float kDoubleLineStep = 90;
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

// The angle snapped to base + step * k, k the nearest whole number of steps.
float SnapAngle(float angle, float base, float step) {
    const float k = std::floor((angle - base) / step + 0.5f);
    return base + step * k;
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

TDirection SnappedDirection(const TBand& b, float step) {
    const float length = b.Tools.SetLengthButton.Down ? b.FixedLength() : b.CursorDistance();
    return {true, SnapAngle(b.CursorAngle(), b.Base(), step), length};
}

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

// The displacement of a ghost from its base point, with the X/Y locks and the fixed
// displacement of the tool state.
void LockedDisplacement(const TBand& b, float baseX, float baseY, float& dx, float& dy) {
    const TToolState& t = b.Tools;
    dx = b.CX - baseX;
    dy = b.CY - baseY;
    if (t.XButton.Down && t.YButton.Down) {
        if (std::fabs(dx) < std::fabs(dy))
            dx = 0;
        else
            dy = 0;
    } else if (t.XButton.Down) {
        dy = 0;
    } else if (t.YButton.Down) {
        dx = 0;
    }
    if (t.SetDisButton.Down) {
        dx = t.DistanceX / b.Scale;
        dy = t.DistanceY / b.Scale;
    }
}

float GhostRotation(const TBand& b) {
    return b.Tools.SetRotateButton.Down ? b.Tools.RotateAngle : 0;
}

// The work buffer moved from the base point by the locked displacement; stretched previews move
// only the caught ends of lines.
void BufferGhost(TBand& b, bool stretched) {
    const TToolState& t = b.Tools;
    const float bx = b.Inputs.BasePointX, by = b.Inputs.BasePointY;
    float dx = 0, dy = 0;
    LockedDisplacement(b, bx, by, dx, dy);
    const float sx = t.SetScaleButton.Down ? t.ScaleX : 1;
    const float sy = t.SetScaleButton.Down ? t.ScaleY : 1;
    if (stretched)
        b.SC.PreviewBufferStretched(b.PenMode, kOwnLineType, kGhostColor, bx, by, sx, sy,
                                    GhostRotation(b), dx, dy);
    else
        b.SC.PreviewBufferMoved(b.PenMode, kOwnLineType, kGhostColor, bx, by, sx, sy,
                                GhostRotation(b), dx, dy);
    b.Engine.GhostDX = dx;
    b.Engine.GhostDY = dy;
}

// The work buffer placed at the cursor, moved from the first point, scaled by (sx, sy).
void PlacementGhost(TBand& b, float sx, float sy) {
    const float dx = b.CX - b.AX, dy = b.CY - b.AY;
    b.SC.PreviewBufferMoved(b.PenMode, kOwnLineType, kGhostColor, b.AX, b.AY, sx, sy,
                            GhostRotation(b), dx, dy);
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

void DoubleLineBand(TBand& b) {
    ApplyConstraintToStart(b);
    const TToolState& t = b.Tools;
    TDirection d{false, b.CursorAngle(), b.CursorDistance()};
    if (t.SetAngleButton.Down)
        d = SnappedDirection(b, kDoubleLineStep);
    else if (t.SetLengthButton.Down)
        d = {true, b.CursorAngle(), b.FixedLength()};
    DrawDirection(b, d);
    if (!HasConstraint(b)) b.SC.DrawSquareMark(b.AX, b.AY);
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

// --- The table
// ------------------------------------------------------------------------------------

using TPainter = void (*)(TBand&);
inline constexpr int kModesPerRow = 10;

struct TBandRow {
    std::array<int, kModesPerRow> Modes; // unused cells -1
    TPainter Paint;
};

constexpr std::array<int, kModesPerRow> M(std::initializer_list<int> modes) {
    std::array<int, kModesPerRow> cells{};
    cells.fill(-1);
    int i = 0;
    for (int m : modes)
        cells[size_t(i++)] = m;
    return cells;
}

// clang-format off
const TBandRow kBandRows[] = {
    {M({cmAddLine, cmAddPolyLine, cmAddPolygon, cmProcessPolyEdit, cmProcessPolyCut}), LineBand},
    {M({cmProcessCopy, cmProcessMove, cmProcessChange, cmProcessCutCopy, cmFileSaveZukei,
        cmProcessCopy2, cmProcessAreaAdd, cmProcessAreaSub, cmEditCopyText, cmProcessSetName}),
                                                  CopyBand},
    {M({cmProcessParame}),                        ParameterBand},
    {M({cmAddCLine}),                             CentreLineBand},
    {M({cmAddRectangle, cmAddPolygonArc, cmAddPolygonBox}), BoxBand},
    {M({cmAddCircle, cmAddArc, cmAddPolygonCircle}), CircleBand},
    {M({cmAddCircle2}),                           DiameterCircleBand},
    {M({cmAddArc2}),                              ThreePointArcBand},
    {M({cmAddShape, cmEditPaste}),                ScaledPlacementBand},
    {M({cmAddImage, cmAddJwInport}),              PlacementBand},
    {M({cmAddTakaku}),                            RegularPolygonBand},
    {M({cmShowZoom, cmEditCopy}),                 RangeBand},
    {M({cmGetLength2, cmGetAngle2, cmGetAngle3}), MeasureBand},
    {M({cmGetSumText}),                           TealRectangleBand},
    {M({cmProcessP2L, cmProcessKillArea, cmProcessKill, cmProcessHouraku, cmProcessHachi2}), RectangleToCursor},
    {M({cmAddDoubleLine}),                        DoubleLineBand},
    {M({cmAddOffsetLine}),                        OffsetBand},
};
// clang-format on

TPainter PainterOf(int mode) {
    for (const TBandRow& row : kBandRows)
        for (int m : row.Modes)
            if (m == mode) return row.Paint;
    return nullptr;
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
