// The glyph scan conversion: edges crossed at the centres of rows, then of columns.
#include "platform/GlyphRaster.h"

#include <algorithm>
#include <cmath>

// Turns outlines into lit pixels on a grid sized to their bounding box, shared by all groups. Each
// group is scanned across rows and later across columns; the row pass lights the sampled pixels,
// and both passes leave sections too thin for a sample in dropouts_. Those are settled only once
// every group of the pass is scanned, so ink of one group counts beside a thin part of another.
// The finished grid is then read out as runs.
bool TGlyphRaster::Fill(std::initializer_list<TFigures> groups, double reach) {
    runs_.clear();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const TFigures figures : groups)
        for (const QPolygonF& figure : figures)
            for (const QPointF& p : figure) {
                // Written as a negated <= so that a NaN coordinate is refused too, before the int
                // conversions below.
                if (!(std::abs(p.x()) <= reach && std::abs(p.y()) <= reach)) return false;
                minX = any ? std::min(minX, p.x()) : p.x();
                maxX = any ? std::max(maxX, p.x()) : p.x();
                minY = any ? std::min(minY, p.y()) : p.y();
                maxY = any ? std::max(maxY, p.y()) : p.y();
                any = true;
            }
    width_ = height_ = 0;
    if (!any) return true;
    // The box keeps an empty margin, as Scan writes through At without a bounds check: x from 0.3
    // to 2.6 gives left_ -1 and width_ 6, pixels -1 to 4.
    left_ = int(std::floor(minX)) - 1;
    top_ = int(std::floor(minY)) - 1;
    width_ = int(std::ceil(maxX)) + 2 - left_;
    height_ = int(std::ceil(maxY)) + 2 - top_;
    grid_.assign(size_t(width_) * size_t(height_), 0);
    for (const bool columns : {false, true}) {
        dropouts_.clear();
        for (const TFigures figures : groups)
            Scan(figures, columns);
        LightDropouts(columns);
    }
    MakeRuns();
    return true;
}

void TGlyphRaster::CollectEdges(TFigures figures, bool columns) {
    edges_.clear();
    for (const QPolygonF& figure : figures) {
        const qsizetype n = figure.size();
        if (n < 2) continue;
        for (qsizetype i = 0; i < n; ++i) {
            QPointF a = figure[i], b = figure[(i + 1) % n];
            if (columns) {
                a = {a.y(), a.x()};
                b = {b.y(), b.x()};
            }
            // An edge parallel to the scan lines bounds no section, and its slope would divide by
            // zero.
            if (a.y() == b.y()) continue;
            const double slope = (b.x() - a.x()) / (b.y() - a.y());
            if (a.y() < b.y())
                edges_.push_back({a.x(), a.y(), b.y(), slope, 1});
            else
                edges_.push_back({b.x(), b.y(), a.y(), slope, -1});
        }
    }
}

// A scan line at the centre c of row (or column) i crosses the edges with Y0 <= c < Y1; between
// crossings where the winding is not zero lie the sections, whose sampled pixels are the j with
// a <= j + 0.5 < b. The edges are taken in order of their tops and kept while they reach on.
void TGlyphRaster::Scan(TFigures figures, bool columns) {
    CollectEdges(figures, columns);
    if (edges_.empty()) return;
    std::sort(edges_.begin(), edges_.end(),
              [](const TEdge& a, const TEdge& b) { return a.Y0 < b.Y0; });
    const int first = std::max(columns ? left_ : top_, int(std::floor(edges_.front().Y0 - 0.5)));
    const int last = (columns ? left_ + width_ : top_ + height_) - 1;
    size_t next = 0;
    active_.clear();
    for (int i = first; i <= last; ++i) {
        const double c = i + 0.5;
        while (next < edges_.size() && edges_[next].Y0 <= c)
            active_.push_back(next++);
        crossings_.clear();
        size_t kept = 0;
        for (const size_t index : active_) {
            const TEdge& e = edges_[index];
            if (e.Y1 <= c) continue; // ended above this line
            active_[kept++] = index;
            crossings_.push_back({e.X0 + (c - e.Y0) * e.Slope, e.Winding});
        }
        active_.resize(kept);
        if (crossings_.empty()) {
            // No crossings can also mean a gap between figures, so the scan ends only when no edge
            // is waiting.
            if (next == edges_.size()) break;
            continue;
        }
        std::sort(crossings_.begin(), crossings_.end());
        int winding = 0;
        double start = 0;
        for (const auto& [x, w] : crossings_) {
            const int before = winding;
            winding += w;
            if (before == 0 && winding != 0) {
                start = x;
                continue;
            }
            if (before == 0 || winding != 0) continue;
            // A section from 1.2 to 3.5 gives pixels 1 and 2, the centre 3.5 being excluded. One
            // from 1.6 to 2.2 gives from 2 and to 1, so no sample, and its middle 1.9 makes pixel
            // 1 the dropout.
            const int from = int(std::ceil(start - 0.5)), to = int(std::ceil(x - 0.5)) - 1;
            if (from > to) {
                if (x > start) dropouts_.push_back({int(std::floor((start + x) / 2)), i});
                continue;
            }
            if (columns) continue; // the rows have lit the sampled pixels
            for (int j = from; j <= to; ++j)
                At(j, i) = 1;
        }
    }
}

void TGlyphRaster::LightDropouts(bool columns) {
    // A dropout of this pass does not count as a neighbour of the next one.
    const std::uint8_t mark = columns ? 3 : 2;
    auto lit = [&](int x, int y) { return Inside(x, y) && At(x, y) != 0 && At(x, y) != mark; };
    // Grid values are 1 for a sampled pixel, 2 for a row dropout and 3 for a column dropout.
    // Skipping the pass's own mark makes the result independent of the order of dropouts_, while
    // the column pass still sees what the rows lit.
    for (const auto& [j, i] : dropouts_) {
        const int x = columns ? i : j, y = columns ? j : i;
        if (!Inside(x, y) || At(x, y) != 0) continue;
        const bool neighbours =
            columns ? lit(x, y - 1) || lit(x, y + 1) : lit(x - 1, y) || lit(x + 1, y);
        if (!neighbours) At(x, y) = mark;
    }
}

void TGlyphRaster::MakeRuns() {
    for (int y = top_; y < top_ + height_; ++y) {
        for (int x = left_; x < left_ + width_;) {
            if (At(x, y) == 0) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < left_ + width_ && At(x, y) != 0)
                ++x;
            // The loop stopped one past the run, and X1 is inclusive.
            runs_.push_back({y, from, x - 1});
        }
    }
}

bool TGlyphRaster::Lit(int x, int y) const {
    return Inside(x, y) && grid_[size_t(y - top_) * size_t(width_) + size_t(x - left_)] != 0;
}
