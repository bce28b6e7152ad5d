// The raster print back-end. The tiles are rendered in raster dots, each a TTileCanvas whose
// mapping puts the region's lower-left corner on the lower-left corner of tile (0, 0); they
// reach the page through the vector back-end's mapping, each stretched over the printer dots
// of the part of the region it holds.
#include "print/RasterPrint.h"

#include "engine/DocumentSettings.h"
#include "engine/LineStyleState.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "platform/TextFile.h"
#include "platform/TileCanvas.h"
#include "print/PrinterMetrics.h"
#include "print/VectorPrint.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMostTileDots = 1024;
constexpr double kInchPerMm = 0.0393700787;

// floor(v + 0.5) of a value worked out in 32-bit float, as the grid's sizes are.
int NearestFloat(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::floor(std::clamp(v, -1e9f, 1e9f) + 0.5f));
}

// The edges of the parts a length of dots is shared out in: size / 1024 + 1 parts, the k-th
// edge at k size / parts.
std::vector<int> PartEdges(int size) {
    const int parts = size / kMostTileDots + 1;
    std::vector<int> edges(size_t(parts) + 1);
    for (int k = 0; k <= parts; ++k)
        edges[size_t(k)] = int(std::int64_t(k) * size / parts);
    return edges;
}

// The tiles of the grid, columns outer and rows inner, white, each mapped onto its part.
std::vector<TPrintTile> MakeTiles(const TRasterTileGrid& grid) {
    std::vector<TPrintTile> tiles;
    tiles.reserve(size_t(grid.Columns()) * size_t(grid.Rows()));
    for (int i = 0; i < grid.Columns(); ++i)
        for (int j = 0; j < grid.Rows(); ++j) {
            const int left = grid.Left + grid.ColumnEdges[size_t(i)];
            const int bottom = grid.Bottom + grid.RowEdges[size_t(j)];
            const int w = grid.TileWidth(i), h = grid.TileHeight(j);
            tiles.push_back({std::make_unique<TTileCanvas>(w, h, -left, bottom + h),
                             {left, bottom, left + w, bottom + h}});
        }
    return tiles;
}

// Each tile stretched over the printer dots of its part of the region, on the page as the
// vector back-end maps it. A tile goes into a PDF compressed, which takes a while for each:
// Esc is polled before every tile. False when it stopped the sending.
bool SendTiles(TScaleCanvas& sc, TPrintPage& page, const TPrintJob& job, bool turned,
               const TRasterTileGrid& grid, const std::vector<TPrintTile>& tiles) {
    const TDeviceCaps caps = page.Caps();
    const double rasterX = sc.PrintSettings().DotsPerMmX, rasterY = sc.PrintSettings().DotsPerMmY;
    const double printerX = caps.LogPixelsX * kInchPerMm, printerY = caps.LogPixelsY * kInchPerMm;
    const double sx = printerX / rasterX, sy = printerY / rasterY;
    TVectorCanvas& canvas = page.Canvas();
    canvas.SetMapping(PrintPageMapping(sc, job, turned, printerY));
    canvas.ClearClipRect();
    // The tiles are line art: a PDF keeps them lossless rather than as JPEG.
    canvas.SetLosslessPictures(true);
    // A tile's pixel stands for the logical dot at its lower-left corner; half a dot to the
    // left and up, its centre lies where the page puts that dot, so that raster and vector
    // prints of one drawing share their dots.
    const double left0 = grid.Left - 0.5, bottom0 = grid.Bottom + 0.5;
    size_t k = 0;
    for (int i = 0; i < grid.Columns(); ++i)
        for (int j = 0; j < grid.Rows(); ++j) {
            if (sc.CheckEsc()) return false;
            const double left = left0 + grid.ColumnEdges[size_t(i)];
            const double right = left0 + grid.ColumnEdges[size_t(i) + 1];
            const double bottom = bottom0 + grid.RowEdges[size_t(j)];
            const double top = bottom0 + grid.RowEdges[size_t(j) + 1];
            canvas.StretchDraw({PrintNearest(left * sx), PrintNearest(top * sy),
                                PrintNearest(right * sx), PrintNearest(bottom * sy)},
                               tiles[k++].Canvas->Bitmap());
        }
    return true;
}

} // namespace

int TRasterTileGrid::TileWidth(int i) const {
    return OneDotWide ? 1 : std::max(1, ColumnEdges[size_t(i) + 1] - ColumnEdges[size_t(i)]);
}

int TRasterTileGrid::TileHeight(int j) const {
    return OneDotHigh ? 1 : std::max(1, RowEdges[size_t(j) + 1] - RowEdges[size_t(j)]);
}

TRasterTileGrid RasterTileGrid(const TABox& region, float m, double dotsPerMmX, double dotsPerMmY) {
    TRasterTileGrid grid;
    const float dx = float(dotsPerMmX), dy = float(dotsPerMmY);
    grid.Width = std::max(0, NearestFloat((region.X2 - region.X1) * m * dx));
    grid.Height = std::max(0, NearestFloat((region.Y2 - region.Y1) * m * dy));
    grid.Left = NearestFloat(region.X1 * m * dx);
    grid.Bottom = NearestFloat(region.Y1 * m * dy);
    grid.ColumnEdges = PartEdges(grid.Width);
    grid.RowEdges = PartEdges(grid.Height);
    grid.OneDotWide = std::trunc(std::abs(region.X2 - region.X1)) == 0;
    grid.OneDotHigh = std::trunc(std::abs(region.Y2 - region.Y1)) == 0;
    return grid;
}

void RasterPrintLine(TScaleCanvas& sc, TDrawCanvas& tile, float x1, float y1, float x2, float y2) {
    VectorPrintLine(sc, tile, x1, y1, x2, y2);
}

void RasterPrintLineTo(TScaleCanvas& sc, TDrawCanvas& tile, float x, float y) {
    VectorPrintLineTo(sc, tile, x, y);
}

void RasterPrintArc(TScaleCanvas& sc, TPrintCanvas& tile, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt) {
    PrintArcWithin(sc, tile, cx, cy, r, flatness, start, end, tilt, RasterPassRules().ArcDotLimit);
}

void RasterPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& tile, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt) {
    VectorPrintArcPolyline(sc, tile, cx, cy, r, flatness, start, end, tilt);
}

int PrintRaster(TScaleCanvas& sc, TPrintPage& page, const TPrintJob& job) {
    const bool turned = sc.PrintSettings().PRotate;
    ReadPrinterMetrics(sc, page.Caps());
    sc.ESC = false;
    const TPatternKeeper keeper(sc.LinePattern());
    PreparePrintPatterns(sc, job.Magnification);
    const TRasterTileGrid grid =
        RasterTileGrid(job.Region, job.Magnification, sc.PrintSettings().DotsPerMmX,
                       sc.PrintSettings().DotsPerMmY);
    std::vector<TPrintTile> tiles = MakeTiles(grid);
    std::string trace;
    const bool done = RunPrintPasses(sc, job, RasterPassRules(), -1, nullptr, tiles, &trace);
    // The trace of an unsaved drawing, which has no folder, is not written anywhere.
    const std::string& folder = sc.DocumentSettings().DocumentFolder;
    if (!folder.empty()) SaveFileBytes(folder + "KsClipBox.~xt", trace);
    if (!done) return -1;

    if (!SendTiles(sc, page, job, turned, grid, tiles)) return -1;
    sc.ESC = false;
    return 0;
}
