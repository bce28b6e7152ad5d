// TViewState: the view of a canvas. The control's bounds, the world window shown in it and the
// scales between them, the grid, and the turtle pen (position and heading) the connected-line
// primitives draw from. World coordinates are millimetres, screen coordinates control pixels.
// The canvas holds one and hands it out as canvas.View() (canvas.View().Wx1); code that needs
// only the view takes a TViewState&.
#pragma once

#include <QString>
#include <array>

// Caption and text of the message shown when a view window asks for a magnification outside
// 0.001 .. 1000.
QString MagnificationTitle();
QString MagnificationMessage(double magnification);

// What SetViewWindow did.
enum class TViewResult {
    Changed,                 // the new window and scales hold
    UnitScales,              // a window of no height: both scales became 1
    NoControlHeight,         // a control under one pixel high: nothing changed
    MagnificationOutOfRange, // refused after showing MagnificationMessage(Magnification)
    NotFinite,               // the window gave no finite scale; the previous view holds
};
struct TViewChange {
    TViewResult Result = TViewResult::Changed;
    double Magnification = 0; // abs(Fact) asked for; meaningful when out of range
};

struct TViewState {
    // The control's bounds in its parent.
    int Left = 0, Top = 0, Width = 0, Height = 0;

    // The world window, the scales from world to screen and the viewport in control pixels.
    double Wx1 = 0, Wx2 = 0, Wy1 = 0, Wy2 = 0;
    double Fact = 0;
    double XScale = 0;
    bool DirY = true;
    std::array<double, 4> Viewport{}; // x1, y1, x2, y2 in control pixels

    // The turtle pen: position (world) and heading (degrees).
    double Lpx = 0, Lpy = 0;
    double Angle = 0;

    // The grid: shown while Grid is set, from the origin (Grid_x0, Grid_y0) at these steps.
    bool Grid = false;
    float Grid_x0 = 0, Grid_y0 = 0;
    float Grid_dx = 0, Grid_dy = 0;
    // Pixels per inch of the screen the control is on; the grid's density test uses it.
    double ScreenPixelsPerInch = 96;

    // Window and viewport become the control's bounds: the identity map.
    int ResetView();
    // Zooms to the world rectangle spanned by two corners; the width follows the control's
    // shape. A refused window leaves the previous view. A magnification outside 0.001 .. 1000
    // is refused with its message to the user: the user's own view changes.
    TViewChange SetViewWindow(double x1, double y1, double x2, double y2);
    // The same zoom at whatever magnification the window asks, telling no one: for a render
    // that frames a whole drawing off the screen (a thumbnail, made on a worker thread, which
    // has no user to ask). Only a window of no finite scale is refused.
    TViewChange SetViewWindowAtAnyMagnification(double x1, double y1, double x2, double y2);
    void WorldToScreen(float& x, float& y) const;
    void ScreenToWorld(float& x, float& y) const;
    void MoveTo(double x, double y) {
        Lpx = x;
        Lpy = y;
    }
    void Turn(double degrees);
};
