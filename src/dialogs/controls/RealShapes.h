// TRealShapes: the holder of one dash pattern (style, dash length, dot, space, offset) that a
// scale image carries. It stores its values and draws nothing.
#pragma once

struct TRealShapes {
    int Style = 1;
    double Length = 25.0;
    double Dot = 3.0;
    double Space = 3.0;
    double Offset = 0.0;
    // The pattern's whole length; nothing computes it yet, so it reads 0.
    double Total() const { return total_; }

  private:
    double total_ = 0.0;
};
