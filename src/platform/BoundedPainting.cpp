// The bounded paint engine: every drawing call arrives here with the painter's state, is measured
// against the budget, has its geometry flattened and cut in device pixels, and is handed on in
// its own logical coordinates to a QPainter on the image, so pens, brushes, dashes, clips and
// transforms stay Qt's own. Only geometry reaching past the image and its margin is cut; the
// rest passes through unchanged.
#include "platform/BoundedPainting.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>

namespace {

// The processor time the calling thread has spent. The budget counts the drawing's own work, so
// that a machine busy with other things, which only makes the drawing wait, refuses no picture.
std::chrono::nanoseconds ThreadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// The pixels kept around the image for fills; strokes add their own reach to it.
constexpr double kFillMargin = 2;

// A closed polygon cut to box, one side at a time (Sutherland and Hodgman). What lies outside
// becomes runs along the box's sides, which is right for filling: the winding of every point
// inside the box is kept.
QPolygonF CutPolygon(const QPolygonF& polygon, const QRectF& box) {
    QPolygonF points = polygon;
    const auto cutSide = [&points](auto inside, auto crossing) {
        QPolygonF kept;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF a = points[i], b = points[(i + 1) % points.size()];
            const bool aIn = inside(a), bIn = inside(b);
            if (aIn) kept << a;
            if (aIn != bIn) kept << crossing(a, b);
        }
        points = std::move(kept);
    };
    const auto atX = [](double x) {
        return [x](QPointF a, QPointF b) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
    };
    const auto atY = [](double y) {
        return [y](QPointF a, QPointF b) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
    };
    cutSide([&](QPointF p) { return p.x() >= box.left(); }, atX(box.left()));
    cutSide([&](QPointF p) { return p.x() <= box.right(); }, atX(box.right()));
    cutSide([&](QPointF p) { return p.y() >= box.top(); }, atY(box.top()));
    cutSide([&](QPointF p) { return p.y() <= box.bottom(); }, atY(box.bottom()));
    return points;
}

// An upper bound of how much the linear part of t lengthens any vector.
double LargestStretch(const QTransform& t) {
    return std::sqrt(t.m11() * t.m11() + t.m12() * t.m12() + t.m21() * t.m21() + t.m22() * t.m22());
}

} // namespace

