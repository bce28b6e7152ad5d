// The raster print back-end: one world rectangle of a drawing rendered into tiles of at most
// 1024 x 1024 dots at the raster resolution (DotsPerMmX and DotsPerMmY, from ImagePrintDPI),
// the eight passes drawing each element into the tiles its box reaches, and the tiles stretched
// onto the page at the printer's own resolution where the vector back-end would put the same
// region, turned as it turns. The job itself (begin, end, abort) belongs to the caller.
#pragma once

#include "print/PrintPasses.h"

#include "platform/Printer.h"

#include <vector>

class TScaleCanvas;

// The tiles of a region W x H dots wide at the magnification: C = W / 1024 + 1 columns and
// R = H / 1024 + 1 rows; column k starts k W / C dots from the region's left (row k likewise
// from its bottom), so that the tiles share the region out to its last dot and none passes
// 1024 dots. A region narrower than 1 mm gets tiles 1 dot wide (lower: 1 dot high).
struct TRasterTileGrid {
    int Width = 0, Height = 0;    // W, H
    int Left = 0, Bottom = 0;     // the region's lower-left corner in logical dots
    std::vector<int> ColumnEdges; // C + 1 edges from 0 to W
    std::vector<int> RowEdges;    // R + 1 edges from 0 to H
    bool OneDotWide = false, OneDotHigh = false;
    int Columns() const { return int(ColumnEdges.size()) - 1; }
    int Rows() const { return int(RowEdges.size()) - 1; }
    // The dots of tile column i and row j as its bitmap holds them.
    int TileWidth(int i) const;
    int TileHeight(int j) const;
};
TRasterTileGrid RasterTileGrid(const TABox& region, float magnification, double dotsPerMmX,
                               double dotsPerMmY);

// Renders the job's region into tiles and sends them to page. 0 when the page was sent, -1 when
// Esc stopped it (nothing is sent; the caller aborts the job). The line-type lengths are put
// back on every exit. The clip rectangles of the pattern polygons are traced to "KsClipBox.~xt"
// in the document's folder when it can be written; the print never depends on it.
int PrintRaster(TScaleCanvas& sc, TPrintPage& page, const TPrintJob& job);

// Tile primitives, in world mm times the magnification, turned into dots by DotsPerMmY: the
// segment and arcs of the page (VectorPrintLine ...) drawn on a tile, whose arc is its own up
// to 32768 in the box's dot sums.
void RasterPrintLine(TScaleCanvas& sc, TDrawCanvas& tile, float x1, float y1, float x2, float y2);
void RasterPrintLineTo(TScaleCanvas& sc, TDrawCanvas& tile, float x, float y);
void RasterPrintArc(TScaleCanvas& sc, TPrintCanvas& tile, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt);
void RasterPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& tile, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt);
