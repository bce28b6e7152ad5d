// The cells share their pixels with the bitmap added when it already has the cell size.
#include "platform/ImageList.h"

#include "platform/RasterCanvas.h"

int TImageList::Add(const TBitmap& picture) {
    if (picture.Width() == width_ && picture.Height() == height_) {
        cells_.push_back(picture);
    } else {
        TBitmap cell(width_, height_);
        TRasterCanvas(cell).StretchDraw({0, 0, width_, height_}, picture);
        cells_.push_back(std::move(cell));
    }
    return Count() - 1;
}

const TBitmap* TImageList::Cell(int index) const {
    return index >= 0 && index < Count() ? &cells_[static_cast<size_t>(index)] : nullptr;
}
