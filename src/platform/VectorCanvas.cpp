// The vector drawing target. The painter keeps the canvas's pen, brush, transform and clip from
// one call to the next and is told only what changed: a print of many lines in a few pens costs
// one pen change per colour, and a line type's marks reach the page in one call.
#include "platform/VectorCanvas.h"

#include "platform/Cp932.h"
#include "platform/Fonts.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

QColor QColorOf(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Qt's styles in the order of TBrushStyle and TPenStyle.
constexpr Qt::BrushStyle kQtBrushStyles[] = {
    Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,   Qt::VerPattern,
    Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
constexpr Qt::PenStyle kQtPenStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                         Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};

// The range check keeps the table index within bounds: a style outside the enumeration's span
// falls back to a solid fill.
Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
    return style >= bsSolid && style <= bsDiagCross ? kQtBrushStyles[style] : Qt::SolidPattern;
}

Qt::PenStyle QtPenStyle(TPenStyle style) {
    return style >= psSolid && style <= psClear ? kQtPenStyles[style] : Qt::SolidLine;
}

// Sorts the edges, so a rectangle given with its top above its bottom in y-upwards units, or with
// its sides reversed, still has a positive size: edges 10 and 4 become 4 to 10.
QRectF RectOf(int left, int top, int right, int bottom) {
    return QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                  QPointF(std::max(left, right), std::max(top, bottom)));
}

// Compares exactly the fields UsePen hands to the painter. A further field used there must be
// compared here too, or a change of it alone would not reach the page.
bool SamePen(const TPen& a, const TPen& b) {
    return a.Style == b.Style && a.Color == b.Color && a.Width == b.Width;
}

bool SameBrush(const TBrush& a, const TBrush& b) {
    return a.Style == b.Style && a.Color == b.Color;
}

} // namespace

TVectorCanvas::TVectorCanvas(QPainter* painter) {
    SetPainter(painter);
}

TVectorCanvas::~TVectorCanvas() = default;

// The records of what the painter was told hold for one painter only, so they are dropped here.
// The mapping and clip themselves stay and reach the new painter at its first drawing call. With a
// null painter the drawing calls return at once.
void TVectorCanvas::SetPainter(QPainter* painter) {
    painter_ = painter;
    logicalSpace_ = false;
    penSet_.reset();
    brushSet_.reset();
    clipSet_.reset();
}

// Only records the mapping; UseLogicalSpace passes it on at the next drawing call. The pen's
// record may stay, as its width is in logical units and the painter scales it while drawing.
void TVectorCanvas::SetMapping(const TVectorMapping& mapping) {
    mapping_ = mapping;
    transform_ =
        QTransform(mapping.M11, mapping.M12, mapping.M21, mapping.M22, mapping.Dx, mapping.Dy);
    logicalSpace_ = false;
    clipSet_.reset(); // a clip is given in logical units
}

// The hint goes straight to the current painter and is not remembered here, so it has to be given
// again after SetPainter and does nothing without a painter.
void TVectorCanvas::SetLosslessPictures(bool lossless) {
    if (painter_ != nullptr) painter_->setRenderHint(QPainter::LosslessImageRendering, lossless);
}

void TVectorCanvas::UseLogicalSpace() {
    if (logicalSpace_) return;
    painter_->setWorldTransform(transform_);
    logicalSpace_ = true;
}

// The transform must be in place first, because the painter reads a clip rectangle through the
// transform current at that moment.
void TVectorCanvas::UseClip() {
    if (clipSet_ && *clipSet_ == clipRect_) return;
    UseLogicalSpace();
    if (clipRect_) {
        const TRect& c = *clipRect_;
        painter_->setClipRect(RectOf(c.Left, c.Top, c.Right, c.Bottom));
    } else {
        painter_->setClipping(false);
    }
    clipSet_ = clipRect_;
}

void TVectorCanvas::UsePen() {
    // These two come before the early return below: the mapping or clip may have changed while the
    // pen stayed the same.
    UseLogicalSpace();
    UseClip();
    if (penSet_ && SamePen(*penSet_, Pen)) return;
    if (Pen.Style == psClear) {
        painter_->setPen(Qt::NoPen);
    } else {
        // Width 0 is the device's thinnest line, as on a device context.
        QPen pen(QColorOf(Pen.Color), std::max(1, Pen.Width), QtPenStyle(Pen.Style), Qt::RoundCap,
                 Qt::RoundJoin);
        painter_->setPen(pen);
    }
    penSet_ = Pen;
}

