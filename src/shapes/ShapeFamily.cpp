// The shared family rules that read the canvas's view and layer tables, kept out of line so
// that ShapeFamily.h does not bring those groups to every family and its tests.
#include "shapes/ShapeFamily.h"

#include "engine/LayerTables.h"
#include "engine/ViewState.h"

namespace ShapeFamily {

float PickTolerance(const TScaleCanvas& sc, double pixels) {
    const double reach = std::fabs(pixels / sc.View().Fact);
    return std::isfinite(reach) ? static_cast<float>(reach) : 0.0f;
}

void PixelToWorld(const TScaleCanvas& sc, int px, int py, float& x, float& y) {
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    sc.View().ScreenToWorld(x, y);
}

TABox ViewBox(const TScaleCanvas& sc) {
    const TViewState& view = sc.View();
    TABox box;
    box.X1 = static_cast<float>(std::min(view.Wx1, view.Wx2));
    box.X2 = static_cast<float>(std::max(view.Wx1, view.Wx2));
    box.Y1 = static_cast<float>(std::min(view.Wy1, view.Wy2));
    box.Y2 = static_cast<float>(std::max(view.Wy1, view.Wy2));
    return box;
}

TLayerBytes LayerBytesOf(const TScaleCanvas& sc, int layer) {
    return {LayerTableByte(sc.Layers().ShowLayer, layer),
            LayerTableByte(sc.Layers().SearchLayer, layer)};
}

} // namespace ShapeFamily
