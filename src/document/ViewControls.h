// The view controls of a document window: the pan and zoom steps of the scroll bars and zoom
// buttons, the whole-paper view, the current layer alone, and the wheel. The scroll bars are
// step controls, not position indicators: every scroll event makes one step and the bar springs
// back to its middle. Plain functions over the window's mouse protocol (its canvas, command
// engine, band and status panels); the window maps its widgets' events onto them.
#pragma once

#include "document/DocumentCommands.h"

#include <QString>

class TMouseProtocol;

// The kinds of StepView.
enum TViewStepKind : int {
    vsLeft = 1,    // the window moves left by fraction of its width
    vsRight = 2,   // right
    vsDown = 3,    // by fraction of its height (down on the screen with y up)
    vsUp = 4,      // up
    vsZoomIn = 5,  // each corner 0.2 of the way to the centre
    vsZoomOut = 6, // each corner 0.2 of the way away from it
};

// One step of the view, then the full redraw, the band painted again and the zoom factor shown
// in status panel 2. A view the canvas refuses (magnification out of range) leaves the previous
// one, redrawn all the same.
void StepView(TMouseProtocol& mouse, int kind, float fraction);

// The step of a scroll event: back is up (vertical) or left, forward down or right; the thumb
// released at position pans by |position - 50| hundredths of the window. Other events do
// nothing. The caller puts the bar back to kScrollMiddle.
void ScrollView(TMouseProtocol& mouse, bool vertical, TScrollCode code, int position);

// The whole paper with 3 mm round it, the band painted again.
void ShowWholePaper(TMouseProtocol& mouse);
// The shapes of the current layer alone on the control; the back buffer keeps the drawing, so
// the next paint shows everything again.
void ShowCurrentLayerOnly(TMouseProtocol& mouse);
// A wheel notch away from the user zooms in one step, towards the user out; the band is then put
// at the cursor. False for a turn of no notch.
bool WheelZoom(TMouseProtocol& mouse, const TCanvasWheel& wheel);

// "×" and the magnification, as status panel 2 shows it ("×1", "×2.5").
QString ZoomFactorText(double fact);
