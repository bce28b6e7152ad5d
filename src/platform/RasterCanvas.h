// The raster drawing target: draws into a TBitmap with the GDI pixel rules (end pixel of a line
// left out, right and bottom edges of rectangles and ellipses left out, the 16 raster modes, no
// antialiasing). One-pixel lines go straight to the scanlines; glyphs and wide pens use QPainter.
#pragma once

#include "platform/DrawCanvas.h"
#include "platform/LineRaster.h"
#include "platform/PolygonSpans.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPainterPath;
class QPointF;
class QTransform;

class TRasterCanvas : public TDrawCanvas {
  public:
    // Draws into bitmap, which must outlive the canvas; the bitmap may be resized meanwhile.
    explicit TRasterCanvas(TBitmap& bitmap);
    ~TRasterCanvas() override;

    TBitmap& Bitmap() { return bitmap_; }

    void LineTo(int x, int y) override;
    void LineSegments(std::span<const TPoint> ends) override;
    void Polyline(std::span<const TPoint> points) override;
    void Polygon(std::span<const TPoint> points) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const TRect& rect) override;
    void FrameRect(const TRect& rect) override;
    void TextOut(int x, int y, const std::string& text) override;
    bool TextPath(int x, int y, const std::string& text, std::vector<TPathPoint>& points) override;
    void BeginTextRun() override;
    void EndTextRun() override;
    TColor Pixel(int x, int y) const override;
    void SetPixel(int x, int y, TColor color) override;
    void Draw(int x, int y, const TBitmap& source) override;
    void StretchDraw(const TRect& rect, const TBitmap& source) override;
    void CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) override;

    // A raster mode as an AND and an XOR mask on the 24-bit pixel: d = (d & And) ^ Xor.
    struct TRop {
        std::uint32_t And;
        std::uint32_t Xor;
    };
    static TRop MakeRop(TPenMode mode, TColor color);

  private:
    // A glyph string of at most two bytes in UTF-16, with its advance in its font.
    struct TGlyph {
        QString Text;
        double Advance = 0;
    };
    // The pixels a glyph lights, as runs X0..X1 of rows Dy, relative to the output point; not
    // Usable when the glyph cannot be kept so (its pixels are not all of the pen's colour, or
    // it is too large), and then it is drawn through the painter each time.
    struct TGlyphRun {
        int Dy, X0, X1;
    };
    struct TGlyphMask {
        bool Usable = false;
        std::vector<TGlyphRun> Runs;
        int Margin = 0; // how far the scratch image reached from the output point
    };
    // What else decides a glyph's pixels in its font: the stretch, the turn and the alignment.
    struct TGlyphVariant {
        int Width, Escapement, Align;
        friend bool operator==(const TGlyphVariant&, const TGlyphVariant&) = default;
    };
    // A glyph of a font: its string once converted, and its masks, one per variant (a drawing
    // turns and stretches a glyph in a few ways at most).
    struct TGlyphEntry {
        bool Known = false;
        TGlyph Glyph;
        std::vector<std::pair<TGlyphVariant, TGlyphMask>> Masks;
    };
    // The glyphs of a font are reached by their bytes, first then second, without a search.
    using TGlyphBlock = std::array<TGlyphEntry, 256>;
    struct TFontCache {
        std::string Name;
        int Pixels = 0, Weight = 0;
        bool Italic = false, Underline = false, StrikeOut = false;
        QFont Font;
        double Ascent = 0, CellHeight = 0, HalfAdvance = 1;
        std::array<std::unique_ptr<TGlyphBlock>, 256> Glyphs;
        size_t MaskCount = 0;
        TGlyphEntry& Entry(std::uint16_t key);
    };
    // Where one text output's cell lies and how its glyphs are scaled.
    struct TTextLayout {
        const TFontCache* Cache;
        const QString* Text;
        double Advance, Stretch, CellWidth, CellHeight;
    };
    // The QFont of Font, made again only when its face, size or style is none of the ones
    // kept: the texts of a drawing take turns between a handful of kinds.
    TFontCache& FontCache();
    // The glyph of text in the cached font, its string and advance made on first use.
    TGlyphEntry& GlyphOf(TFontCache& cache, const std::string& text);
    // The layout of a text output in the current font; a text of more than one glyph is
    // converted into longer, single glyphs are kept in the cache (entry, null for longer).
    TTextLayout LayoutOf(const std::string& text, TGlyph& longer, TGlyphEntry*& entry);
    // From the cell to the surface: the cell's top-left corner put at (x, y) by the alignment,
    // turned by the escapement.
    QTransform CellTransform(int x, int y, const TTextLayout& layout) const;
    // From the glyph's own coordinates to the cell, and where in them the glyph is written: the
    // "@" faces turned a quarter within the cell, every glyph stretched to the font's width.
    QTransform GlyphInCell(const TTextLayout& layout, QPointF& origin) const;
    // Draws the text output at (x, y) on the painter with the pen, as every text output is drawn.
    void PaintText(QPainter& painter, int x, int y, const TTextLayout& layout, const QColor& pen);
    // The mask of a single glyph with the canvas's turn and alignment, painted once on a
    // scratch image the first time it is asked for.
    const TGlyphMask& MaskOf(TFontCache& cache, TGlyphEntry& glyph, const TTextLayout& layout);
    // The mask's pixels at (x, y) in the font's colour; its margin lies inside the bounds.
    void PaintMask(const TGlyphMask& mask, int x, int y);

    // Values of the shape mask: what paints the pixel when the shape is composited.
    enum : std::uint8_t { maskNone = 0, maskBrush = 1, maskPen = 2, maskGap = 3 };

    TPixelBounds Bounds() const; // the bitmap, narrowed by the clip rectangle
    bool WidePen() const { return Pen.Width > 1 && Pen.Style != psClear; }
    bool OpaqueGaps() const { return Brush.Style == bsSolid; }
    void ThinLine(TPoint from, TPoint to, std::int64_t& dashPhase);

    // Closed shapes are first marked in a mask the size of the bitmap, so that each pixel is
    // painted once, by the pen or by the brush, even where the outline overlaps itself.
    std::uint8_t* Mask();
    void MarkPenLine(TPoint from, TPoint to, std::int64_t& dashPhase);
    void MarkWidePath(const QPainterPath& path);
    // Marks x0..x1 of row y with value; a brush or gap mark never covers a pen mark.
    void MarkSpan(std::int64_t y, std::int64_t x0, std::int64_t x1, std::uint8_t value);
    void MarkEllipse(int left, int top, int right, int bottom);
    void MarkPolygonFill(std::span<const TPoint> points);
    bool PaintsOver() const;
    void PolygonPaintedOver(std::span<const TPoint> points);
    void GrowMarked(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void Composite();
    void CompositeSolid(TRop pen, TRop brush, TRop gap);

    void FillBrushSpanCopy(std::int64_t y, std::int64_t x0, std::int64_t x1);
    void Blit(const TRect& dest, const TBitmap& source, const TRect& sourceRect);

    TBitmap& bitmap_;
    std::vector<std::uint8_t> mask_;
    int maskWidth_ = 0;
    int maskHeight_ = 0;
    int maskStride_ = 0;
    TPixelBounds marked_; // the part of the mask that holds marks
    std::vector<int> columns_;
    TPolygonSpans polygonSpans_;
    // A drawing's texts take turns among a few dozen fonts (faces, kinds, bold, vertical): all
    // of them are kept, so that a redraw makes each font and its glyph masks once. The entries
    // stay where they are made, since a text output holds on to its font's entry.
    static constexpr size_t kMostFonts = 64;
    std::vector<std::unique_ptr<TFontCache>> fontCaches_;
    TFontCache* lastFont_ = nullptr; // consecutive glyphs are mostly of one font
    size_t nextFontCache_ = 0;       // the entry a new font replaces once all are in use
    // The painter of a run of text outputs, open from the first output to the run's end.
    std::unique_ptr<QPainter> textPainter_;
    int textRunDepth_ = 0;
    QRect textClip_; // the clip the open painter holds
};