bool CutSegment(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

class TBoundedPaintEngine : public QPaintEngine {
  public:
    TBoundedPaintEngine(QImage& image, std::chrono::milliseconds timeBudget,
                        std::int64_t pixelBudget)
        : QPaintEngine(AllFeatures), image_(image), deadline_(ThreadTime() + timeBudget),
          pixelsLeft_(pixelBudget) {}

    bool OverBudget() const { return overBudget_; }

    bool begin(QPaintDevice*) override { return target_.begin(&image_); }
    bool end() override { return target_.end(); }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen) pen_ = state.pen();
        if (dirty & DirtyBrush) brush_ = state.brush();
        if (dirty & DirtyTransform) transform_ = state.transform();
        if (dirty & DirtyBrushOrigin) target_.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyBackground) target_.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode) target_.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyCompositionMode) target_.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity) target_.setOpacity(state.opacity());
        if (dirty & DirtyHints) {
            for (const QPainter::RenderHint hint :
                 {QPainter::Antialiasing, QPainter::TextAntialiasing,
                  QPainter::SmoothPixmapTransform, QPainter::LosslessImageRendering})
                target_.setRenderHint(hint, state.renderHints().testFlag(hint));
        }
        // A clip is given in the logical coordinates of the transform of its moment.
        if (dirty & (DirtyClipPath | DirtyClipRegion)) target_.setTransform(state.transform());
        if (dirty & DirtyClipPath) target_.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipRegion)
            target_.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipEnabled) target_.setClipping(state.isClipEnabled());
    }

    void drawPath(const QPainterPath& path) override {
        DrawShape(path, brush_.style() != Qt::NoBrush);
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPainterPath path;
        path.setFillRule(mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode) path.closeSubpath();
        DrawShape(path, mode != PolylineMode && brush_.style() != Qt::NoBrush);
    }

    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QList<QPointF> floating;
        floating.reserve(count);
        for (int i = 0; i < count; ++i)
            floating << QPointF(points[i]);
        drawPolygon(floating.constData(), count, mode);
    }

    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override {
        if (!Spend(transform_.mapRect(rect))) return;
        target_.setTransform(transform_);
        target_.drawPixmap(rect, pixmap, source);
    }

    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        if (!Spend(transform_.mapRect(rect))) return;
        target_.setTransform(transform_);
        target_.drawImage(rect, image, source, flags);
    }

  private:
    QRectF ImageBox() const { return QRectF(0, 0, image_.width(), image_.height()); }

    // How far past the image a stroke of the pen may start and still reach into it, in pixels.
    double StrokeReach() const {
        const double width = std::max(1.0, stroke_.widthF());
        const double onDevice = stroke_.isCosmetic() ? width : width * LargestStretch(transform_);
        const double miter = stroke_.joinStyle() == Qt::MiterJoin ? stroke_.miterLimit() : 1.0;
        return onDevice * std::max(1.0, miter) + kFillMargin;
    }

    // Charges the painted part of box (device pixels); false, and nothing more is drawn, once
    // the time or the pixels are spent.
    bool Spend(const QRectF& box) {
        if (overBudget_) return false;
        const QRectF painted = box & ImageBox();
        const double area = std::ceil(painted.width()) * std::ceil(painted.height());
        pixelsLeft_ -= std::max<std::int64_t>(1, std::int64_t(std::min(area, 1e15)));
        if (pixelsLeft_ < 0 || (++calls_ % kCallsPerClockReading == 0 && ThreadTime() > deadline_))
            overBudget_ = true;
        return !overBudget_;
    }

    // The pen as drawn: one thinner than a pixel on the image draws a line of one pixel, as
    // GDI does, not a faint trace of a line that Qt would spend long on.
    QPen StrokePen() const {
        QPen pen = pen_;
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        if (!pen.isCosmetic() && pen.widthF() * scale < 1) {
            pen.setCosmetic(true);
            pen.setWidthF(1);
        }
        return pen;
    }

    void DrawShape(const QPainterPath& path, bool fills) {
        stroke_ = StrokePen();
        const bool strokes = stroke_.style() != Qt::NoPen;
        if (overBudget_ || (!fills && !strokes) || !transform_.isInvertible()) return;
        const QRectF onDevice = transform_.mapRect(path.controlPointRect());
        const double reach = strokes ? StrokeReach() : kFillMargin;
        const QRectF strokeBox = ImageBox().adjusted(-reach, -reach, reach, reach);
        const QRectF fillBox =
            ImageBox().adjusted(-kFillMargin, -kFillMargin, kFillMargin, kFillMargin);
        if (!onDevice.intersects(strokeBox)) return; // nothing of it can show
        if (!Spend(onDevice.adjusted(-reach, -reach, reach, reach))) return;
        target_.setTransform(transform_);
        if (strokeBox.contains(onDevice)) {
            target_.setPen(strokes ? stroke_ : QPen(Qt::NoPen));
            target_.setBrush(fills ? brush_ : QBrush());
            target_.drawPath(path);
            return;
        }
        const QList<QPolygonF> polygons = path.toSubpathPolygons(transform_);
        const QTransform back = transform_.inverted();
        if (fills) {
            QPainterPath area;
            area.setFillRule(path.fillRule());
            for (const QPolygonF& polygon : polygons) {
                const QPolygonF cut = CutPolygon(polygon, fillBox);
                if (cut.size() < 3) continue;
                area.addPolygon(back.map(cut));
                area.closeSubpath();
            }
            target_.setPen(Qt::NoPen);
            target_.setBrush(brush_);
            target_.drawPath(area);
        }
        if (strokes) StrokeCut(polygons, strokeBox, back);
    }

    // The pieces of the flattened outlines inside box, stroked with the pen; a dashed pen
    // starts each piece where its pattern stood there.
    void StrokeCut(const QList<QPolygonF>& polygons, const QRectF& box, const QTransform& back) {
        const bool dashed = stroke_.style() != Qt::SolidLine;
        const double unit = std::max(1.0, stroke_.widthF());
        QPainterPath solid;
        QPolygonF piece;
        double run = 0, pieceRun = 0; // pattern lengths, in pen widths
        const auto flush = [&] {
            if (piece.size() >= 2) {
                const QPolygonF logical = back.map(piece);
                if (dashed) {
                    QPen pen = stroke_;
                    pen.setDashOffset(stroke_.dashOffset() + pieceRun);
                    QPainterPath one;
                    one.addPolygon(logical);
                    target_.setPen(pen);
                    target_.setBrush(Qt::NoBrush);
                    target_.drawPath(one);
                } else {
                    solid.addPolygon(logical);
                }
            }
            piece.clear();
        };
        for (const QPolygonF& polygon : polygons) {
            if (box.contains(polygon.boundingRect())) {
                flush();
                piece = polygon;
                pieceRun = run;
                for (qsizetype i = 1; i < polygon.size(); ++i)
                    run += Length(polygon[i - 1], polygon[i], back) / unit;
                if (!dashed && polygon.isClosed() && polygon.size() > 2) {
                    solid.addPolygon(back.map(polygon));
                    solid.closeSubpath();
                    piece.clear();
                }
                flush();
                continue;
            }
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                const QPointF a = polygon[i - 1], b = polygon[i];
                const double length = Length(a, b, back) / unit;
                double t0, t1;
                if (!CutSegment(a, b, box, t0, t1)) {
                    flush();
                } else {
                    const QPointF from = a + (b - a) * t0, to = a + (b - a) * t1;
                    if (piece.isEmpty() || t0 > 0) {
                        flush();
                        piece << from;
                        pieceRun = run + length * t0;
                    }
                    piece << to;
                    if (t1 < 1) flush();
                }
                run += length;
            }
            flush();
        }
        if (!solid.isEmpty()) {
            target_.setPen(stroke_);
            target_.setBrush(Qt::NoBrush);
            target_.drawPath(solid);
        }
    }

    // The length of a..b (device pixels) as the pen's pattern measures it: in pixels for a
    // cosmetic pen, else in logical units (back maps device pixels to them).
    double Length(QPointF a, QPointF b, const QTransform& back) const {
        const QPointF d = stroke_.isCosmetic() ? b - a : back.map(b) - back.map(a);
        return std::hypot(d.x(), d.y());
    }

    QImage& image_;
    QPainter target_;
    // The thread's processor time is read every few calls: reading it is a call to the system.
    static constexpr unsigned kCallsPerClockReading = 16;
    std::chrono::nanoseconds deadline_;
    std::int64_t pixelsLeft_;
    unsigned calls_ = kCallsPerClockReading - 1; // the first call reads the clock
    bool overBudget_ = false;
    QPen pen_;    // the painter's
    QPen stroke_; // the pen of the shape being drawn, after StrokePen
    QBrush brush_;
    QTransform transform_;
};

TBoundedPaintDevice::TBoundedPaintDevice(QImage& image, std::chrono::milliseconds timeBudget,
                                         std::int64_t pixelBudget)
    : image_(image),
      engine_(std::make_unique<TBoundedPaintEngine>(image, timeBudget, pixelBudget)) {}

TBoundedPaintDevice::~TBoundedPaintDevice() = default;

bool TBoundedPaintDevice::OverBudget() const {
    return engine_->OverBudget();
}

QPaintEngine* TBoundedPaintDevice::paintEngine() const {
    return engine_.get();
}

int TBoundedPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return image_.width();
    case PdmHeight:
        return image_.height();
    case PdmWidthMM:
        return image_.widthMM();
    case PdmHeightMM:
        return image_.heightMM();
    case PdmNumColors:
        return image_.colorCount();
    case PdmDepth:
        return image_.depth();
    case PdmDpiX:
        return image_.logicalDpiX();
    case PdmDpiY:
        return image_.logicalDpiY();
    case PdmPhysicalDpiX:
        return image_.physicalDpiX();
    case PdmPhysicalDpiY:
        return image_.physicalDpiY();
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
