// Paper codes and element counts: what every file format of the drawing shares. The paper code
// of a document gives its paper rectangle; a paper dimension chooses a code (after a DXF
// import); the paper scale factor turns JW_CAD file units into paper millimetres; the element
// counts go into the headers the writers put out.
#pragma once

#include <array>

class TScaleCanvas;

struct TPaperCode {
    int Code;
    const char* Name;
    float Width, Height; // millimetres, landscape
};

// The codes a drawing may hold. There are no codes 5, 6 and 7; "2A" is 1188 high, not 1189.
inline constexpr std::array<TPaperCode, 7> kPaperCodes = {{
    {0, "A0", 1189, 841},
    {1, "A1", 841, 594},
    {2, "A2", 594, 420},
    {3, "A3", 420, 297},
    {4, "A4", 297, 210},
    {8, "2A", 1682, 1188},
    {9, "3A", 2523, 1782},
}};

// The entry of a code, or null for a code not in the table.
const TPaperCode* FindPaperCode(int code);

// Stores the code in PaperSize and sets PaperFrame to (0, 0, width, height) of the code; a code
// not in the table gives (0, 0, 297, 210) and is stored as given.
void SetPaperSize(TScaleCanvas& canvas, int code);
// The code for a paper dimension in whole millimetres: 841 or more gives 0, 594..840 gives 1,
// 420..593 gives 2, 297..419 gives 3, 210..296 gives 4, anything below 210 gives 3.
int PaperCodeOfHeight(int millimetres);
// Stores that code in PaperSize only; the rectangle stays as it is.
void SetPaperSizeByHeight(TScaleCanvas& canvas, int millimetres);

// File units across the paper width in a JW_CAD drawing file; 0 counts as this.
inline constexpr int kDefaultPaperDivisions = 518;
// The paper divisions a file value stands for: 0 (a missing value) counts as 518.
int EffectivePaperDivisions(int divisions);
// The width of a paper code's paper; 1189 (A0) for a code not in the table.
float PaperWidthOfCode(int code);
// The factor that turns JW_CAD drawing-file coordinates into paper millimetres (file value x
// factor = mm): the width of the current paper code divided by the paper divisions.
double PaperScaleFactor(const TScaleCanvas& canvas);
// The same for a given code and divisions.
double PaperScaleFactorOf(int code, int divisions);

// Counts the images, lines, arcs, texts and points (packing their lists) into ElementCounts.
void UpdateElementCounts(TScaleCanvas& canvas);