// Sets neither transform nor clip; the shapes call UsePen first, which sees to both.
void TVectorCanvas::UseBrush() {
    if (brushSet_ && SameBrush(*brushSet_, Brush)) return;
    painter_->setBrush(QBrush(QColorOf(Brush.Color), QtBrushStyle(Brush.Style)));
    brushSet_ = Brush;
}

void TVectorCanvas::LineTo(int x, int y) {
    if (painter_ == nullptr) return;
    UsePen();
    painter_->drawLine(QLineF(penPos_.X, penPos_.Y, x, y));
    penPos_ = {x, y};
}

// The points are taken in pairs, each pair a separate line, and an odd point at the end is
// ignored.
void TVectorCanvas::LineSegments(std::span<const TPoint> ends) {
    if (painter_ == nullptr || ends.size() < 2) return;
    UsePen();
    if (linesAsPaths_) {
        // The step is an even number of points, so no line is split between two paths. With 7
        // points and 2 lines per path, the paths start at points 0 and 4, and point 6 is left out.
        for (size_t from = 0; from + 1 < ends.size(); from += 2 * kLinesPerPath) {
            QPainterPath path;
            const size_t to = std::min(ends.size(), from + 2 * kLinesPerPath);
            for (size_t i = from; i + 1 < to; i += 2) {
                path.moveTo(ends[i].X, ends[i].Y);
                path.lineTo(ends[i + 1].X, ends[i + 1].Y);
            }
            // drawPath fills as well as strokes, so the brush is put away. Dropping its record
            // makes the next UseBrush set it again.
            painter_->setBrush(Qt::NoBrush);
            brushSet_.reset();
            painter_->drawPath(path);
        }
        // Rounds the count down to whole pairs: of 5 points the last one drawn to is at index 3.
        penPos_ = ends[(ends.size() & ~size_t(1)) - 1];
        return;
    }
    // One call for the whole batch: the paint engine writes the marks without a state change.
    thread_local std::vector<QLineF> lines;
    lines.clear();
    for (size_t i = 0; i + 1 < ends.size(); i += 2)
        lines.emplace_back(ends[i].X, ends[i].Y, ends[i + 1].X, ends[i + 1].Y);
    painter_->drawLines(lines.data(), int(lines.size()));
    const TPoint last = ends[(ends.size() & ~size_t(1)) - 1];
    penPos_ = last;
}

// Unlike LineTo, this neither starts from penPos_ nor moves it.
void TVectorCanvas::Polyline(std::span<const TPoint> points) {
    if (painter_ == nullptr || points.size() < 2) return;
    UsePen();
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPoint& p : points)
        polygon << QPointF(p.X, p.Y);
    painter_->drawPolyline(polygon);
}

void TVectorCanvas::Polygon(std::span<const TPoint> points) {
    if (painter_ == nullptr || points.size() < 2) return;
    UsePen();
    UseBrush();
    painter_->drawPath(PolygonPath(points));
}

void TVectorCanvas::Rectangle(int left, int top, int right, int bottom) {
    if (painter_ == nullptr) return;
    UsePen();
    UseBrush();
    painter_->drawRect(RectOf(left, top, right, bottom));
}

void TVectorCanvas::Ellipse(int left, int top, int right, int bottom) {
    if (painter_ == nullptr) return;
    UsePen();
    UseBrush();
    painter_->drawEllipse(RectOf(left, top, right, bottom));
}

void TVectorCanvas::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) {
    if (painter_ == nullptr) return;
    UsePen();
    const QRectF box = RectOf(left, top, right, bottom);
    const QPointF c = box.center();
    // The radials' angles in logical space (y upwards), counter-clockwise.
    const double start = std::atan2(y3 - c.y(), x3 - c.x()) * 180 / std::numbers::pi;
    double end = std::atan2(y4 - c.y(), x4 - c.x()) * 180 / std::numbers::pi;
    // The sweep always runs counter-clockwise from the first radial to the second. On a circle
    // about (0, 0), radials through (0, 10) and (10, 0) give 90 and 0; the end becomes 360 and the
    // sweep 270. Equal directions give the whole ellipse.
    while (end <= start)
        end += 360;
    // Qt counts its angles on a y-down plane: the logical counter-clockwise sweep is negative.
    QPainterPath path;
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -(end - start));
    painter_->setBrush(Qt::NoBrush);
    brushSet_.reset();
    painter_->drawPath(path);
}

