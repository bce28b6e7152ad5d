// TCanvasWalk: a loop over a canvas's lists whose Esc poll pumps the events.
#pragma once

#include "engine/ScaleCanvas.h"
#include "platform/EscPoller.h"

// A loop over a canvas's lists whose Esc poll pumps the events (a redraw, a print, an export)
// holds this while it runs. The canvas is Busy, so that what the pumps let through waits for the
// loop's end (a paint, a resize, a close of its window, another render of its buffers), and the
// program is within a loop that polls Esc, so that the frame's actions wait as well. The
// outermost walk of a canvas clears Busy at its end and tells RenderEnded.
class TCanvasWalk {
  public:
    explicit TCanvasWalk(TScaleCanvas& sc) : sc_(sc), outermost_(sc.Busy == 0) { sc.Busy = 1; }
    ~TCanvasWalk() {
        if (!outermost_) return;
        sc_.Busy = 0;
        if (sc_.RenderEnded) sc_.RenderEnded();
    }
    TCanvasWalk(const TCanvasWalk&) = delete;
    TCanvasWalk& operator=(const TCanvasWalk&) = delete;

  private:
    TScaleCanvas& sc_;
    bool outermost_;
    TEscLoopScope loop_;
};
