// Paper codes, the JW_CAD paper scale factor and the element counts of a canvas.
#include "files/PaperCodes.h"

#include "engine/ScaleCanvas.h"

const TPaperCode* FindPaperCode(int code) {
    for (const TPaperCode& paper : kPaperCodes)
        if (paper.Code == code) return &paper;
    return nullptr;
}

void SetPaperSize(TScaleCanvas& canvas, int code) {
    canvas.PaperSize = code;
    const TPaperCode* paper = FindPaperCode(code);
    canvas.PaperFrame =
        paper ? TFloatRect{0, 0, paper->Width, paper->Height} : TFloatRect{0, 0, 297, 210};
}

int PaperCodeOfHeight(int millimetres) {
    if (millimetres >= 841) return 0;
    if (millimetres >= 594) return 1;
    if (millimetres >= 420) return 2;
    if (millimetres >= 297) return 3;
    if (millimetres >= 210) return 4;
    return 3;
}

void SetPaperSizeByHeight(TScaleCanvas& canvas, int millimetres) {
    canvas.PaperSize = PaperCodeOfHeight(millimetres);
}

float PaperScaleFactor(const TScaleCanvas& canvas) {
    const TPaperCode* paper = FindPaperCode(canvas.PaperSize);
    const float width = paper ? paper->Width : kPaperCodes[0].Width;
    const int divisions = canvas.JwValues.PaperDivisions != 0 ? canvas.JwValues.PaperDivisions
                                                              : kDefaultPaperDivisions;
    return width / static_cast<float>(divisions);
}

void UpdateElementCounts(TScaleCanvas& canvas) {
    TElementCounts& counts = canvas.ElementCounts;
    counts.Images = canvas.GetImageCount();
    counts.Lines = canvas.GetLineCount();
    counts.Arcs = canvas.GetArcCount();
    counts.Texts = canvas.GetTextCount();
    counts.Points = canvas.GetPointCount();
}
