// The tile of a raster print: every call is the raster canvas's, its coordinates moved onto the
// bitmap and its rows turned so that logical y runs upwards.
#include "platform/TileCanvas.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

// The bitmap starts white, so dots that no call touches stay white. raster_ is built on bitmap_,
// and FillPolygonWithTile paints into the same image, so the two ways of drawing mix in call
// order.
TTileCanvas::TTileCanvas(int width, int height, int offsetX, int offsetY)
    : bitmap_(width, height), raster_(bitmap_), offsetX_(offsetX), offsetY_(offsetY) {
    bitmap_.Fill(0xFFFFFF);
}

// Pen, Brush, TextAlign and the clip are set here in logical terms and copied to raster_ before
// each call that draws through it. The copy also undoes the pen, brush and clip that
// FillPolygonInRect leaves on raster_. Font is left out, as TextOut alone needs it.
void TTileCanvas::Sync() {
    raster_.Pen = Pen;
    raster_.Brush = Brush;
    raster_.TextAlign = TextAlign;
    if (clipRect_)
        raster_.SetClipRect(DeviceRect(*clipRect_));
    else
        raster_.ClearClipRect();
}

// The result views the shared buffer points_, so it holds only until the next call.
std::span<const TPoint> TTileCanvas::DevicePoints(std::span<const TPoint> points) {
    points_.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        points_[i] = Device(points[i].X, points[i].Y);
    return points_;
}

void TTileCanvas::LineTo(int x, int y) {
    Sync();
    // penPos_ stays in logical coordinates; the start is mapped afresh for every line, so nothing
    // depends on where raster_ left its own position.
    const TPoint from = Device(penPos_.X, penPos_.Y), to = Device(x, y);
    raster_.MoveTo(from.X, from.Y);
    raster_.LineTo(to.X, to.Y);
    penPos_ = {x, y};
}

void TTileCanvas::LineSegments(std::span<const TPoint> ends) {
    if (ends.size() < 2) return;
    Sync();
    raster_.LineSegments(DevicePoints(ends));
    // The points go in pairs and an odd last one has no partner: with 5 points the position
    // becomes that of index 3, the end of the second pair.
    penPos_ = ends[(ends.size() & ~size_t(1)) - 1];
}

void TTileCanvas::Polyline(std::span<const TPoint> points) {
    Sync();
    raster_.Polyline(DevicePoints(points));
}

void TTileCanvas::Polygon(std::span<const TPoint> points) {
    Sync();
    raster_.Polygon(DevicePoints(points));
}

void TTileCanvas::Rectangle(int left, int top, int right, int bottom) {
    Sync();
    const TRect r = DeviceRect({left, top, right, bottom});
    raster_.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}

void TTileCanvas::Ellipse(int left, int top, int right, int bottom) {
    Sync();
    const TRect r = DeviceRect({left, top, right, bottom});
    raster_.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}

void TTileCanvas::FillRect(const TRect& rect) {
    Sync();
    raster_.FillRect(DeviceRect(rect));
}

void TTileCanvas::FrameRect(const TRect& rect) {
    Sync();
    raster_.FrameRect(DeviceRect(rect));
}

void TTileCanvas::TextOut(int x, int y, const std::string& text) {
    Sync();
    raster_.Font = Font;
    const TPoint at = Device(x, y);
    raster_.TextOut(at.X, at.Y, text);
}

TColor TTileCanvas::Pixel(int x, int y) const {
    const TPoint at = Device(x, y);
    return raster_.Pixel(at.X, at.Y);
}

void TTileCanvas::SetPixel(int x, int y, TColor color) {
    Sync();
    const TPoint at = Device(x, y);
    raster_.SetPixel(at.X, at.Y, color);
}

void TTileCanvas::Draw(int x, int y, const TBitmap& source) {
    Sync();
    const TPoint at = Device(x, y);
    raster_.Draw(at.X, at.Y, source);
}

void TTileCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
    Sync();
    raster_.StretchDraw(DeviceRect(rect), source);
}

void TTileCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    Sync();
    raster_.CopyRect(DeviceRect(dest), source, sourceRect);
}

