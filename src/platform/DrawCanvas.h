// The drawing-target interface the system draws through: pen, brush, font and current position,
// with lines, rectangles, ellipses, polygons, text and bitmap blits. The raster kind, drawing
// into a TBitmap with the GDI pixel rules, is in RasterCanvas.h.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The 16 binary raster modes, numbered as the system stores them (4 copy, 14 XOR ...).
// P is the pen (or brush) colour, D the pixel already there.
enum TPenMode : int {
    pmBlack = 0,   // 0
    pmWhite,       // 1
    pmNop,         // D
    pmNot,         // ~D
    pmCopy,        // P
    pmNotCopy,     // ~P
    pmMergePenNot, // P | ~D
    pmMaskPenNot,  // P & ~D
    pmMergeNotPen, // ~P | D
    pmMaskNotPen,  // ~P & D
    pmMerge,       // P | D
    pmNotMerge,    // ~(P | D)
    pmMask,        // P & D
    pmNotMask,     // ~(P & D)
    pmXor,         // P ^ D
    pmNotXor,      // ~(P ^ D)
};

enum TPenStyle : int { psSolid = 0, psDash, psDot, psDashDot, psDashDotDot, psClear };

enum TBrushStyle : int {
    bsSolid = 0,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal, // top-left to bottom-right
    bsBDiagonal, // bottom-left to top-right
    bsCross,
    bsDiagCross,
};

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle whose right and bottom edges lie outside it: (0, 0, 4, 4) covers pixels 0..3.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TPen {
    TPenMode Mode = pmCopy;
    TPenStyle Style = psSolid;
    TColor Color = 0; // black
    int Width = 1;    // pixels; a width above 1 draws solid whatever the style
};

// Hatched brushes paint only their hatch pixels. A solid brush also paints the gaps of styled
// pens, as the opaque background of a solid brush does on Windows.
struct TBrush {
    TBrushStyle Style = bsSolid;
    TColor Color = 0xFFFFFF; // white
};

// Device text alignment flags: where the point given to a text output lies on the text.
inline constexpr int TA_LEFT = 0;
inline constexpr int TA_TOP = 0;
inline constexpr int TA_RIGHT = 2;
inline constexpr int TA_CENTER = 6;
inline constexpr int TA_BOTTOM = 8;

// One point of a flattened text outline: a figure starts at a move and goes on in lines; the
// last line of a closed figure also carries the close flag (the figure runs back to its start).
inline constexpr unsigned char PT_CLOSEFIGURE = 0x01;
inline constexpr unsigned char PT_LINETO = 0x02;
inline constexpr unsigned char PT_MOVETO = 0x06;
struct TPathPoint {
    float X = 0, Y = 0;
    unsigned char Type = PT_MOVETO;
};

// A face name beginning with "@" is the vertical-writing form of the face: each glyph is turned a
// quarter turn counter-clockwise within its cell, so that a text written downwards stands upright.
struct TFont {
    std::string Name; // CP932 bytes
    int Height = 12;  // character height (em size) in pixels; the sign is ignored
    // Average width of a half-width character in pixels (the sign is ignored): glyphs are
    // stretched so that a half-width character advances by it and a full-width one by twice
    // it. 0 keeps the face's own widths.
    int Width = 0;
    int Weight = 400; // 400 normal, 700 bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Escapement = 0; // tenths of a degree, counter-clockwise
    TColor Color = 0;
};

class TDrawCanvas {
  public:
    virtual ~TDrawCanvas() = default;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    int TextAlign = TA_LEFT + TA_TOP; // where a text output's point lies on the text

    TPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    // A line from the current position to (x, y), leaving out the end pixel; the position moves.
    virtual void LineTo(int x, int y) = 0;
    // Separate lines from ends[0] to ends[1], ends[2] to ends[3] ..., each drawn as MoveTo and
    // LineTo draw it, so that a target may set up its pen once for them all; the current
    // position is left at the last end. A last point without a partner is not used.
    virtual void LineSegments(std::span<const TPoint> ends) {
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            MoveTo(ends[i].X, ends[i].Y);
            LineTo(ends[i + 1].X, ends[i + 1].Y);
        }
    }
    // Segments between consecutive points, each leaving out its end pixel, with one dash
    // pattern running through them. The current position is not used nor moved.
    virtual void Polyline(std::span<const TPoint> points) = 0;
    // The closed outline of the points, filled with the brush by the alternate (even-odd) rule.
    virtual void Polygon(std::span<const TPoint> points) = 0;
    // Filled with the brush, framed with the pen; the right and bottom edges are left out.
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // The ellipse inscribed in the rectangle, whose right and bottom edges are left out.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    // Brush only, in copy mode whatever the pen mode.
    virtual void FillRect(const TRect& rect) = 0;
    // A one-pixel frame just inside the rectangle in the brush, in copy mode.
    virtual void FrameRect(const TRect& rect) = 0;
    // Text (CP932 bytes) in the font, turned by its escapement about the point. TextAlign says
    // where the point lies on the text's cell: left, right or centre of its advance, top or
    // bottom of its height, measured along the turned text. A solid brush fills the cell.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The outline of the text as TextOut would draw it at (x, y) (font, escapement, alignment,
    // the "@" faces, underline and strike-out strokes), flattened into straight segments and
    // appended to points in pixels. False when the target keeps no outlines.
    virtual bool TextPath(int x, int y, const std::string& text, std::vector<TPathPoint>& points) {
        (void)x, (void)y, (void)text, (void)points;
        return false;
    }
    // Brackets text outputs with nothing else drawn on this canvas between them, so that a
    // target may keep its drawing state from one output to the next. Brackets may nest.
    virtual void BeginTextRun() {}
    virtual void EndTextRun() {}

    virtual TColor Pixel(int x, int y) const = 0; // 0 outside the target
    virtual void SetPixel(int x, int y, TColor color) = 0;

    // Bitmap blits copy pixels whatever the pen mode.
    virtual void Draw(int x, int y, const TBitmap& source) = 0;
    // Nearest neighbour into the rectangle; reversed edges mirror the picture.
    virtual void StretchDraw(const TRect& rect, const TBitmap& source) = 0;
    // The source rectangle of source, stretched by nearest neighbour into dest.
    virtual void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) = 0;

    // Drawing is limited to the target and to this rectangle when one is set.
    void SetClipRect(const TRect& rect) { clipRect_ = rect; }
    void ClearClipRect() { clipRect_.reset(); }
    const std::optional<TRect>& ClipRect() const { return clipRect_; }

  protected:
    TPoint penPos_;
    std::optional<TRect> clipRect_;
};
