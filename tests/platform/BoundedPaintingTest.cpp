// The bounded paint device's time budget: the drawing's own work, not the time it waits.
#include "platform/BoundedPainting.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A drawing thread that waits longer than its budget (the machine busy with other work, the
// thread not scheduled) has spent nothing of it: what it draws then is drawn.
TEST(BoundedPainting, TheTimeBudgetCountsWorkNotWaiting) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    TBoundedPaintDevice bounded(image, std::chrono::milliseconds(200), 1 << 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QPainter painter(&bounded);
    painter.fillRect(QRect(0, 0, 10, 10), Qt::black);
    painter.end();
    EXPECT_FALSE(bounded.OverBudget());
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
}

} // namespace
