// The raster drawing target: draws into a TBitmap with the GDI pixel rules (end pixel of a line
// left out, right and bottom edges of rectangles and ellipses left out, the 16 raster modes, no
// antialiasing). One-pixel lines go straight to the scanlines; glyphs are kept as runs of pixels
// per font, turn and stretch; wide pens use QPainter.
#pragma once

#include "platform/DrawCanvas.h"
#include "platform/LineRaster.h"
#include "platform/PolygonSpans.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;
class QPointF;
class QTransform;

class TRasterCanvas : public TDrawCanvas {
  public:
    // Draws into bitmap, which must outlive the canvas; the bitmap may be resized meanwhile.
    explicit TRasterCanvas(TBitmap& bitmap);
    ~TRasterCanvas() override;

    TBitmap& Bitmap() { return bitmap_; }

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
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void Draw(int x, int y, const TBitmap& source) override;
    void StretchDraw(const TRect& rect, const TBitmap& source) override;
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override;

    // A raster mode as an AND and an XOR mask on the 24-bit pixel: d = (d & And) ^ Xor.
    struct TRop {
        std::uint32_t And;
        std::uint32_t Xor;
    };
    static TRop MakeRop(TPenMode mode, TColor color);

  private:
    // The fonts, glyphs and masks of the text outputs, and the painter of a run of them; made
    // with the first text output.
    struct TText;
    TText& Text();

    // Values of the shape mask: what paints the pixel when the shape is composited.
    enum : std::uint8_t { maskNone = 0, maskBrush = 1, maskPen = 2, maskGap = 3 };

    TPixelBounds Bounds() const; // the bitmap, narrowed by the clip rectangle
    bool WidePen() const { return Pen.Width > 1 && Pen.Style != psClear; }
    bool OpaqueGaps() const { return Brush.Style == bsSolid; }
    void ThinLine(TPoint from, TPoint to, std::int64_t& dashPhase);

    // Closed shapes are first marked in a mask the size of the bitmap, so that each pixel is
    // painted once, by the pen or by the brush, even where the outline overlaps itself.
    std::uint8_t* Mask();
    void MarkPenLine(TPoint from, TPoint to, std::int64_t& dashPhase);
    void MarkWidePath(const QPainterPath& path);
    // Marks x0..x1 of row y with value; a brush or gap mark never covers a pen mark.
    void MarkSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint8_t value);
    void MarkEllipse(int left, int top, int right, int bottom);
    void MarkPolygonFill(std::span<const TPoint> points);
    bool PaintsOver() const;
    void PolygonPaintedOver(std::span<const TPoint> points);
    void GrowMarked(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void Composite();
    void CompositeSolid(TRop pen, TRop brush, TRop gap);

    void FillBrushSpanCopy(std::int64_t y, std::int64_t x0, std::int64_t x1);
    void Blit(const TRect& dest, const TBitmap& source, const TRect& sourceRect);

    TBitmap& bitmap_;
    std::vector<std::uint8_t> mask_;
    int maskWidth_ = 0;
    int maskHeight_ = 0;
    int maskStride_ = 0;
    TPixelBounds marked_; // the part of the mask that holds marks
    std::vector<int> columns_;
    TPolygonSpans polygonSpans_;
    std::unique_ptr<TText> text_;
};