// The brush is passed with the call and the painter's own pen and brush are untouched, so their
// records stay valid.
void TVectorCanvas::FillRect(const TRect& rect) {
    if (painter_ == nullptr) return;
    UseLogicalSpace();
    UseClip();
    painter_->fillRect(RectOf(rect.Left, rect.Top, rect.Right, rect.Bottom),
                       QBrush(QColorOf(Brush.Color), QtBrushStyle(Brush.Style)));
}

void TVectorCanvas::FrameRect(const TRect& rect) {
    if (painter_ == nullptr) return;
    UseLogicalSpace();
    UseClip();
    const QRectF r = RectOf(rect.Left, rect.Top, rect.Right, rect.Bottom);
    QPen pen(QColorOf(Brush.Color), 1);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_->setPen(pen);
    painter_->setBrush(Qt::NoBrush);
    // Moved in by half the pen's width, so the line lies within the rectangle: for edges 0 and 10
    // it covers 0 to 1 and 9 to 10.
    painter_->drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    // The pen and brush were set past UsePen and UseBrush, so the records no longer match the
    // painter.
    penSet_.reset();
    brushSet_.reset();
}

void TVectorCanvas::SetPixel(int x, int y, TColor color) {
    if (painter_ == nullptr) return;
    UseLogicalSpace();
    UseClip();
    painter_->fillRect(QRectF(x, y, 1, 1), QColorOf(color));
}

void TVectorCanvas::TextOut(int x, int y, const std::string& text) {
    if (painter_ == nullptr || text.empty()) return;
    UseLogicalSpace();
    UseClip();
    // The mapping's own scale and turn: the glyphs keep the size of their logical units and
    // stand upright on the page whatever the mapping mirrors.
    const double scale =
        std::sqrt(std::abs(mapping_.M11 * mapping_.M22 - mapping_.M12 * mapping_.M21));
    const double mappingTurn = std::atan2(-mapping_.M12, mapping_.M11) * 180 / std::numbers::pi;
    // The anchor is mapped here because the transform is reset below; from then on all lengths are
    // in device units.
    const QPointF at = transform_.map(QPointF(x, y));

    QFont font = FontOfFace(Font.Name);
    // With a mapping of 0.5 and -0.5 on its diagonal the scale is 0.5, so a height of 40 gives 20
    // pixels. The floor of 1 is there because Qt refuses a pixel size of zero.
    const int pixels = std::max(1, int(std::lround(std::abs(Font.Height) * scale)));
    font.setPixelSize(pixels);
    font.setWeight(QFont::Weight(Font.Weight <= 0 ? 400 : std::min(Font.Weight, 1000)));
    font.setItalic(Font.Italic);
    font.setUnderline(Font.Underline);
    font.setStrikeOut(Font.StrikeOut);
    const QFontMetricsF metrics(font, painter_->device());
    const QString glyphs = Cp932ToQString(text);
    const double advance = metrics.horizontalAdvance(glyphs);
    // Half the advance of the ideographic space is the width of a half-width character, the unit
    // Font.Width is measured against. If Font.Width scales to 5 and this is 10, the glyphs are
    // squeezed by 0.5; a width of 0 keeps the face's own proportions.
    double halfAdvance = metrics.horizontalAdvance(QChar(0x3000)) / 2;
    if (!(halfAdvance > 0)) halfAdvance = std::max(1.0, metrics.averageCharWidth());
    const double stretch = Font.Width != 0 ? std::abs(Font.Width) * scale / halfAdvance : 1.0;
    const double cellWidth = advance * stretch, cellHeight = metrics.ascent() + metrics.descent();

    // The matching restore brings back the transform, pen and font, which keeps logicalSpace_ and
    // penSet_ true after the text.
    painter_->save();
    painter_->resetTransform();
    painter_->translate(at);
    // Escapement is in tenths of a degree counter-clockwise, while Qt turns clockwise for positive
    // angles: 900 becomes -90.
    painter_->rotate(-(Font.Escapement / 10.0 + mappingTurn));
    // TA_CENTER includes the bit of TA_RIGHT, so it serves as the mask and the results are
    // compared for equality.
    const int horizontal = TextAlign & TA_CENTER;
    const double left = horizontal == TA_CENTER  ? -cellWidth / 2
                        : horizontal == TA_RIGHT ? -cellWidth
                                                 : 0;
    const double top = (TextAlign & TA_BOTTOM) != 0 ? -cellHeight : 0;
    // Done after the rotation, so the alignment shift follows the text's own direction; the origin
    // is now the cell's top-left corner.
    painter_->translate(left, top);
    if (Brush.Style == bsSolid)
        painter_->fillRect(QRectF(0, 0, cellWidth, cellHeight), QColorOf(Brush.Color));
    painter_->setFont(font);
    painter_->setPen(QColorOf(Font.Color));
    if (!Font.Name.empty() && Font.Name.front() == '@' && advance > 0) {
        // Vertical writing: the glyph turned a quarter counter-clockwise within its cell.
        painter_->translate(cellWidth / 2, cellHeight / 2);
        painter_->rotate(-90);
        painter_->scale(stretch, 1);
        // Centres the row on the origin: with ascent 16 and descent 4 the baseline is at 6 and the
        // row spans -10 to 10.
        painter_->drawText(QPointF(-advance / 2, metrics.ascent() - cellHeight / 2), glyphs);
    } else {
        painter_->scale(stretch, 1);
        painter_->drawText(QPointF(0, metrics.ascent()), glyphs);
    }
    painter_->restore();
}

