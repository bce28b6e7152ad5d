// A drawing target that draws into a bitmap on several threads: what is drawn on it is kept in
// order, and the kept drawing is drawn, a block at a time, into horizontal bands of the bitmap,
// each band by its own thread on a raster canvas clipped to it, while the next block is kept.
// Every raster primitive draws the same pixels inside a clip as without it, so the bitmap ends
// as one raster canvas would leave it.
#pragma once

#include "platform/DrawCanvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBandedCanvas : public TDrawCanvas {
  public:
    // Draws into bitmap, which must outlive the canvas and keep its size from Begin to Finish.
    // direct is the bitmap's one-thread canvas: the drawing state starts from it and returns
    // to it, and it answers what is asked of the text outlines.
    TBandedCanvas(TBitmap& bitmap, TDrawCanvas& direct);
    ~TBandedCanvas() override;
    TBandedCanvas(const TBandedCanvas&) = delete;
    TBandedCanvas& operator=(const TBandedCanvas&) = delete;

    // The bands a bitmap of this size is drawn in, from the cores there are: 1 on one core and
    // for a bitmap too small to gain from more.
    static int BandsFor(int width, int height);

    // Starts keeping the drawing for bands bands, from the direct canvas's pen, brush, font,
    // alignment, position and clip. Nothing reaches the bitmap's pixels but through this canvas
    // until Finish.
    void Begin(int bands);
    // Draws what is still kept, waits for every band and gives the drawing state back to the
    // direct canvas. Also when the drawing stopped part way; an exception of a band's drawing
    // is thrown here, after all bands have ended.
    void Finish();
    bool Active() const { return bands_ > 0; }

    void LineTo(int x, int y) override;
    void LineSegments(std::span<const TPoint> ends) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void TextOut(int x, int y, const std::string& text) override;
    bool TextPath(int x, int y, const std::string& text, std::vector<TPathPoint>& points) override;
    void BeginTextRun() override;
    void EndTextRun() override;
    // Waits for the drawing kept so far to be drawn, then reads the bitmap.
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void Draw(int x, int y, const TBitmap& source) override;
    void StretchDraw(const TRect& rect, const TBitmap& source) override;
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override;
    // Keeps paint in its place among the drawing; each band runs it on its canvas, clipped to
    // the band, so paint must keep to its canvas's clip and hold copies of what it uses.
    void PaintLater(std::function<void(TDrawCanvas&)> paint);

  private:
    struct TState;
    struct TCommand;
    struct TBlock;
    class TWorkers;

    TCommand& Add(int op);
    void Hand(); // hands the block being kept to the bands once it is full
    void Sync() const;

    TBitmap& bitmap_;
    TDrawCanvas& direct_;
    int bands_ = 0;
    std::unique_ptr<TWorkers> workers_;
    TBlock* keeping_ = nullptr; // the block being kept, one of the workers' slots
};
