// Paper codes and element counts shared by every file format: the paper rectangle of a code, the
// code chosen from a paper dimension, the factor that turns JW_CAD drawing-file units into paper
// millimetres, and the refresh of the element counts the writers put into their headers.
#pragma once

#include <array>

class TScaleCanvas;

struct TPaperCode {
    int Code;
    const char* Name; // as shown to the user
    float Width, Height;
};
// The codes of the table; there are no codes 5, 6 and 7.
extern const std::array<TPaperCode, 7> kPaperCodes;

// The paper divisions a file value stands for: 0 (a missing value) counts as 518.
inline constexpr int kDefaultPaperDivisions = 518;
int EffectivePaperDivisions(int divisions);

// The width of a paper code's paper; 1189 for a code not in the table.
float PaperWidthOfCode(int code);

// Stores the code in PaperSize and sets PaperFrame to (0, 0, width, height); a code not in the
// table keeps the code and gives the rectangle (0, 0, 297, 210).
void SetPaperSize(TScaleCanvas& canvas, int code);
// Chooses the code from a paper dimension in whole millimetres; PaperFrame stays as it is.
void SetPaperSizeByHeight(TScaleCanvas& canvas, int mm);
// File value x factor = paper mm, from the code's width and the canvas's paper divisions.
double PaperScaleFactor(const TScaleCanvas& canvas);
// The same for a given code and divisions (0 divisions count as 518).
double PaperScaleFactorOf(int code, int divisions);
// Counts the images, lines, arcs, texts and points into ElementCounts.
void UpdateElementCounts(TScaleCanvas& canvas);
