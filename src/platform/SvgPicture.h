// An SVG picture drawn through the vector canvas, the stand-in for an enhanced metafile: the
// picture has a physical size in millimetres and its logical units are the dots of a reference
// device of a given resolution, with y upwards (a point (x, y) of the picture's rows-down dots is
// drawn at (x, -y)), as the raster tiles take them.
#pragma once

#include "platform/VectorCanvas.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <string>

class TSvgPicture {
  public:
    // widthDots x heightDots dots of the reference device, shown as mmWidth x mmHeight.
    TSvgPicture(int widthDots, int heightDots, double mmWidth, double mmHeight, int dpi);
    TSvgPicture(const TSvgPicture&) = delete;
    TSvgPicture& operator=(const TSvgPicture&) = delete;

    TVectorCanvas& Canvas() { return canvas_; }
    // Ends the drawing and gives the SVG document; the canvas draws nothing more.
    std::string Finish();

  private:
    double mmWidth_, mmHeight_;
    QBuffer buffer_;
    QSvgGenerator generator_;
    QPainter painter_;
    TVectorCanvas canvas_;
};
