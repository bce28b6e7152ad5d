// Region tracing: the closed boundary around an inside point in a set of line segments, found by
// walking the walls with the right hand. The trace starts on the nearest segment straight below
// the point, runs along it to the next crossing and at every vertex takes the continuation that
// turns most to the right, until it is back where it started. Segments are plain copies: crossings
// are found as the trace goes, and a segment that only touches the one the trace is on is pushed
// through it slightly, so that every junction becomes a crossing. The drawing is never changed.
//
// Directions are compared by TurnAngle, whose pseudo-angles truncate a segment's extent to whole
// millimetres; the trace therefore resolves directions only to whole millimetres of extent.
//
// The candidates of each step come from a uniform grid over the segments, read back in the order
// the segments were added, so the trace meets exactly the segments, in exactly the order, that a
// scan of the whole list would; a step costs the segments near it, not all of them.
#pragma once

#include "engine/FloatRect.h"
#include "engine/Polygon.h"
#include "engine/ShapeRecords.h"

#include <memory>
#include <string>
#include <vector>

class TScaleCanvas;

class TPolygonGenerator {
  public:
    explicit TPolygonGenerator(TScaleCanvas& canvas);
    virtual ~TPolygonGenerator();
    TPolygonGenerator(const TPolygonGenerator&) = delete;
    TPolygonGenerator& operator=(const TPolygonGenerator&) = delete;

    // 0 added; 1 refused, for a segment shorter than minLength.
    int AddSegment(float x1, float y1, float x2, float y2);
    void ClearSegments();
    // Sets the trace up on the segment below (px, py); false, with the range-error message, when
    // no segment lies below the point.
    bool FindFirstSegment(float px, float py);
    // Advances the trace by one vertex (or along a dangling segment to its free end and back).
    bool TraceStep();
    // The whole trace in at most maxSteps - 2 steps; true when the boundary closed.
    bool TraceBoundary(int maxSteps, float px, float py);
    // The traced outline, owned by the generator.
    TAPolygon& GetPolygon() { return *polygon; }

    // Diagnosis only: the trace's steps written to "pgBebug.txt" in the program folder. Nothing of
    // the result depends on it; a log that cannot be written is left out.
    bool WriteLog = false;
    // Off: every step scans the whole list (the reference the grid must agree with).
    bool UseGrid = true;

  private:
    struct TGrid;
    // The segments that may meet a segment from (x1, y1) to (x2, y2), by index in list order.
    const std::vector<int>& Near(float x1, float y1, float x2, float y2);
    void BuildGrid();
    // The junction repair of s against the current segment (see TraceStep).
    void PushThrough(TALine& s);
    void Log(const char* format, double a, double b = 0);
    void Log(const char* format, float a, float b) {
        Log(format, static_cast<double>(a), static_cast<double>(b));
    }

    std::vector<TALine> segments;
    std::unique_ptr<TAPolygon> polygon;
    int firstSegment = -1;
    int currentSegment = -1;
    TFloatPoint startPoint, currentPoint, nextPoint;
    float minY = 3.4028235e38f;
    float minLength = 0.0001f;
    TScaleCanvas& canvas;

    std::unique_ptr<TGrid> grid_;
    std::vector<int> near_;      // the last answer of Near
    std::vector<unsigned> seen_; // per segment, the query that last took it
    unsigned query_ = 0;
    std::vector<int> moved_; // segments whose end a repair moved: near every query
    std::string log_;
    bool logging_ = false;
};
