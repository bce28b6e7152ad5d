// The vector drawing target: draws through a QPainter on a paint device that is not a pixel grid
// (the printer's page, later an SVG picture). Coordinates are logical units taken to the device
// by one affine mapping, as a device context's mapping mode took them; pens are round-capped and
// as wide as their width in logical units, brushes keep the eight hatch styles, text is placed by
// the canvas's alignment and stays upright whatever the mapping flips.
#pragma once

#include "platform/PrintCanvas.h"

#include <QPen>
#include <QTransform>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QPainter;
class QPainterPath;

// Logical to device: x' = M11 x + M21 y + Dx, y' = M12 x + M22 y + Dy (device y grows
// downwards). The mapping must keep lengths: a turn, a mirror and a move.
struct TVectorMapping {
    double M11 = 1, M12 = 0, M21 = 0, M22 = 1, Dx = 0, Dy = 0;
    // Logical y upwards, one logical unit one device unit, the logical origin at (dx, dy).
    static TVectorMapping FlippedY(double dx, double dy) { return {1, 0, 0, -1, dx, dy}; }
};

class TVectorCanvas : public TPrintCanvas {
  public:
    // Draws on painter, which must be active and outlive the canvas (or the next SetPainter).
    explicit TVectorCanvas(QPainter* painter = nullptr);
    ~TVectorCanvas() override;
    TVectorCanvas(const TVectorCanvas&) = delete;
    TVectorCanvas& operator=(const TVectorCanvas&) = delete;

    void SetPainter(QPainter* painter);
    QPainter* Painter() const { return painter_; }
    void SetMapping(const TVectorMapping& mapping);
    const TVectorMapping& Mapping() const { return mapping_; }
    // Pictures drawn meanwhile keep every pixel in a PDF, instead of going as JPEG.
    void SetLosslessPictures(bool lossless);
    // A batch of lines goes to the device as paths of at most kLinesPerPath segments instead
    // of one element per line: an SVG then holds a path per batch, a quarter of the size and
    // written several times faster.
    static constexpr int kLinesPerPath = 4096;
    void SetLinesAsPaths(bool paths) { linesAsPaths_ = paths; }

    void LineTo(int x, int y) override;
    void LineSegments(std::span<const TPoint> ends) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void TextOut(int x, int y, const std::string& text) override;
    // A page has no pixels to read; a pixel set is a one-unit square.
    TColor Pixel(int x, int y) const override { return 0; }
    void SetPixel(int x, int y, TColor color) override;
    void Draw(int x, int y, const TBitmap& source) override;
    // The picture upright between the rectangle's corners as the mapping places them: (Left,
    // Top) is the picture's top-left corner; reversed edges mirror it.
    void StretchDraw(const TRect& rect, const TBitmap& source) override;
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override;

    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) override;
    void FillPolygonInRect(std::span<const TPoint> points, const TRect& rect,
                           const TBrush& brush) override;
    void FillPolygonWithTile(std::span<const TPoint> points, const TRect& rect,
                             const TBitmap& picture, int tileWidth, int tileHeight, float angle,
                             TPoint centre, bool transparent) override;

  private:
    // The painter's pen, brush, transform and clip made those of the canvas; each is set only
    // when it changed since the last drawing call.
    void UsePen();
    void UseBrush();
    void UseLogicalSpace();
    void UseClip();
    void DrawPicture(const TRect& dest, const TBitmap& source, const TRect& sourceRect);

    QPainter* painter_ = nullptr;
    TVectorMapping mapping_;
    QTransform transform_;
    bool logicalSpace_ = false; // the painter holds transform_
    bool linesAsPaths_ = false;
    std::optional<TPen> penSet_;
    std::optional<TBrush> brushSet_;
    std::optional<std::optional<TRect>> clipSet_;
};
