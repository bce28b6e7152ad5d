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

    // What stops a drawing while the canvas waits for its bands: a wait that polls asks Asked at
    // the pace of the Esc poll's pumps, and a true answer stops the drawing there. The bands then
    // draw nothing more of it and no wait waits for them: a band caught in a block goes on
    // with the bitmap's pixels as they were, and the bitmap takes new ones, the rows of the
    // bands that had ended copied and those of a band still drawing in Blank. What is drawn
    // after the stop goes nowhere.
    struct TStop {
        std::function<bool()> Asked;
        TColor Blank = 0;
    };

    // Starts keeping the drawing for bands bands, from the direct canvas's pen, brush, font,
    // alignment, position and clip. Nothing reaches the bitmap's pixels but through this canvas
    // until Finish.
    void Begin(int bands, TStop stop);
    // Draws what is still kept, waits for every band and gives the drawing state back to the
    // direct canvas. Also when the drawing stopped part way; an exception of a band's drawing
    // is thrown here, after all bands have ended, unless the stop ended the wait.
    void Finish();
    // The caller draws nothing now (a redraw between two shapes): when the block kept is full
    // and the bands have yet to draw the slot it goes into, it waits for them here, polling.
    //
    // A poll may pump the events, whose handlers could change what the caller is drawing, so
    // the canvas polls only here and in Finish, never within a drawing call: a block that fills
    // while the bands are behind grows until the caller comes here, and only far beyond its
    // size does a drawing call wait, without a poll. What a poll's handlers draw on this canvas
    // is kept apart from every block handed to the bands, which never changes once handed, and
    // goes to the bands after the wait, in its place in the drawing; no wait starts in a poll.
    void WaitBetweenShapes();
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
    // Waits, without a poll, for the drawing kept so far to be drawn, then reads the bitmap
    // (within a wait's poll, for the blocks handed).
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
    // Hands the full block being kept to the bands when its slot is free, or once it is far
    // beyond its size, waiting for the slot without a poll.
    void Hand();
    void Sync() const;
    void Stop(); // a wait's poll stopped the drawing
    // Hands what is kept and waits, polling, for the bands to have drawn it all, with what the
    // waits' polls drew meanwhile.
    void DrawAllKept();
    // Runs wait, which polls stop_, with what the poll draws kept in between_.
    template <class Wait> bool Polled(Wait wait);
    // After a wait: block, empty, is kept into, starting with what the wait's poll drew.
    void KeepInto(TBlock* block);
    void GiveStateBack();

    TBitmap& bitmap_;
    TDrawCanvas& direct_;
    int bands_ = 0;
    std::unique_ptr<TWorkers> workers_;
    TBlock* keeping_ = nullptr; // the block being kept, one of the workers' slots
    TStop stop_;
    bool stopped_ = false;
    // After a stop: the block the drawing is kept into and thrown away, and the workers let go
    // with the pixels they drew into, ended once they have left their blocks.
    std::unique_ptr<TBlock> discard_;
    std::vector<std::unique_ptr<TWorkers>> stoppedWorkers_;
    // A wait for the bands polls: the block the poll's handlers draw into, no band's.
    bool waiting_ = false;
    std::unique_ptr<TBlock> between_;
};

// Tests: a function each band's thread runs before it draws a block (to hold the bands back);
// an empty function removes it.
void SetBandHook(std::function<void()> hook);
