// A raster print's tile: a white 24-bit bitmap drawn with the GDI pixel rules of TRasterCanvas,
// through logical units that are its dots with y upwards, moved by a whole-dot offset, as a
// device context's isotropic mapping with a flipped viewport took them: the logical point
// (x, y) is the bitmap's pixel (x + OffsetX, OffsetY - y). Lines leave out their end pixel and
// shapes their right and bottom edges on the bitmap, as on the device; text and pictures stand
// upright.
#pragma once

#include "platform/PrintCanvas.h"
#include "platform/RasterCanvas.h"

#include <vector>

class TTileCanvas : public TPrintCanvas {
  public:
    TTileCanvas(int width, int height, int offsetX, int offsetY);
    TTileCanvas(const TTileCanvas&) = delete;
    TTileCanvas& operator=(const TTileCanvas&) = delete;

    const TBitmap& Bitmap() const { return bitmap_; }
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }

    void LineTo(int x, int y) override;
    void LineSegments(std::span<const TPoint> ends) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void TextOut(int x, int y, const std::string& text) override;
    void BeginTextRun() override { raster_.BeginTextRun(); }
    void EndTextRun() override { raster_.EndTextRun(); }
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void Draw(int x, int y, const TBitmap& source) override;
    // The picture upright from (Left, Top), its top-left corner, to (Right, Bottom).
    void StretchDraw(const TRect& rect, const TBitmap& source) override;
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override;

    // The arc as a chain of chords of about a dot, through Polyline.
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) override;
    void FillPolygonInRect(std::span<const TPoint> points, const TRect& rect,
                           const TBrush& brush) override;
    void FillPolygonWithTile(std::span<const TPoint> points, const TRect& rect,
                             const TBitmap& picture, int tileWidth, int tileHeight, float angle,
                             TPoint centre, bool transparent) override;

  private:
    TPoint Device(int x, int y) const { return {x + offsetX_, offsetY_ - y}; }
    TRect DeviceRect(const TRect& r) const {
        return {r.Left + offsetX_, offsetY_ - r.Top, r.Right + offsetX_, offsetY_ - r.Bottom};
    }
    // The points on the bitmap, in a buffer kept from call to call.
    std::span<const TPoint> DevicePoints(std::span<const TPoint> points);
    // The raster canvas takes this canvas's pen, brush, alignment and clip.
    void Sync();

    TBitmap bitmap_;
    TRasterCanvas raster_;
    int offsetX_, offsetY_;
    std::vector<TPoint> points_;
};
