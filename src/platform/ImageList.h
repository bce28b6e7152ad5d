// TImageList: a list of equal-sized picture cells, added one by one and read back by index.
// A picture that is not of the cell size is stretched into its cell (nearest neighbour).
#pragma once

#include "platform/Bitmap.h"

#include <vector>

class TImageList {
  public:
    TImageList(int width, int height) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(cells_.size()); }
    // The index of the new cell.
    int Add(const TBitmap& picture);
    void Clear() { cells_.clear(); }
    // 0 .. Count()-1; nullptr outside.
    const TBitmap* Cell(int index) const;

  private:
    int width_;
    int height_;
    std::vector<TBitmap> cells_;
};
