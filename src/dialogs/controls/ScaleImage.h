// TScaleImage: a paint surface carrying a float subset of the drawing canvas's view and text
// settings (the view box, the text sizes, the grid), its own shape lists, a dash pattern, a
// 256-entry colour table and a text-kind table. It stores its values and draws nothing of its
// own; its background is never erased before a paint (the owner's paint covers it all).
#pragma once

#include "dialogs/controls/RealShapes.h"
#include "engine/Polygon.h"
#include "engine/ShapeList.h"
#include "engine/ShapeRecords.h"
#include "platform/Bitmap.h"

#include <QWidget>
#include <array>
#include <cstdint>

// The colour table a scale image starts with: 16 base colours, then the 6 x 6 x 6 cube from
// entry 16 (levels 0x00, 0x33 ... 0xFF), entries 232..255 black.
std::array<TColor, 256> ScaleImagePalette();

class TScaleImage : public QWidget {
  public:
    explicit TScaleImage(QWidget* parent = nullptr);

    bool ESC = false;
    bool DirY = true;
    TColor Color = 0xFFFFFF;
    float Lpx = 0, Lpy = 0;
    float Angle = 0;
    int FontColor = 1;
    float FontHeight = 12.0f, FontWidth = 12.0f;
    float TextSpace = 0;
    bool Print = false;
    float FontShowHeight = 9.0f;
    bool Real = false;
    bool Grid = false;
    float Grid_x0 = 0, Grid_y0 = 0, Grid_dx = 0, Grid_dy = 0;

    // The view box and its factor; nothing sets them yet.
    float Wx1() const { return wx1_; }
    float Wy1() const { return wy1_; }
    float Wx2() const { return wx2_; }
    float Wy2() const { return wy2_; }
    double Fact() const { return fact_; }

    // The shapes it holds (freed with it), its dash pattern, bitmap and tables.
    TShapeList<TALine> Lines, LineBuffer;
    TShapeList<TAArc> Arcs, ArcBuffer;
    TShapeList<TAText> Texts, TextBuffer;
    TShapeList<TAPoint> Points;
    TShapeList<TAGazou> Images;
    TShapeList<TAPolygon> Polygons;
    TRealShapes Shapes;
    TBitmap Bitmap;
    std::array<TColor, 256> Palette = ScaleImagePalette();
    // Rows pen, width, height (tenths of a millimetre) and spacing; column 0 belongs to no kind.
    std::array<std::array<std::int16_t, 11>, 4> TextKinds;

  private:
    float wx1_ = 0, wy1_ = 0, wx2_ = 0, wy2_ = 0;
    double fact_ = 0;
};
