// What the print back-ends draw on beyond the plain drawing target: the printer's page
// (TVectorCanvas) and a raster print's tile (TTileCanvas). On both, logical y may run upwards;
// arcs and fills are given in logical units.
#pragma once

#include "platform/DrawCanvas.h"

#include <QBrush>
#include <QPainterPath>
#include <span>

class TPrintCanvas : public TDrawCanvas {
  public:
    // The elliptic arc inscribed in the box from the radial through (x3, y3) to the radial
    // through (x4, y4), counter-clockwise with logical y upwards; equal radials give the whole
    // ellipse.
    virtual void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4) = 0;
    // The inside of the polygon (alternate rule) within rect, painted with brush, or with the
    // picture tile repeated over it (tile units wide and high, turned by angle degrees about
    // centre; pure white left transparent when asked). Nothing else of the canvas changes.
    virtual void FillPolygonInRect(std::span<const TPoint> points, const TRect& rect,
                                   const TBrush& brush) = 0;
    virtual void FillPolygonWithTile(std::span<const TPoint> points, const TRect& rect,
                                     const TBitmap& picture, int tileWidth, int tileHeight,
                                     float angle, TPoint centre, bool transparent) = 0;

  protected:
    // The polygon as a closed path filled by the alternate rule, in logical units.
    static QPainterPath PolygonPath(std::span<const TPoint> points);
    // The brush of a picture tile in logical units with y upwards: the picture stretched to the
    // tile and turned about centre, its rows running down the page.
    static QBrush TileBrush(const TBitmap& picture, int tileWidth, int tileHeight, float angle,
                            TPoint centre, bool transparent);
};
