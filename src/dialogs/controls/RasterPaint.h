// The paint event of the controls drawn through the platform's raster canvas: the control's
// picture is made on a bitmap of its size with the GDI pixel rules, then copied to the screen.
#pragma once

#include "platform/Bitmap.h"
#include "platform/RasterCanvas.h"

#include <QPainter>
#include <QWidget>

template <class Control> void PaintOnRaster(Control& control) {
    TBitmap bitmap(control.width(), control.height());
    TRasterCanvas canvas(bitmap);
    control.Paint(canvas, {0, 0, control.width(), control.height()});
    QPainter painter(&control);
    painter.drawImage(0, 0, bitmap.Image());
}
