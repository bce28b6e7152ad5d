// The canvases the engine and shape tests draw on: the view set-ups, out of line so that only
// the tests that read the view themselves include it.
#include "support/CanvasFixtures.h"

#include "engine/ViewState.h"

void ViewPixels(TScaleCanvas& sc, int width, int height) {
    sc.SetControlSize(width, height);
    sc.View().ResetView();
}

void ViewCentredPixels(TScaleCanvas& sc, int width, int height) {
    sc.SetControlSize(width, height);
    sc.View().ResetView();
    sc.View().SetViewWindow(-width / 2.0, -height / 2.0, width / 2.0, height / 2.0);
}

bool ViewA3Whole(TScaleCanvas& sc, int width, int height) {
    sc.SetControlSize(width, height);
    sc.View().ResetView();
    return sc.View().SetViewWindow(0, 0, kA3Width, kA3Height).Result == TViewResult::Changed;
}

void ZoomPixelView(TScaleCanvas& sc, double zoom) {
    TViewState& view = sc.View();
    view.XScale = view.Fact = zoom;
    view.Wx2 = view.Width / zoom;
    view.Wy2 = view.Height / zoom;
}

void FillSurfaces(TScaleCanvas& sc, TColor color) {
    sc.BackBuffer.SetSize(sc.View().Width, sc.View().Height);
    sc.BackBuffer.Fill(color);
    sc.ControlSurface.Fill(color);
}

void MakePixelCanvas(TScaleCanvas& sc, int width, int height) {
    sc.NewDocument();
    ViewPixels(sc, width, height);
    sc.Modified = false;
}

void MakeA3Canvas(TScaleCanvas& sc, int width, int height) {
    sc.NewDocument();
    EXPECT_TRUE(ViewA3Whole(sc, width, height));
    sc.Real = true;
    FillSurfaces(sc, sc.Palette[0]);
    sc.Modified = false;
}