void TVectorCanvas::DrawPicture(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    if (painter_ == nullptr) return;
    UseLogicalSpace();
    UseClip();
    // The picture's corners where the mapping puts the rectangle's: the picture's x axis from
    // (Left, Top) to (Right, Top), its y axis from (Left, Top) to (Left, Bottom), so that a
    // flipped mapping shows it upright and reversed edges mirror it.
    const QRect from(sourceRect.Left, sourceRect.Top, sourceRect.Right - sourceRect.Left,
                     sourceRect.Bottom - sourceRect.Top);
    // An empty or reversed source draws nothing, which also keeps the divisions below from a zero
    // size.
    if (from.width() <= 0 || from.height() <= 0) return;
    const QPointF origin = transform_.map(QPointF(dest.Left, dest.Top));
    const QPointF xEnd = transform_.map(QPointF(dest.Right, dest.Top));
    const QPointF yEnd = transform_.map(QPointF(dest.Left, dest.Bottom));
    const QTransform placed((xEnd.x() - origin.x()) / from.width(),
                            (xEnd.y() - origin.y()) / from.width(),
                            (yEnd.x() - origin.x()) / from.height(),
                            (yEnd.y() - origin.y()) / from.height(), origin.x(), origin.y());
    painter_->save();
    // Replaces the logical transform instead of adding to it, since the corners were already
    // mapped: 100 source pixels across 50 device units give 0.5 a pixel.
    painter_->setWorldTransform(placed);
    painter_->drawImage(QPointF(0, 0), source.Image(), from);
    painter_->restore();
}

void TVectorCanvas::Draw(int x, int y, const TBitmap& source) {
    DrawPicture({x, y, x + source.Width(), y + source.Height()}, source,
                {0, 0, source.Width(), source.Height()});
}

void TVectorCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
    DrawPicture(rect, source, {0, 0, source.Width(), source.Height()});
}

void TVectorCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    DrawPicture(dest, source, sourceRect);
}

void TVectorCanvas::FillPolygonInRect(std::span<const TPoint> points, const TRect& rect,
                                      const TBrush& brush) {
    if (painter_ == nullptr || points.size() < 3 || brush.Style == bsClear) return;
    UseLogicalSpace();
    UseClip();
    // Saved only after UseClip, so that restore drops the narrower clip but keeps the canvas's
    // own, as clipSet_ records.
    painter_->save();
    painter_->setClipRect(RectOf(rect.Left, rect.Top, rect.Right, rect.Bottom), Qt::IntersectClip);
    painter_->fillPath(PolygonPath(points),
                       QBrush(QColorOf(brush.Color), QtBrushStyle(brush.Style)));
    painter_->restore();
}

void TVectorCanvas::FillPolygonWithTile(std::span<const TPoint> points, const TRect& rect,
                                        const TBitmap& picture, int tileWidth, int tileHeight,
                                        float angle, TPoint centre, bool transparent) {
    if (painter_ == nullptr || points.size() < 3) return;
    UseLogicalSpace();
    UseClip();
    const QBrush brush = TileBrush(picture, tileWidth, tileHeight, angle, centre, transparent);
    painter_->save();
    // Intersecting keeps the fill inside both the canvas's clip and this rectangle; replacing the
    // clip would let it paint beyond the former.
    painter_->setClipRect(RectOf(rect.Left, rect.Top, rect.Right, rect.Bottom), Qt::IntersectClip);
    painter_->fillPath(PolygonPath(points), brush);
    painter_->restore();
}
