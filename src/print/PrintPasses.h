// The walk both print back-ends share: the eight passes of the canvas's draw order (pattern
// polygons, hatch lines, part polygons, pictures, lines, arcs, texts, points), which elements
// each prints, their pens, the countdown and the Esc poll. The vector back-end draws each
// element once on the page; the raster back-end on every tile the element's box reaches, each
// tile starting from the same pattern state.
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/PrintCanvas.h"

#include <array>
#include <memory>
#include <span>
#include <string>

class TScaleCanvas;
class TTileCanvas;
struct TLineStyleState;

// The rounding the print passes and primitives share: floor(v + 0.5) clamped as the screen's
// pixels are, the fraction dropped (0 for what is not a number), and a colour index that selects
// no palette entry taken as 1.
int PrintNearest(double v);
int PrintTrunc(double v);
int PrintPaletteIndex(int index);

// What a print draws: the request's values that reach a back-end.
struct TPrintJob {
    int ColourMode = 1;      // 1 colour; otherwise black pens and fonts (pictures, fills kept)
    TByte TextAngleFlag = 0; // the print texts' turn is negated
    float Magnification = 1; // paper mm per world mm, 0 < m <= 2
    float PaperHeight = 0;   // mm: the sheet's extent along the drawing's y axis
    float OriginX = 0;       // world mm: the lower-left corner of the printable area
    float OriginY = 0;
    TByte TextBackground = 0; // texts on white cells
    TABox Region;             // world rectangle printed
    int FirstGroup = 0, LastGroup = 15;
    bool PagePerGroup = false; // each group from first to last on a sheet of its own
};

// One tile of a raster print: its canvas and the logical dots it shows (bottom edge in Top).
struct TPrintTile {
    std::unique_ptr<TTileCanvas> Canvas;
    TRect Shows;
};

// How a back-end walks: its countdown labels, and what it does differently.
struct TPassRules {
    std::array<std::string, 8> Labels; // CP932, in pass order
    bool IndexedLineLabels = false;    // the hatch-line and line labels carry the index
    bool ClipLines = false;            // lines are clipped to the region, not culled
    bool TextsOnTiles = false;         // texts through the tile renderer
    int ArcDotLimit = 0;               // arcs whose box sums pass it go as chords
};
const TPassRules& VectorPassRules(bool pagePerGroup);
const TPassRules& RasterPassRules();

// The line-type lengths and phase of the screen, put back when a print ends however it ends.
class TPatternKeeper {
  public:
    explicit TPatternKeeper(TLineStyleState& state);
    ~TPatternKeeper();
    TPatternKeeper(const TPatternKeeper&) = delete;
    TPatternKeeper& operator=(const TPatternKeeper&) = delete;

  private:
    TLineStyleState& state_;
    double length_, dot_, dash_, space_, offset_;
};

// The print's line-type lengths in dots (the document's dot and dash lengths at the
// magnification, by DotsPerMmY), the lists packed and counted, and DataCount set.
void PreparePrintPatterns(TScaleCanvas& sc, double magnification);
// The line-type lengths alone: the document's dot and dash lengths at the magnification, in
// dots of dotsPerMm.
void PatternLengthsInDots(TScaleCanvas& sc, double magnification, double dotsPerMm);

// Runs the eight passes for one group (or every group with -1) onto the page, or, with tiles,
// onto the tiles. False when Esc stopped a pass. With clipTrace, each pattern polygon filled on
// a tile adds the line "left,bottom,right,top" of the region in raster dots.
bool RunPrintPasses(TScaleCanvas& sc, const TPrintJob& job, const TPassRules& rules, int group,
                    TPrintCanvas* page, std::span<TPrintTile> tiles,
                    std::string* clipTrace = nullptr);
