// The drawing the page and the tiles share: polygon paths and picture tile brushes.
#include "platform/PrintCanvas.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>

namespace {

// A picture with its pure white pixels see-through.
QImage WhiteTransparent(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((row[x] & 0xFFFFFF) == 0xFFFFFF) row[x] = 0;
    }
    return out;
}

} // namespace

QPainterPath TPrintCanvas::PolygonPath(std::span<const TPoint> points) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPoint& p : points)
        polygon << QPointF(p.X, p.Y);
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

QBrush TPrintCanvas::TileBrush(const TBitmap& picture, int tileWidth, int tileHeight, float angle,
                               TPoint centre, bool transparent) {
    const QImage& image = picture.Image();
    QBrush brush(transparent ? WhiteTransparent(image) : image);
    // The tile stretched to its size and turned about the centre; the picture's rows run
    // downwards on the page, so in y-up logical units the tile is flipped.
    QTransform tile;
    tile.translate(centre.X, centre.Y);
    tile.rotate(angle);
    tile.scale(double(std::max(1, tileWidth)) / std::max(1, image.width()),
               -double(std::max(1, tileHeight)) / std::max(1, image.height()));
    brush.setTransform(tile);
    return brush;
}
