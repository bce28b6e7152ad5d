// Marks of the line types gathered for the drawing target: a run of segments (the chords of an
// arc, the marks of a dotted line) reaches the target's LineSegments in batches, so that the
// target sets up its pen once for many short marks.
#pragma once

#include "platform/DrawCanvas.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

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
        at_ = Packed(x, y);
        moved_ = true;
    }
    // Dotted lines add a mark every few pixels, which makes this the hottest store of an arc
    // redraw. The members are read once and written once, so that the stores through ends_
    // (which could alias them) cost no reloads.
    void LineTo(int x, int y) {
        size_t count = count_;
        if (count == capacity_) {
            Flush();
            if (capacity_ == 0) return DrawAtOnce(x, y);
            count = 0;
        }
        TPoint* const ends = ends_;
        const TPoint from = at_, to = Packed(x, y);
        ends[count] = from;
        ends[count + 1] = to;
        at_ = to;
        count_ = count + 2;
        moved_ = true;
    }
    void Flush();
    void Finish();

  private:
    // The point built in one register, so that the position is written with one store: the
    // next LineTo reads it whole, and a wide read of two narrow stores just made stalls until
    // they reach the cache.
    static TPoint Packed(int x, int y) {
        if constexpr (std::endian::native == std::endian::little)
            return std::bit_cast<TPoint>(std::uint64_t(std::uint32_t(x)) |
                                         std::uint64_t(std::uint32_t(y)) << 32);
        else
            return {x, y};
    }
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
    bool Advancing = true; // no element is negative (a wide pen can make short marks so)
};
TLinePattern LinePatternOf(const TScaleCanvas& sc, const TDrawCanvas& canvas);

// What TScaleCanvas::DrawStyledSegment draws for the segment in the line type of the pattern,
// added to the batch; the pattern's phase (Offset) runs on as there.
void AddStyledSegment(TScaleCanvas& sc, TMarkBatch& marks, const TLinePattern& pattern, int x1,
                      int y1, int x2, int y2);

// AddStyledSegment split for a run of segments that reach the batch one after the other with
// nothing drawn between them (the chords of an arc inside the window): what the line type alone
// decides is settled once for the run, so that a plain line costs a MoveTo and a LineTo each.
enum class TStyledRunKind { Hidden, Plain, Patterned };
// What every segment of the run would do to the pen and the canvas's Total first, done once;
// the run must then add at least one segment.
TStyledRunKind BeginStyledRun(TScaleCanvas& sc, TMarkBatch& marks, const TLinePattern& pattern);
// A segment of a Patterned run from the phase offset: returns the phase after it, which
// AddStyledSegment would leave in Offset.
double AddPatternedSegment(TMarkBatch& marks, const TLinePattern& pattern, int x1, int y1, int x2,
                           int y2, double offset);
