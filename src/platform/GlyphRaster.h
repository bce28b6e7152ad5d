// Scan conversion of a glyph's outline into the pixels it lights, without antialiasing: the
// figures are filled by the non-zero winding rule sampled at pixel centres, and a stem or bar
// narrower than a pixel, which no pixel centre falls in, still lights the pixel nearest the middle
// of its cross-section (in rows for stems, in columns for bars), so that a glyph with ink at its
// size never vanishes. The glyphs of the raster canvas at a turn come from here, and the ones
// drawn upright borrow the pixels of the strokes the font engine dropped.
#pragma once

#include <QPolygonF>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

class TGlyphRaster {
  public:
    // A run of lit pixels X0..X1 of row Y.
    struct TRun {
        int Y, X0, X1;
    };

    using TFigures = std::span<const QPolygonF>;

    // Fills each group of closed figures (a figure's last point joins its first) on its own and
    // lights the pixels any of them lights; points are in pixels, a pixel's centre at +0.5.
    // Figures reaching more than reach pixels from the origin are not filled (false).
    bool Fill(std::initializer_list<TFigures> groups, double reach);

    // What the last Fill lit, row by row from the top, runs from the left.
    const std::vector<TRun>& Runs() const { return runs_; }
    // Whether the last Fill lit the pixel (x, y).
    bool Lit(int x, int y) const;

  private:
    // An edge from (X0, Y0) down to Y1, Y0 < Y1, along y for rows and along x for columns.
    struct TEdge {
        double X0, Y0, Y1, Slope; // Slope: the change of x per unit of y
        int Winding;
    };
    // The edges of the figures, each from its lower to its higher coordinate along the scan
    // (y for rows, x for columns), with the direction it had.
    void CollectEdges(TFigures figures, bool columns);
    // Scans the figures across rows (or columns): the sampled pixels lit, and the pixel in the
    // middle of each section no sample falls in kept as a dropout.
    void Scan(TFigures figures, bool columns);
    std::uint8_t& At(int x, int y) {
        return grid_[size_t(y - top_) * size_t(width_) + size_t(x - left_)];
    }
    bool Inside(int x, int y) const {
        return x >= left_ && y >= top_ && x < left_ + width_ && y < top_ + height_;
    }
    // Lights the dropouts whose neighbours along the scan are both dark.
    void LightDropouts(bool columns);
    void MakeRuns();

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::vector<std::uint8_t> grid_;
    std::vector<TEdge> edges_;
    std::vector<size_t> active_;
    std::vector<std::pair<double, int>> crossings_;
    std::vector<std::pair<int, int>> dropouts_;
    std::vector<TRun> runs_;
};