void TTileCanvas::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) {
    const double cx = (double(left) + right) / 2, cy = (double(top) + bottom) / 2;
    const double a = std::abs(double(right) - left) / 2, b = std::abs(double(bottom) - top) / 2;
    if (!(a > 0) || !(b > 0)) return;
    // The radials as angles of the ellipse's parameter, so that a radial through a point of the
    // ellipse starts the arc at that point.
    const double start = std::atan2((y3 - cy) / b, (x3 - cx) / a);
    // The sweep must run from start towards greater angles: a start of π/2 and an end of 0 give an
    // end of 2π, three quarters of a turn. Equal angles give the whole ellipse.
    double end = std::atan2((y4 - cy) / b, (x4 - cx) / a);
    constexpr double kTurn = 2 * std::numbers::pi;
    while (end <= start)
        end += kTurn;
    // Chords of about a dot along the larger radius.
    const int chords = std::clamp(int(std::ceil((end - start) * std::max(a, b))), 4, 1 << 20);
    thread_local std::vector<TPoint> chain;
    chain.clear();
    chain.reserve(size_t(chords) + 1);
    for (int k = 0; k <= chords; ++k) {
        const double t = start + (end - start) * k / chords;
        const TPoint p = Device(int(std::floor(cx + a * std::cos(t) + 0.5)),
                                int(std::floor(cy + b * std::sin(t) + 0.5)));
        // Neighbouring chords may round to the same dot, which is kept once. The chain is already
        // in device dots, so it goes to raster_ without DevicePoints.
        if (chain.empty() || !(chain.back() == p)) chain.push_back(p);
    }
    Sync();
    raster_.Polyline(chain);
}

void TTileCanvas::FillPolygonInRect(std::span<const TPoint> points, const TRect& rect,
                                    const TBrush& brush) {
    if (points.size() < 3 || brush.Style == bsClear) return;
    Sync();
    TRect clip = DeviceRect(rect);
    // Turning the rows can swap top and bottom, and the intersection and the emptiness test below
    // need ordered edges.
    clip = {std::min(clip.Left, clip.Right), std::min(clip.Top, clip.Bottom),
            std::max(clip.Left, clip.Right), std::max(clip.Top, clip.Bottom)};
    // Sync has just set the canvas's own clip on raster_; the fill must stay inside both, since
    // SetClipRect replaces the one before.
    if (const auto& outer = raster_.ClipRect())
        clip = {std::max(clip.Left, outer->Left), std::max(clip.Top, outer->Top),
                std::min(clip.Right, outer->Right), std::min(clip.Bottom, outer->Bottom)};
    if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return;
    raster_.SetClipRect(clip);
    // A clear pen leaves the polygon without an outline. These settings touch raster_ alone, so
    // the caller's Pen and Brush are unchanged.
    raster_.Pen = {pmCopy, psClear, 0, 1};
    raster_.Brush = brush;
    raster_.Polygon(DevicePoints(points));
}

void TTileCanvas::FillPolygonWithTile(std::span<const TPoint> points, const TRect& rect,
                                      const TBitmap& picture, int tileWidth, int tileHeight,
                                      float angle, TPoint centre, bool transparent) {
    if (points.size() < 3) return;
    QPainter painter(&bitmap_.Image());
    // Logical y runs upwards: with offsetY_ at 100, y = 30 lands on row 70.
    const QTransform mapping(1, 0, 0, -1, offsetX_, offsetY_);
    // This clip is set before the painter has its transform, so it is mapped to device dots by
    // hand; the one for rect comes after and is given in logical units.
    if (clipRect_) {
        painter.setClipRect(
            QRectF(mapping.mapRect(QRectF(QPointF(clipRect_->Left, clipRect_->Top),
                                          QPointF(clipRect_->Right, clipRect_->Bottom))
                                       .normalized())));
    }
    painter.setTransform(mapping);
    const QRectF inside = QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom));
    // Without a canvas clip there is nothing to intersect, so rect alone bounds the fill.
    painter.setClipRect(inside.normalized(), clipRect_ ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.fillPath(PolygonPath(points),
                     TileBrush(picture, tileWidth, tileHeight, angle, centre, transparent));
}
