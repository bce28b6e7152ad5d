// Full redraws of the back buffer in horizontal bands, each band on a thread of its own. A
// canvas's banded target is kept beside it (made at its first banded redraw, ended with it), and
// stands in for the back buffer's canvas while a redraw draws.
#pragma once

class TScaleCanvas;
class TDrawCanvas;

// The bands the full redraws of sc are drawn in: 0 (as made) chooses from the cores and the back
// buffer's size, 1 draws on the calling thread alone.
void SetRedrawBands(TScaleCanvas& sc, int bands);

// While one lives, what sc draws into its back buffer is kept and drawn by the bands, unless
// the buffer takes one band: nothing may touch the buffer's pixels but through its canvas.
// Finish (or the end of the scope) returns once the bands have drawn it all, or once Esc, heard
// while the redraw waits for the bands, has stopped it (ESC is then set, and the bands that had
// not ended leave their rows in the background colour).
class TBandedBackBuffer {
  public:
    explicit TBandedBackBuffer(TScaleCanvas& sc);
    ~TBandedBackBuffer();
    TBandedBackBuffer(const TBandedBackBuffer&) = delete;
    TBandedBackBuffer& operator=(const TBandedBackBuffer&) = delete;
    // Throws what a band's drawing threw.
    void Finish();

  private:
    TScaleCanvas& sc_;
    bool active_ = false;
};

// The banded canvas standing in for sc's back buffer on this thread, or null.
TDrawCanvas* ActiveBandedBackBuffer(const TScaleCanvas& sc);

// A redraw of sc in bands between two shapes, where it draws nothing: the only place, with the
// end, where it waits for the bands with the Esc poll, whose pumps could change the shape being
// drawn (see TBandedCanvas::WaitBetweenShapes).
void WaitForBandsBetweenShapes(const TScaleCanvas& sc);

// Ends the bands of a canvas that ends.
void ForgetBandedRedraw(const TScaleCanvas& sc);
