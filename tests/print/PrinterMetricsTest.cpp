// Printer metrics from a device's capabilities, and the countdown of a print.
#include "print/PrinterMetrics.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"

#include <QPageLayout>
#include <QTemporaryDir>

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

namespace {

// The device gives the sheet and its offsets in dots but the printable area in millimetres, so the
// far margins can only be found after converting.
TEST(PrinterMetricsTest, MarginsAndFrameComeFromTheDevice) {
    TScaleCanvas sc(100, 100);
    sc.NewDocument();
    // Set beforehand, so that the check below shows the reading itself clears it.
    sc.PrintSettings().PRotate = true;
    TDeviceCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = 600;
    caps.PhysicalWidth = 4800;
    caps.PhysicalHeight = 6000;
    caps.PhysicalOffsetX = caps.PhysicalOffsetY = 120;
    caps.HorzSize = 190;
    caps.VertSize = 240;
    ReadPrinterMetrics(sc, caps);
    const TPrintSettings& p = sc.PrintSettings();
    EXPECT_FALSE(p.PRotate);
    EXPECT_FLOAT_EQ(p.PrintableWidth, 190);
    EXPECT_FLOAT_EQ(p.PrintableHeight, 240);
    EXPECT_FLOAT_EQ(p.PrintDPIX, 600);
    // Dots to millimetres: 4800 / 600 x 25.4 = 203.2, and the offset of 120 dots is 5.08.
    EXPECT_NEAR(p.PrintWidth, 203.2, 1e-4);
    EXPECT_NEAR(p.PrintHeight, 254.0, 1e-4);
    EXPECT_NEAR(p.PrintLeftMargin, 5.08, 1e-4);
    EXPECT_NEAR(p.PrintTopMargin, 5.08, 1e-4);
    // What the printable area and the near margin leave of the sheet: 203.2 - 190 - 5.08 = 8.12
    // across, 254 - 240 - 5.08 = 8.92 down.
    EXPECT_NEAR(p.PrintRightMargin, 8.12, 1e-4);
    EXPECT_NEAR(p.PrintBottomMargin, 8.92, 1e-4);
    EXPECT_NEAR(p.PrintFramePos.X, 5.08, 1e-4);
    // The frame's Y equals the bottom margin, not the top one.
    EXPECT_NEAR(p.PrintFramePos.Y, 8.92, 1e-4);
    EXPECT_NEAR(p.PrintPaperX0, 0, 1e-6);
    // The bottom margin less the top one, 8.92 - 5.08.
    EXPECT_NEAR(p.PrintPaperY0, 3.84, 1e-4);
}

TEST(PrinterMetricsTest, QtPageLayoutGivesTheDeviceCapsOfItsOrientation) {
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                               QMarginsF(5, 5, 7, 15), QPageLayout::Millimeter);
    const TDeviceCaps caps = DeviceCapsOf(portrait, 600);
    EXPECT_EQ(caps.LogPixelsY, 600);
    // 210 mm is 4960.6 dots, hence the tolerance of one dot for whole numbers.
    EXPECT_NEAR(caps.PhysicalWidth, 210 / 25.4 * 600, 1);
    EXPECT_NEAR(caps.PhysicalHeight, 297 / 25.4 * 600, 1);
    EXPECT_NEAR(caps.PhysicalOffsetX, 5 / 25.4 * 600, 1);
    EXPECT_NEAR(caps.PhysicalOffsetY, 5 / 25.4 * 600, 1);
    // Left and right margins come off the width, 210 - 5 - 7; top and bottom off the height, 297 -
    // 5 - 15.
    EXPECT_EQ(caps.HorzSize, 198);
    EXPECT_EQ(caps.VertSize, 277);
    QPageLayout landscape = portrait;
    landscape.setOrientation(QPageLayout::Landscape);
    const TDeviceCaps turned = DeviceCapsOf(landscape, 600);
    EXPECT_EQ(turned.PhysicalWidth, caps.PhysicalHeight);
    // The long side now lies across, less the same 5 and 7 mm: 297 - 12 = 285.
    EXPECT_EQ(turned.HorzSize, 285); // the margins turn with the sheet
}

class CountdownTest : public ::testing::Test {
  protected:
    CountdownTest() : sc(300, 100) {
        MakePixelCanvas(sc, 300, 100);
        // On a white ground, red pixels can come only from the countdown.
        FillSurfaces(sc, 0xFFFFFF);
    }
    // Counts pure red (255, red being the low byte) in the top left 200 x 40 pixels; blended
    // shades do not count.
    int RedPixels() {
        int red = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                red += sc.ControlCanvas().Pixel(x, y) == 255;
        return red;
    }
    TScaleCanvas sc;
};

TEST_F(CountdownTest, CountOffLeavesTheCountAlone) {
    sc.Count = false;
    sc.DataCount = 5;
    sc.StepDataCount();
    sc.ShowDataCount("x");
    EXPECT_EQ(sc.DataCount, 5);
    EXPECT_EQ(RedPixels(), 0);
}

TEST_F(CountdownTest, CountsEveryElementPaintsAtItsOwnPaceAndErasesAtZero) {
    sc.DataCount = 1000;
    sc.StepDataCount(); // the writer's step paints nothing
    EXPECT_EQ(RedPixels(), 0);
    sc.ShowDataCount("line", 12);
    EXPECT_GT(RedPixels(), 0);
    // Taken after the first painting, so that only the loop's requests are compared.
    const int requests = sc.RepaintRequests;
    for (int i = 0; i < 100; ++i)
        sc.ShowDataCount("line", i);
    // One step, one showing and the loop's hundred: calls that paint nothing still count.
    EXPECT_EQ(sc.DataCount, 1000 - 102);
    EXPECT_LE(sc.RepaintRequests - requests, 2); // painted at most once per interval
    // Reaching zero must erase at once, even within the interval since the last painting.
    sc.DataCount = 1;
    sc.ShowDataCount("line");
    EXPECT_EQ(sc.DataCount, 0);
    EXPECT_EQ(RedPixels(), 0);
}

// The JW_CAD drawing writer counts each record it writes off the countdown, painting nothing.
TEST_F(CountdownTest, TheJwWriterStepsTheCount) {
    for (int i = 0; i < 3; ++i)
        sc.AddLine(1, 1, 0, float(i), 10, float(i), 0, 1, 1);
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/count.jwc").toStdString();
    WriteJwDrawing(sc, path);
    EXPECT_EQ(sc.DataCount, 0);
    EXPECT_EQ(RedPixels(), 0);
    sc.Count = false;
    // A value unlike the three lines of the drawing, so that the writer's own total shows.
    sc.DataCount = 7;
    WriteJwDrawing(sc, path);
    EXPECT_EQ(sc.DataCount, 3); // set to its total, never counted off
}

} // namespace
