// Printer metrics: device dots and millimetres into the canvas's print settings.
#include "print/PrinterMetrics.h"

#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"

namespace {

constexpr double kMmPerInch = 25.4;
// The reciprocal of 25.4 rounded to ten decimals, so converting dots to millimetres and back
// agrees closely but not exactly.
constexpr double kInchPerMm = 0.0393700787;

// The float divisor keeps the fraction of an inch: 4960 dots at 600 dpi give about 209.97 mm. A
// resolution of zero or less yields 0 instead of a division by zero.
float DotsToMm(int dots, float dotsPerInch) {
    return dotsPerInch > 0 ? float(dots / dotsPerInch * kMmPerInch) : 0.0f;
}

} // namespace

void ReadPrinterMetrics(TScaleCanvas& sc, const TDeviceCaps& caps) {
    TPrintSettings& p = sc.PrintSettings();
    p.PRotate = false;
    p.PrintableWidth = float(caps.HorzSize);
    p.PrintableHeight = float(caps.VertSize);
    p.PrintDPIX = float(caps.LogPixelsX);
    p.PrintDPIY = float(caps.LogPixelsY);
    p.PrintWidth = DotsToMm(caps.PhysicalWidth, p.PrintDPIX);
    p.PrintHeight = DotsToMm(caps.PhysicalHeight, p.PrintDPIY);
    p.PrintLeftMargin = DotsToMm(caps.PhysicalOffsetX, p.PrintDPIX);
    p.PrintTopMargin = DotsToMm(caps.PhysicalOffsetY, p.PrintDPIY);
    // These two margins are remainders, so the sheet size and the left and top margins must be set
    // first: 210 wide, 200 printable and 4 left leave 6.
    p.PrintRightMargin = p.PrintWidth - p.PrintableWidth - p.PrintLeftMargin;
    p.PrintBottomMargin = p.PrintHeight - p.PrintableHeight - p.PrintTopMargin;
    p.PrintFramePos = {p.PrintLeftMargin, p.PrintBottomMargin};
    p.PrintPaperX0 = p.PrintFramePos.X - p.PrintLeftMargin;
    p.PrintPaperY0 = p.PrintFramePos.Y - p.PrintTopMargin;
}

void SetVectorPrintResolution(TScaleCanvas& sc, const TDeviceCaps& caps) {
    TPrintSettings& p = sc.PrintSettings();
    // Taken from the capabilities directly, so ReadPrinterMetrics need not have run; 600 dpi gives
    // about 23.62 dots per mm.
    p.DotsPerMmX = p.PrintDotsPerMMX = caps.LogPixelsX * kInchPerMm;
    p.DotsPerMmY = p.PrintDotsPerMMY = caps.LogPixelsY * kInchPerMm;
}

void SetRasterPrintResolution(TScaleCanvas& sc) {
    TPrintSettings& p = sc.PrintSettings();
    // One setting serves both axes, whatever the device's own resolution.
    p.DotsPerMmX = p.DotsPerMmY = p.ImagePrintDPI * kInchPerMm;
    p.PrintDotsPerMMX = p.PrintDotsPerMMY = p.DotsPerMmX;
}
