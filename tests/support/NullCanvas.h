// A drawing target that draws nothing: tests derive from it and record the calls they look at.
#pragma once

#include "platform/DrawCanvas.h"

class TNullCanvas : public TDrawCanvas {
  public:
    void LineTo(int x, int y) override { penPos_ = {x, y}; }
    void Polyline(std::span<const TPoint>) override {}
    void Polygon(std::span<const TPoint>) override {}
    void Rectangle(int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    void TextOut(int, int, const std::string&) override {}
    TColor Pixel(int, int) const override { return 0; }
    void SetPixel(int, int, TColor) override {}
    void Draw(int, int, const TBitmap&) override {}
    void StretchDraw(const TRect&, const TBitmap&) override {}
    void CopyRect(const TRect&, const TBitmap&, const TRect&) override {}
};
