// The printer's page geometry read into the canvas's print settings, as both print back-ends
// read it when a print starts.
#pragma once

#include "platform/Printer.h"

class TScaleCanvas;

// The printable area, resolution, sheet and margins (mm) from the device's capabilities; the
// bottom margin is what the sheet leaves below the printable area. PRotate is cleared and the
// print frame moves to (left margin, bottom margin).
void ReadPrinterMetrics(TScaleCanvas& sc, const TDeviceCaps& caps);
// The dots per millimetre a vector print places and sizes by: the device's resolution.
void SetVectorPrintResolution(TScaleCanvas& sc, const TDeviceCaps& caps);
// The dots per millimetre a raster print renders its tiles at: ImagePrintDPI.
void SetRasterPrintResolution(TScaleCanvas& sc);
