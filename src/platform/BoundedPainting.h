// A paint device that draws onto an image within bounds of work: geometry is cut to the image
// (and a margin wide enough for pens, joins and caps) before Qt strokes or fills it, so that a
// line millions of pixels long costs what its visible part costs, and the drawing holds a budget
// of time and of painted pixels, past which it draws nothing more and says so.
#pragma once

#include <QImage>
#include <QPaintDevice>
#include <QPointF>
#include <QRectF>
#include <chrono>
#include <cstdint>
#include <memory>

class TBoundedPaintEngine;

// The part of segment a..b inside box as the parameters t0 <= t1 along it (Liang and Barsky);
// false when it misses the box.
bool CutSegment(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1);

class TBoundedPaintDevice : public QPaintDevice {
  public:
    // Draws onto image, which must outlive the device; the budget counts from construction, in
    // the processor time of the thread that constructs and paints (the same one).
    // pixelBudget bounds the sum of the areas (in pixels) of what is painted, after the cut.
    TBoundedPaintDevice(QImage& image, std::chrono::milliseconds timeBudget,
                        std::int64_t pixelBudget);
    ~TBoundedPaintDevice() override;

    // True once a drawing call came after the budget ran out; the image then lacks that and all
    // that followed.
    bool OverBudget() const;

    QPaintEngine* paintEngine() const override;

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    QImage& image_;
    std::unique_ptr<TBoundedPaintEngine> engine_;
};
