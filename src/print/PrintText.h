// Texts on the printed page, on the tiles of a raster print and on an exported picture. One run
// renderer serves the three targets, each with its row of rules (units, font sizes, colours,
// alignment, tags, lines); the run layout is the screen renderer's.
#pragma once

#include "platform/DrawCanvas.h"

#include <string_view>

class TScaleCanvas;

// How a print draws its texts: colour mode 1 in colour, any other mode black; with NegateAngle
// the glyphs turn by the negated angle; with Background every character cell is filled white.
struct TPrintTextFlags {
    int ColourMode = 1;
    bool NegateAngle = false;
    bool Background = false;
};

// World millimetres to the export canvas's pixels: (OffsetX + x ScaleX, OffsetY + y ScaleY).
struct TExportTransform {
    double ScaleX = 1, ScaleY = 1, OffsetX = 0, OffsetY = 0;
};

// Lengths are millimetres already multiplied by the print's magnification, the angle degrees;
// vertical is 1 for vertical writing. Callers set the style (SetFontStyle) and FontColor first.

// The whole marked-up text on the printer's page, in printer dots (PrintDotsPerMMX and Y):
// tags switch the run state, which the text ends as it started. A colour tag that does not
// read as a colour is passed over.
void DrawTextToPrinter(TScaleCanvas& sc, TDrawCanvas& page, std::string_view text,
                       std::string_view face, float x, float y, float width, float height,
                       float spacing, float angle, int vertical, const TPrintTextFlags& flags);
// The text as one run on a raster print's tile, in tile dots: tags are characters there.
void DrawTextToPrintTile(TScaleCanvas& sc, TDrawCanvas& tile, std::string_view text,
                         std::string_view face, float x, float y, float width, float height,
                         float spacing, float angle, int vertical, const TPrintTextFlags& flags);
// The text as one run on an export canvas through the export transform, black when mono;
// underline and strikeout belong to the font there, and the turtle pen stays.
void DrawTextToExportCanvas(TScaleCanvas& sc, TDrawCanvas& canvas,
                            const TExportTransform& transform, bool mono, std::string_view text,
                            std::string_view face, float x, float y, float width, float height,
                            float spacing, float angle, int vertical);
