// Paper codes, the JW_CAD paper scale factor and the element counts of a canvas.
#include "files/PaperCodes.h"

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/ScaleCanvas.h"

// Paper codes are looked up in kPaperCodes, and the sheet's code, frame and scale factor follow
// from the entry found. An unknown code gives null here, and each caller has its own fallback:
// SetPaperSize takes 297 x 210, PaperWidthOfCode the first entry's width. The scale factor reads
// PaperSize, not PaperFrame, so SetPaperSizeByHeight changes it too.
const TPaperCode* FindPaperCode(int code) {
    for (const TPaperCode& paper : kPaperCodes)
        if (paper.Code == code) return &paper;
    return nullptr;
}

void SetPaperSize(TScaleCanvas& canvas, int code) {
    canvas.DocumentSettings().PaperSize = code;
    const TPaperCode* paper = FindPaperCode(code);
    canvas.DocumentSettings().PaperFrame =
        paper ? TFloatRect{0, 0, paper->Width, paper->Height} : TFloatRect{0, 0, 297, 210};
}

// Tested from the largest down, so the first hit wins; codes 8 and 9 never result: 1188 gives 0.
int PaperCodeOfHeight(int millimetres) {
    if (millimetres >= 841) return 0;
    if (millimetres >= 594) return 1;
    if (millimetres >= 420) return 2;
    if (millimetres >= 297) return 3;
    if (millimetres >= 210) return 4;
    return 3;
}

void SetPaperSizeByHeight(TScaleCanvas& canvas, int millimetres) {
    canvas.DocumentSettings().PaperSize = PaperCodeOfHeight(millimetres);
}

int EffectivePaperDivisions(int divisions) {
    return divisions == 0 ? kDefaultPaperDivisions : divisions;
}

float PaperWidthOfCode(int code) {
    const TPaperCode* paper = FindPaperCode(code);
    return paper ? paper->Width : kPaperCodes[0].Width;
}

// Replacing 0 divisions first avoids a division by zero: code 3 with 0 gives 420 / 518, about
// 0.811.
double PaperScaleFactorOf(int code, int divisions) {
    return static_cast<double>(PaperWidthOfCode(code)) / EffectivePaperDivisions(divisions);
}

double PaperScaleFactor(const TScaleCanvas& canvas) {
    return PaperScaleFactorOf(canvas.DocumentSettings().PaperSize,
                              canvas.JwHeaderState().JwValues.PaperDivisions);
}

// A snapshot: later changes to the lists need another call. Polygons are not counted.
void UpdateElementCounts(TScaleCanvas& canvas) {
    TElementCounts& counts = canvas.JwHeaderState().ElementCounts;
    counts.Images = canvas.GetImageCount();
    counts.Lines = canvas.GetLineCount();
    counts.Arcs = canvas.GetArcCount();
    counts.Texts = canvas.GetTextCount();
    counts.Points = canvas.GetPointCount();
}
