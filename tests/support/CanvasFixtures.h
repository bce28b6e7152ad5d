// The canvases the engine and shape tests draw on: a pixel view whose world units are its pixels
// (y down), the A3 paper viewed whole on a small control, and the A3 paper at one pixel per
// millimetre. Each test file extends the base structs with its own kind's Add helpers.
#pragma once

#include "engine/ScaleCanvas.h"

#include <gtest/gtest.h>

// The A3 landscape paper, in millimetres.
constexpr float kA3Width = 420, kA3Height = 297;

// Sizes the control and makes its window the control itself: magnification 1, y down.
void ViewPixels(TScaleCanvas& sc, int width, int height);

// Sizes the control and puts the world origin in its middle at one pixel per millimetre, y up.
void ViewCentredPixels(TScaleCanvas& sc, int width, int height);

// Sizes the control and shows the whole A3 paper on it; true when the view took it.
bool ViewA3Whole(TScaleCanvas& sc, int width, int height);

// Magnifies a pixel view by zoom about its top left corner: world = pixels / zoom.
void ZoomPixelView(TScaleCanvas& sc, double zoom);

// Gives the back buffer the control's size and fills both surfaces with the colour.
void FillSurfaces(TScaleCanvas& sc, TColor color);

// A new, unmodified document on a pixel view; the surfaces are left as they are.
void MakePixelCanvas(TScaleCanvas& sc, int width, int height);

// A new, unmodified document showing the A3 paper whole, drawn through the line types (Real),
// with both surfaces filled with the background.
void MakeA3Canvas(TScaleCanvas& sc, int width, int height);

// A canvas whose world coordinates equal its pixels, so pick distances in the tests read as
// pixels.
struct TPixelCanvasBase {
    TScaleCanvas sc;
    explicit TPixelCanvasBase(int width = 400, int height = 300) {
        MakePixelCanvas(sc, width, height);
    }
};

// An empty A3 drawing viewed whole on a small control, surfaces filled with the background.
// Extend it, or use it as it is.
struct TA3Canvas {
    TScaleCanvas sc;
    explicit TA3Canvas(int width = 200, int height = 150) { MakeA3Canvas(sc, width, height); }

    // The colours on the pixel showing the world point.
    TColor BackAt(float x, float y) const {
        const TPoint p = sc.WorldToPixel(x, y);
        return sc.BackBuffer.Pixel(p.X, p.Y);
    }
    TColor ControlAt(float x, float y) const {
        const TPoint p = sc.WorldToPixel(x, y);
        return sc.ControlSurface.Pixel(p.X, p.Y);
    }
};

// A 420 x 297 control showing the A3 paper at magnification 1 without its frame: one pixel per
// millimetre, the world point (x, y) on pixel (x, 297 - y). The surfaces keep the colours the
// canvas was made with.
class TA3PaperTest : public ::testing::Test {
  protected:
    TScaleCanvas sc{int(kA3Width), int(kA3Height)};

    void SetUp() override {
        sc.NewDocument();
        sc.Real = true;
        sc.Waku = false;
        ViewA3Whole(sc, int(kA3Width), int(kA3Height));
    }
};
