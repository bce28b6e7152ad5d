// Marks of the line types gathered for the drawing target: a run of segments (the chords of an
// arc, the marks of a dotted line) reaches the target's LineSegments in batches, so that the
// target sets up its pen once for many short marks.
#pragma once

#include "platform/DrawCanvas.h"

#include <array>
#include <cstddef>

class TScaleCanvas;

// MoveTo and LineTo as a drawing target takes them, gathered; Finish draws what is left and
// leaves the target's position where the calls one by one would have left it. Nothing else may
// draw on the target while a batch holds marks. A batch is bounded, so a long run never piles
// up; its buffer is one of a few kept per thread, so that a batch costs no allocation.
class TMarkBatch {
  public:
    explicit TMarkBatch(TDrawCanvas& canvas);
    ~TMarkBatch();
    TMarkBatch(const TMarkBatch&) = delete;
    TMarkBatch& operator=(const TMarkBatch&) = delete;

    TDrawCanvas& Canvas() { return canvas_; }
    void MoveTo(int x, int y) {
        at_ = {x, y};
        moved_ = true;
    }
    void LineTo(int x, int y) {
        if (count_ == capacity_) {
            Flush();
            if (capacity_ == 0) return DrawAtOnce(x, y);
        }
        ends_[count_++] = at_;
        ends_[count_++] = at_ = {x, y};
        moved_ = true;
    }
    void Flush();
    void Finish();

  private:
    void DrawAtOnce(int x, int y);

    TDrawCanvas& canvas_;
    TPoint* ends_;
    size_t capacity_; // even; 0 when every mark is drawn at once
    size_t count_ = 0;
    TPoint at_;
    bool moved_ = false;
};

// The marks and gaps of the canvas's line type in pixels for the target's pen, worked out once
// for a run of segments drawn with one line type and pen.
struct TLinePattern {
    bool Hidden = false;
    int Count = 0; // elements, marks and gaps alternating from a mark; 0: a plain line
    std::array<double, 6> Elements{};
    double Period = 0;
    bool Plain = false; // no gap and no short mark, or no period: drawn as a plain line
};
TLinePattern LinePatternOf(const TScaleCanvas& sc, const TDrawCanvas& canvas);

// What TScaleCanvas::DrawStyledSegment draws for the segment in the line type of the pattern,
// added to the batch; the pattern's phase (Offset) runs on as there.
void AddStyledSegment(TScaleCanvas& sc, TMarkBatch& marks, const TLinePattern& pattern, int x1,
                      int y1, int x2, int y2);
