// Paper codes and element counts shared by every file format.
#include "files/PaperCodes.h"

#include "engine/ScaleCanvas.h"

const std::array<TPaperCode, 7> kPaperCodes = {{
    {0, "A0", 1189, 841},
    {1, "A1", 841, 594},
    {2, "A2", 594, 420},
    {3, "A3", 420, 297},
    {4, "A4", 297, 210},
    {8, "2A", 1682, 1188},
    {9, "3A", 2523, 1782},
}};

namespace {

const TPaperCode* FindPaperCode(int code) {
    for (const TPaperCode& paper : kPaperCodes)
        if (paper.Code == code) return &paper;
    return nullptr;
}

} // namespace

int EffectivePaperDivisions(int divisions) {
    return divisions == 0 ? kDefaultPaperDivisions : divisions;
}

float PaperWidthOfCode(int code) {
    const TPaperCode* paper = FindPaperCode(code);
    return paper ? paper->Width : 1189.0f;
}

void SetPaperSize(TScaleCanvas& canvas, int code) {
    canvas.PaperSize = code;
    const TPaperCode* paper = FindPaperCode(code);
    canvas.PaperFrame =
        paper ? TFloatRect{0, 0, paper->Width, paper->Height} : TFloatRect{0, 0, 297, 210};
}

void SetPaperSizeByHeight(TScaleCanvas& canvas, int mm) {
    int code = 3;
    if (mm >= 841)
        code = 0;
    else if (mm >= 594)
        code = 1;
    else if (mm >= 420)
        code = 2;
    else if (mm >= 297)
        code = 3;
    else if (mm >= 210)
        code = 4;
    canvas.PaperSize = code;
}

double PaperScaleFactorOf(int code, int divisions) {
    return static_cast<double>(PaperWidthOfCode(code)) / EffectivePaperDivisions(divisions);
}

double PaperScaleFactor(const TScaleCanvas& canvas) {
    return PaperScaleFactorOf(canvas.PaperSize, canvas.JwValues.PaperDivisions);
}

void UpdateElementCounts(TScaleCanvas& canvas) {
    canvas.ElementCounts.Images = canvas.GetImageCount();
    canvas.ElementCounts.Lines = canvas.GetLineCount();
    canvas.ElementCounts.Arcs = canvas.GetArcCount();
    canvas.ElementCounts.Texts = canvas.GetTextCount();
    canvas.ElementCounts.Points = canvas.GetPointCount();
}
