// The two rulers of a document window, painted off-screen from the canvas's view: ticks every
// major, half and minor step of a spacing chosen from the view's height, labels in millimetres
// or centimetres where they fit.
#pragma once

#include "platform/Bitmap.h"

#include <string>

class TScaleCanvas;

struct TRulerSpacing {
    double Major = 10; // a power of ten, at least 10
    double Minor = 1;  // Major / 10
};

// The spacing for a view viewHeight world millimetres high (both rulers use it).
TRulerSpacing RulerSpacing(double viewHeight);
// Labels narrower than this many pixels are drawn: half the distance of two major ticks.
int RulerLabelLimit(double major, double fact);
// The label of a tick at world coordinate v (tenths of it in centimetre mode).
std::string RulerLabel(double v, bool centimetres);
// Width in pixels of a label in the ruler font (every label character is half-width).
int RulerLabelWidth(const std::string& label);

// Paints the top ruler (ticks along the view's x) and the left ruler (along its y) into bitmaps
// of the rulers' sizes, on palette entry 0 with ticks and labels in its inverse colour.
void PaintTopRuler(const TScaleCanvas& sc, TBitmap& ruler, bool centimetres);
void PaintLeftRuler(const TScaleCanvas& sc, TBitmap& ruler, bool centimetres);

// The background and ink colours of the rulers for a palette background.
inline TColor RulerInk(TColor background) {
    return 0xFFFFFF - (background & 0xFFFFFF);
}
