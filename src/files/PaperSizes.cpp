// The paper codes of a drawing and the choice of a sheet for a frame.
#include "files/PaperSizes.h"

int SmallestPaperHolding(double width, double height) {
    for (const TPaperSize& paper : kPaperSizes)
        if (width <= paper.Width && height <= paper.Height) return paper.Code;
    return kPaperSizes.back().Code;
}
