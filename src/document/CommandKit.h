// The command kit: what a command object works with at a click or a step. It carries the window's
// engine, its canvas, the tool state handed in (the engine passes the installed one; tests their
// own) and the command's commit journal, and gives the pieces every command needs once: the world
// point and the picked point of a click, the direction lock, adding shapes with the current
// attributes (drawn, and recorded in the journal), and moving to a step.
#pragma once

#include "document/CommandEngine.h"
#include "document/CommitJournal.h"
#include "document/DirectionLock.h"

#include <span>
#include <string>
#include <string_view>

struct TToolState;

class TCommandKit {
  public:
    TCommandKit(TCommandEngine& doc, TToolState& tools, TCommitJournal* journal = nullptr);

    TCommandEngine& Doc;
    TScaleCanvas& SC;
    TToolState& Tools;

    // --- Steps ----------------------------------------------------------------------------------
    int Step() const { return Doc.CommandStep; }
    // Moves to the step and shows its prompt; with `back` also sets the back-step flag.
    void GoTo(int step);
    void GoTo(int step, bool back);
    // Paints the step's rubber band in NOT-XOR (a second call erases it).
    void Band() { Doc.Host.DrawRubberBand(); }
    // Enabled of the frame's Quit action (ProcessQuitAction).
    void EnableQuit(bool enabled);
    // The next vertex of a chain of points (the dimension's, the measures'): PointCount one more,
    // the band's start (GX1, GY1) moved to p, the band drawn from there, and the step again.
    void ChainFrom(TFloatPoint p, int step);

    // --- Points of a click --------------------------------------------------------------------
    TFloatPoint World(const TClick& click) const;
    // Left: the world point; right: the snapped point. False when the snap found nothing.
    bool Point(const TClick& click, TFloatPoint& p);
    // As Point, but the right button's on-line kind records the constraint instead (p is then the
    // click's world point).
    bool PointConstrained(const TClick& click, TFloatPoint& p);
    // As Point, but the right button's on-line kind takes the foot seen from `base`.
    bool PointFrom(const TClick& click, TFloatPoint base, TFloatPoint& p);
    bool HasConstraint() const;
    void ClearConstraint();
    void ApplyConstraint(float& x, float& y) const;
    void CancelMidSnap();
    // The rubber band's anchors (BandPoint1, BandPoint2, BandCursor) on a pixel.
    void AnchorBand(TPoint pixel);
    // The first point of a segment: free, snapped or (right button, on-line kind) a recorded
    // constraint; the band anchored on it and (GX1, GY1) = (GX2, GY2) = q. False when the snap
    // found nothing.
    bool TakeStartPoint(const TClick& click, TFloatPoint& q);
    // Step 1 with its prompt and back-step, waiting for the segment's end from q; a fixed length
    // shows its preview at once (the mouse's first move erases it).
    void WaitForEnd(TFloatPoint q);

    // --- Direction locks ------------------------------------------------------------------------
    TDirectionLock LineLock(bool projection) const;
    TDirectionLock AngleLock() const;

    // --- Shapes with the current colour, line type and layer: drawn, and recorded ---------------
    // Opens a new commit of the journal; the adds that follow belong to it.
    void BeginCommit();
    // Each gives true when the shape was added.
    bool AddLine(float x1, float y1, float x2, float y2);
    // Two lines at (x1, y1) pointing away from (x2, y2), of the dimension settings' arrow.
    bool AddArrowHead(float x1, float y1, float x2, float y2);
    bool AddArc(float x, float y, float r, float start, float end, float flatness, float tilt);
    // The four sides of the rectangle with corners (x1, y1) and (x2, y2), sides at the angle.
    bool AddBox(float x1, float y1, float x2, float y2, float angle);
    // The four sides of a width x height rectangle whose anchor point (0..8) lies on (x, y),
    // turned about it by the angle.
    bool AddFrame(int anchor, float x, float y, float width, float height, float angle);
    bool AddPoint(float x, float y);
    // A text of the current text kind whose base point (corner 1 of its box) is (x, y), in the
    // kind's font, with the tool state's style and direction.
    bool AddText(const std::string& body, float x, float y, float angle);
    // The same, plain and horizontal, in the given font (the dimension's values).
    bool AddPlainText(const std::string& body, const std::string& font, float x, float y,
                      float angle);
    // A polygon with the current brush.
    bool AddPolygon(std::span<const PolyPoint> vertices, int count);
    // A selected line (the outline a polygon command shows while its vertices are collected).
    bool AddSelectedLine(float x1, float y1, float x2, float y2);
    // Polygons with the current brush: the rectangle of two corners with sides at the angle (its
    // texture angle that angle), a width x height rectangle by anchor and the arc outline of
    // AddArcPolygon with `segments` per turn (not cached).
    bool AddBoxPolygon(float x1, float y1, float x2, float y2, float angle);
    bool AddFramePolygon(int anchor, float x, float y, float width, float height, float angle);
    bool AddArcPolygon(float x, float y, float r, float start, float end, float flatness,
                       float tilt, int segments);
    // Takes the journal's newest commit back; false when there was none.
    bool TakeBack();
    // The length of every shape list; RecordSince puts what the lists gained since into the open
    // commit (the pastes of the range commands add to several lists at once).
    struct TShapeCounts {
        int Lines = 0, Arcs = 0, Points = 0, Texts = 0, Polygons = 0, Images = 0;
    };
    TShapeCounts Counts() const;
    void RecordSince(const TShapeCounts& before);

    // The square mark of a picked point (colour 15).
    void Mark(float x, float y);

  private:
    struct TTextStyleBits {
        int Bold = 0, Italic = 0, Underline = 0, StrikeOut = 0, Vertical = 0;
    };
    bool AddKindText(const std::string& body, const std::string& font, TTextStyleBits style,
                     float x, float y, float angle);
    // Records into the journal what a list gained by an add; true when the add succeeded.
    bool Recorded(int result, int before, void (TCommitJournal::*record)(const TScaleCanvas&, int));
    TCommitJournal* journal_;
};
