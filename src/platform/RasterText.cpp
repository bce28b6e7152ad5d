// The raster canvas's text. Fonts are made once per face, size and style; a glyph is converted,
// measured and outlined once per font, and its pixels kept as runs per stretch, turn and
// alignment and copied from then on: an upright glyph painted once by the font engine, with the
// strokes the engine dropped added from its outline, a turned one filled from its outline (so
// that no angle asks the font engine to hint and render a glyph again). Strings of several
// glyphs, cell fills and very large glyphs go through QPainter.
#include "platform/Cp932.h"
#include "platform/Fonts.h"
#include "platform/GlyphRaster.h"
#include "platform/RasterCanvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {

// Pixel sizes beyond this are drawn at this size: a glyph so large covers far more than any
// surface, and Qt's glyph cache should not be asked for it.
constexpr int kLargestGlyph = 32767;

int GlyphPixels(int size) {
    return size == INT_MIN ? kLargestGlyph : std::min(std::abs(size), kLargestGlyph);
}

// The bytes of a glyph of one or two bytes, none of them NUL, as one key.
std::uint16_t GlyphKey(const std::string& text) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 |
                                      (text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0));
}

// Glyph masks are kept for cells up to this far from the point; larger glyphs are rare and
// drawn through the painter. A font keeps at most this many upright and turned masks before it
// starts afresh, and a surface this many fonts.
constexpr double kLargestMaskReach = 200;
constexpr size_t kMostMasks = 4096, kMostTurnedMasks = 65536;
constexpr size_t kMostFonts = 512;
// The masks kept for all canvases together, at most.
constexpr size_t kMostSharedMasks = 32768;

// Outlines are flattened this many times finer than a pixel.
constexpr double kFlattening = 2;

constexpr QRgb kMaskBackground = 0xFF000000, kMaskPen = 0xFFFFFFFF;

// The outline's closed figures, flattened.
std::vector<QPolygonF> FiguresOf(const QPainterPath& path) {
    std::vector<QPolygonF> figures;
    if (path.isEmpty()) return figures;
    const QTransform finer = QTransform::fromScale(kFlattening, kFlattening);
    for (QPolygonF& figure : path.toSubpathPolygons(finer)) {
        for (QPointF& p : figure)
            p /= kFlattening;
        figures.push_back(std::move(figure));
    }
    return figures;
}

// The figures moved by the transform, into out (kept from call to call).
void MapFigures(const std::vector<QPolygonF>& figures, const QTransform& transform,
                std::vector<QPolygonF>& out) {
    out.resize(figures.size());
    for (size_t i = 0; i < figures.size(); ++i) {
        out[i].resize(figures[i].size());
        for (qsizetype k = 0; k < figures[i].size(); ++k)
            out[i][k] = transform.map(figures[i][k]);
    }
}

} // namespace

struct TRasterCanvas::TText {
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
    };
    // What else decides a glyph's pixels in its font: the stretch, the turn and the alignment.
    struct TGlyphVariant {
        int Width, Escapement, Align;
        friend bool operator==(const TGlyphVariant&, const TGlyphVariant&) = default;
    };
    // A glyph's outline in its cell before the cell's stretch and turn, as the font engine
    // gives it (emboldened where the engine draws the face so).
    struct TGlyphOutline {
        std::vector<QPolygonF> Figures;
    };
    // A glyph of a font: its string once converted, its outline once needed, and its upright
    // masks, one per variant (a drawing stretches an upright glyph in a few ways at most).
    struct TGlyphEntry {
        bool Known = false;
        std::uint16_t Key = 0; // its bytes
        TGlyph Glyph;
        // The font's one glyph for the string, or 0 when the string takes another number of
        // glyphs or a glyph of another face.
        quint32 Index = 0;
        std::vector<std::pair<TGlyphVariant, TGlyphMask>> Masks;
        std::unique_ptr<TGlyphOutline> Outline;
    };
    // The glyphs of a font are reached by their bytes without a search: the single bytes in one
    // block, the pairs in a block per first byte, so that a font whose texts are digits and
    // letters makes one block, not one per character.
    using TGlyphBlock = std::array<TGlyphEntry, 256>;
    struct TFontKey {
        std::string Name;
        int Pixels = 0, Weight = 0;
        bool Italic = false, Underline = false, StrikeOut = false;
        friend bool operator==(const TFontKey&, const TFontKey&) = default;
    };
    struct TFontKeyHash {
        size_t operator()(const TFontKey& key) const {
            const size_t styles = size_t(key.Pixels) * 1000003u + size_t(key.Weight) * 8u +
                                  (key.Italic ? 4u : 0u) + (key.Underline ? 2u : 0u) +
                                  (key.StrikeOut ? 1u : 0u);
            return std::hash<std::string>()(key.Name) ^ (styles * 0x9E3779B97F4A7C15ull);
        }
    };
    struct TFontCache {
        TFontKey Key;
        QFont Font;
        double Ascent = 0, CellHeight = 0, HalfAdvance = 1;
        std::array<std::unique_ptr<TGlyphBlock>, 256> Glyphs;
        size_t MaskCount = 0;
        // Masks of glyphs at a turn, by glyph and variant: a drawing turns texts every way.
        std::unordered_map<std::uint64_t, TGlyphMask> TurnedMasks;
        // Whether the font engine draws this font emboldened (asked once).
        std::optional<bool> Emboldened;
        bool EmboldenedByEngine() {
            if (!Emboldened) {
                const QFontInfo matched(Font);
                Emboldened = Font.weight() >= QFont::DemiBold &&
                             !QFontDatabase::bold(matched.family(), matched.styleName());
            }
            return *Emboldened;
        }
        // The font engine's font itself: its glyphs drawn and outlined by number, without
        // laying out a string each time. Made when a glyph or mask is made, not kept, so that
        // the font engine's caches are released as Qt sees fit.
        QRawFont Raw() const { return QRawFont::fromFont(Font); }

        TGlyphEntry& Entry(std::uint16_t key) {
            // No text starts with a NUL byte: block 0 is free for the single bytes.
            const bool single = (key & 0xFF) == 0;
            std::unique_ptr<TGlyphBlock>& block = Glyphs[single ? 0 : key >> 8];
            if (!block) block = std::make_unique<TGlyphBlock>();
            return (*block)[single ? key >> 8 : key & 0xFF];
        }
        // Advances measured in the font; made with the first glyph.
        std::optional<QFontMetricsF> Metrics;
        const QFontMetricsF& MetricsOf() {
            if (!Metrics) Metrics.emplace(Font);
            return *Metrics;
        }
    };
    // Where one text output's cell lies and how its glyphs are scaled.
    struct TTextLayout {
        TFontCache* Cache;
        const QString* Text;
        double Advance, Stretch, CellWidth, CellHeight;
    };

    explicit TText(TRasterCanvas& canvas) : Canvas(canvas) {}

    // The font of the canvas's Font, made the first time it is asked for.
    TFontCache& FontCache();
    // The glyph of text in the font, its string and advance made on first use.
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
    // Draws the text output at (x, y) on the painter with the pen, as every text output is drawn;
    // a glyph of the font given by its number is drawn as such (the same pixels as its string).
    void PaintText(QPainter& painter, int x, int y, const TTextLayout& layout, const QColor& pen,
                   quint32 index = 0);
    // The outline of a glyph string in the font placed at origin, without the font's lines, as
    // the font engine fills it.
    QPainterPath ShapeOf(TFontCache& cache, const QString& text, QPointF origin, quint32 index = 0);
    const TGlyphOutline& OutlineOf(TGlyphEntry& glyph, const TTextLayout& layout);
    // The pixels the glyph's outline lights at (0, 0) with the canvas's stretch, turn and
    // alignment, in Raster; false when the glyph reaches farther than reach.
    bool RasterizeOutline(TGlyphEntry& glyph, const TTextLayout& layout, double reach);
    // The mask of a single glyph with the canvas's stretch, turn and alignment, made the first
    // time it is asked for.
    const TGlyphMask& MaskOf(TGlyphEntry& glyph, const TTextLayout& layout);
    void MakeUprightMask(TGlyphEntry& glyph, const TTextLayout& layout, TGlyphMask& mask);
    // The mask's pixels at (x, y) in the font's colour, within the bounds.
    void PaintMask(const TGlyphMask& mask, int x, int y, const TPixelBounds& bounds);
    void Out(int x, int y, const std::string& text);
    bool Path(int x, int y, const std::string& text, std::vector<TPathPoint>& points);

    // Masks made by any canvas, for the others: the bands of a redraw on several threads meet
    // the same glyphs, and each glyph is made once whichever band meets it first. The mask of
    // a glyph depends on its font, its bytes and its variant alone.
    struct TSharedMaskKey {
        TFontKey Font;
        std::uint16_t Glyph;
        TGlyphVariant Variant;
        friend bool operator==(const TSharedMaskKey&, const TSharedMaskKey&) = default;
    };
    struct TSharedMaskKeyHash {
        size_t operator()(const TSharedMaskKey& key) const {
            return TFontKeyHash()(key.Font) ^
                   (size_t(key.Glyph) * 0x9E3779B1u + size_t(key.Variant.Width) * 131u +
                    size_t(key.Variant.Escapement) * 8191u + size_t(key.Variant.Align)) *
                       0xC2B2AE3D27D4EB4Full;
        }
    };
    struct TSharedMasks {
        std::mutex Mutex;
        std::unordered_map<TSharedMaskKey, TGlyphMask, TSharedMaskKeyHash> Masks;
    };
    static TSharedMasks& SharedMasks() {
        static TSharedMasks shared;
        return shared;
    }
    // The mask made for the key by any canvas, copied into mask; false when none was.
    static bool FindShared(const TSharedMaskKey& key, TGlyphMask& mask) {
        TSharedMasks& shared = SharedMasks();
        std::lock_guard lock(shared.Mutex);
        const auto kept = shared.Masks.find(key);
        if (kept == shared.Masks.end()) return false;
        mask = kept->second;
        return true;
    }
    static void KeepShared(TSharedMaskKey key, const TGlyphMask& mask) {
        TSharedMasks& shared = SharedMasks();
        std::lock_guard lock(shared.Mutex);
        if (shared.Masks.size() >= kMostSharedMasks) shared.Masks.clear();
        shared.Masks.emplace(std::move(key), mask);
    }

    TRasterCanvas& Canvas;
    // A drawing's texts take turns among a few dozen fonts (faces, kinds, bold, vertical): all
    // of them are kept, so that a redraw makes each font and its glyph masks once. The entries
    // stay where they are made, since a text output holds on to its font's entry; past the
    // limit (zooms through many sizes) all are dropped and made again as they are met.
    std::unordered_map<TFontKey, std::unique_ptr<TFontCache>, TFontKeyHash> Fonts;
    TFontCache* LastFont = nullptr; // consecutive glyphs are mostly of one font
    // The font engine's font of the font whose glyphs were made last: new glyphs come in runs
    // of one font (a text's characters), and one look-up serves the run. Only one is held, so
    // that the engine's caches of the other fonts are released as Qt sees fit.
    const QRawFont& RawOf(TFontCache& cache) {
        if (RawFontOf != &cache) {
            RawFont = cache.Raw();
            RawFontOf = &cache;
        }
        return RawFont;
    }
    QRawFont RawFont;
    const TFontCache* RawFontOf = nullptr;
    TGlyphRaster Raster;
    std::vector<QPolygonF> Figures; // an outline moved into place, kept for reuse
    QImage Scratch;                 // where upright glyphs are painted once
    // The painter of a run of text outputs, open from the first output to the run's end.
    std::unique_ptr<QPainter> RunPainter;
    int RunDepth = 0;
    QRect RunClip; // the clip the open painter holds
};

TRasterCanvas::TRasterCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

TRasterCanvas::~TRasterCanvas() = default;

TRasterCanvas::TText& TRasterCanvas::Text() {
    if (!text_) text_ = std::make_unique<TText>(*this);
    return *text_;
}

TRasterCanvas::TText::TFontCache& TRasterCanvas::TText::FontCache() {
    const TFont& font = Canvas.Font;
    const int pixels = std::max(1, GlyphPixels(font.Height));
    // GDI takes weight 0 as the face's normal weight.
    const int weight = font.Weight <= 0 ? 400 : std::min(font.Weight, 1000);
    auto same = [&](const TFontKey& k) {
        return k.Pixels == pixels && k.Weight == weight && k.Italic == font.Italic &&
               k.Underline == font.Underline && k.StrikeOut == font.StrikeOut &&
               k.Name == font.Name;
    };
    if (LastFont && same(LastFont->Key)) return *LastFont;
    TFontKey key{font.Name, pixels, weight, font.Italic, font.Underline, font.StrikeOut};
    if (const auto kept = Fonts.find(key); kept != Fonts.end())
        return *(LastFont = kept->second.get());
    if (Fonts.size() >= kMostFonts) {
        Fonts.clear();
        RawFontOf = nullptr;
    }
    auto made = std::make_unique<TFontCache>();
    TFontCache& c = *made;
    c.Key = key;
    c.Font = FontOfFace(font.Name);
    c.Font.setPixelSize(pixels);
    c.Font.setWeight(QFont::Weight(weight));
    c.Font.setItalic(font.Italic);
    c.Font.setUnderline(font.Underline);
    c.Font.setStrikeOut(font.StrikeOut);
    c.Font.setStyleStrategy(QFont::NoAntialias); // plain pixels, as every other primitive
    const QFontMetricsF metrics(c.Font);
    c.Ascent = metrics.ascent();
    c.CellHeight = metrics.ascent() + metrics.descent();
    // The half-width unit of a fixed-pitch Japanese face is half its ideographic space.
    c.HalfAdvance = metrics.horizontalAdvance(QChar(0x3000)) / 2;
    if (!(c.HalfAdvance > 0)) c.HalfAdvance = std::max(1.0, metrics.averageCharWidth());
    LastFont = &c;
    Fonts.emplace(std::move(key), std::move(made));
    return c;
}

TRasterCanvas::TText::TGlyphEntry& TRasterCanvas::TText::GlyphOf(TFontCache& cache,
                                                                 const std::string& text) {
    TGlyphEntry& entry = cache.Entry(GlyphKey(text));
    if (!entry.Known) {
        entry.Key = GlyphKey(text);
        entry.Glyph.Text = Cp932ToQString(text);
        entry.Glyph.Advance = cache.MetricsOf().horizontalAdvance(entry.Glyph.Text);
        const QList<quint32> indexes = RawOf(cache).glyphIndexesForString(entry.Glyph.Text);
        entry.Index = indexes.size() == 1 ? indexes.front() : 0;
        entry.Known = true;
    }
    return entry;
}

void TRasterCanvas::BeginTextRun() {
    ++Text().RunDepth;
}

void TRasterCanvas::EndTextRun() {
    if (text_ && text_->RunDepth > 0 && --text_->RunDepth == 0) text_->RunPainter.reset();
}

TRasterCanvas::TText::TTextLayout
TRasterCanvas::TText::LayoutOf(const std::string& text, TGlyph& longer, TGlyphEntry*& entry) {
    TFontCache& cache = FontCache();
    // Single characters, as the text renderer writes them, are converted and measured once
    // per font; a NUL byte would not survive the key, so such strings are not kept.
    const bool cached = text.size() <= 2 && text[0] != 0 && (text.size() < 2 || text[1] != 0);
    entry = cached ? &GlyphOf(cache, text) : nullptr;
    if (!cached) {
        longer.Text = Cp932ToQString(text);
        longer.Advance = cache.MetricsOf().horizontalAdvance(longer.Text);
    }
    const TGlyph& glyph = cached ? entry->Glyph : longer;
    const double stretch =
        Canvas.Font.Width != 0 ? GlyphPixels(Canvas.Font.Width) / cache.HalfAdvance : 1.0;
    return {&cache, &glyph.Text, glyph.Advance, stretch, glyph.Advance * stretch, cache.CellHeight};
}

void TRasterCanvas::TextOut(int x, int y, const std::string& text) {
    Text().Out(x, y, text);
}

void TRasterCanvas::TText::Out(int x, int y, const std::string& text) {
    const TPixelBounds bounds = Canvas.Bounds();
    if (bounds.Empty() || text.empty()) return;
    TGlyph longer;
    TGlyphEntry* entry = nullptr;
    const TTextLayout layout = LayoutOf(text, longer, entry);

    // Whatever the turn, the cell lies within this distance of the point.
    const double reach = layout.CellWidth + layout.CellHeight + 2;
    if (x + reach < bounds.Left || x - reach > bounds.Right || y + reach < bounds.Top ||
        y - reach > bounds.Bottom)
        return;

    // A single glyph without a cell fill is painted from its mask, cut by the bounds: the same
    // pixels wherever a whole-pixel move puts it.
    if (entry != nullptr && Canvas.Brush.Style != bsSolid) {
        const TGlyphMask& mask = MaskOf(*entry, layout);
        if (mask.Usable) return PaintMask(mask, x, y, bounds);
    }

    // Inside a run the painter stays open from glyph to glyph: only its transform, clip, font
    // and pen change, and each is set again below as a fresh painter would have it.
    const QRect clip(bounds.Left, bounds.Top, bounds.Right - bounds.Left + 1,
                     bounds.Bottom - bounds.Top + 1);
    std::unique_ptr<QPainter> own;
    QPainter* active = RunPainter.get();
    if (active == nullptr) {
        own = std::make_unique<QPainter>(&Canvas.bitmap_.Image());
        active = own.get();
        active->setClipRect(clip);
        if (RunDepth > 0) {
            RunPainter = std::move(own);
            RunClip = clip;
        }
    } else {
        active->resetTransform();
        if (clip != RunClip) {
            active->setClipRect(clip);
            RunClip = clip;
        }
    }
    PaintText(*active, x, y, layout, QColor::fromRgb(ColorToPixel(Canvas.Font.Color)));
}

QTransform TRasterCanvas::TText::CellTransform(int x, int y, const TTextLayout& layout) const {
    QTransform t;
    t.translate(x, y);
    t.rotate(-Canvas.Font.Escapement / 10.0); // counter-clockwise on a y-down surface
    const int horizontal = Canvas.TextAlign & TA_CENTER;
    const double left = horizontal == TA_CENTER  ? -layout.CellWidth / 2
                        : horizontal == TA_RIGHT ? -layout.CellWidth
                                                 : 0;
    const double top = (Canvas.TextAlign & TA_BOTTOM) != 0 ? -layout.CellHeight : 0;
    t.translate(left, top); // the cell's top-left corner
    return t;
}

QTransform TRasterCanvas::TText::GlyphInCell(const TTextLayout& layout, QPointF& origin) const {
    QTransform t;
    const double advance = layout.Advance, cellHeight = layout.CellHeight;
    const std::string& name = Canvas.Font.Name;
    if (!name.empty() && name.front() == '@' && advance > 0) {
        // Vertical writing: the "@" face is the same font turned a quarter counter-clockwise
        // about the cell's centre, at the same size; only the font's own width stretches it, as
        // it does a horizontal glyph.
        t.translate(layout.CellWidth / 2, cellHeight / 2);
        t.rotate(-90);
        t.scale(layout.Stretch, 1);
        origin = QPointF(-advance / 2, layout.Cache->Ascent - cellHeight / 2);
        return t;
    }
    t.scale(layout.Stretch, 1);
    origin = QPointF(0, layout.Cache->Ascent);
    return t;
}

void TRasterCanvas::TText::PaintText(QPainter& painter, int x, int y, const TTextLayout& layout,
                                     const QColor& pen, quint32 index) {
    painter.setTransform(CellTransform(x, y, layout), true);
    if (Canvas.Brush.Style == bsSolid)
        painter.fillRect(QRectF(0, 0, layout.CellWidth, layout.CellHeight),
                         QColor::fromRgb(ColorToPixel(Canvas.Brush.Color)));
    painter.setFont(layout.Cache->Font);
    painter.setPen(pen);
    QPointF origin;
    painter.setTransform(GlyphInCell(layout, origin), true);
    if (index == 0) return painter.drawText(origin, *layout.Text);
    QGlyphRun run;
    run.setRawFont(RawOf(*layout.Cache));
    run.setGlyphIndexes({index});
    run.setPositions({QPointF(0, 0)});
    painter.drawGlyphRun(origin, run);
}

bool TRasterCanvas::TextPath(int x, int y, const std::string& text,
                             std::vector<TPathPoint>& points) {
    return Text().Path(x, y, text, points);
}

bool TRasterCanvas::TText::Path(int x, int y, const std::string& text,
                                std::vector<TPathPoint>& points) {
    if (text.empty()) return true;
    TGlyph longer;
    TGlyphEntry* entry = nullptr;
    const TTextLayout layout = LayoutOf(text, longer, entry);
    QPointF origin;
    const QTransform glyph = GlyphInCell(layout, origin);
    // The glyphs alone, then the underline and strike-out strokes where the painter puts them.
    QPainterPath path = ShapeOf(*layout.Cache, *layout.Text, origin);
    TFontCache& cache = *layout.Cache;
    if (cache.EmboldenedByEngine()) {
        // A face without a bold form is drawn emboldened by a 24th of its size; the font engine
        // gives its outline so too, except at the large sizes it draws without emboldening (as
        // the tracing of outlines asks for): there the outline is widened as the engine widens
        // it, so that a bold text is traced as it is drawn at every size.
        QFont regular = cache.Font;
        regular.setWeight(QFont::Normal);
        regular.setUnderline(false);
        regular.setStrikeOut(false);
        QPainterPath plain;
        plain.addText(origin, regular, *layout.Text);
        if (plain.boundingRect() == path.boundingRect()) {
            QPainterPathStroker stroker;
            stroker.setWidth(cache.Font.pixelSize() / 24.0);
            stroker.setJoinStyle(Qt::MiterJoin);
            path = path.united(stroker.createStroke(path));
            // The engine keeps the left and bottom edges where they were and grows the glyph
            // rightwards and upwards.
            path.translate(stroker.width() / 2, -stroker.width() / 2);
        }
    }
    const QFontMetricsF metrics(layout.Cache->Font);
    const double thickness = std::max(1.0, metrics.lineWidth());
    if (Canvas.Font.Underline)
        path.addRect(
            QRectF(origin.x(), origin.y() + metrics.underlinePos(), layout.Advance, thickness));
    if (Canvas.Font.StrikeOut)
        path.addRect(
            QRectF(origin.x(), origin.y() - metrics.strikeOutPos(), layout.Advance, thickness));
    for (const QPolygonF& figure : path.toSubpathPolygons(glyph * CellTransform(x, y, layout))) {
        // A closed figure ends on its first point again; the close flag says so instead.
        qsizetype n = figure.size();
        const bool closed = n > 2 && figure.front() == figure.back();
        if (closed) --n;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char type = i == 0                 ? PT_MOVETO
                                       : closed && i == n - 1 ? PT_LINETO | PT_CLOSEFIGURE
                                                              : PT_LINETO;
            points.push_back({float(figure[i].x()), float(figure[i].y()), type});
        }
    }
    return true;
}

// The font engine's outline of an emboldened face is already as bold as the engine paints it
// (and the engine paints large sizes of such a face without emboldening, its outline too): the
// outline is filled as it comes, with nothing widened.
QPainterPath TRasterCanvas::TText::ShapeOf(TFontCache& cache, const QString& text, QPointF origin,
                                           quint32 index) {
    if (index != 0) return RawOf(cache).pathForGlyph(index).translated(origin);
    QFont face = cache.Font;
    face.setUnderline(false);
    face.setStrikeOut(false);
    QPainterPath glyph;
    glyph.addText(origin, face, text);
    return glyph;
}

const TRasterCanvas::TText::TGlyphOutline&
TRasterCanvas::TText::OutlineOf(TGlyphEntry& glyph, const TTextLayout& layout) {
    if (!glyph.Outline) {
        QPointF origin;
        GlyphInCell(layout, origin); // where the glyph is written depends on its font alone
        glyph.Outline = std::make_unique<TGlyphOutline>(TGlyphOutline{
            FiguresOf(ShapeOf(*layout.Cache, glyph.Glyph.Text, origin, glyph.Index))});
    }
    return *glyph.Outline;
}

bool TRasterCanvas::TText::RasterizeOutline(TGlyphEntry& glyph, const TTextLayout& layout,
                                            double reach) {
    const TGlyphOutline& outline = OutlineOf(glyph, layout);
    QPointF origin;
    const QTransform transform = GlyphInCell(layout, origin) * CellTransform(0, 0, layout);
    MapFigures(outline.Figures, transform, Figures);
    return Raster.Fill({Figures}, reach);
}

// The glyph is painted in white on black in the middle of a scratch square reaching a few
// pixels beyond the cell, and its lit pixels kept as runs. A glyph that lights a pixel in any
// other colour, or reaches the scratch image's edge, is not kept. A stroke thinner than a pixel
// may leave no pixel there: when the outline lights a pixel with none of the painted ones
// around it, the glyph is filled from its outline instead.
void TRasterCanvas::TText::MakeUprightMask(TGlyphEntry& glyph, const TTextLayout& layout,
                                           TGlyphMask& mask) {
    // The upright cell lies within its width and height of the point; the square reaches four
    // pixels farther, so that a glyph overhanging its cell is still seen whole.
    const double cellReach = layout.CellWidth + layout.CellHeight;
    if (!(2 * cellReach + 4 <= kLargestMaskReach)) return;
    const int middle = int(std::ceil(cellReach + 4));
    const int side = 2 * middle + 1;
    // One scratch image serves every mask: its top-left square of the side is cleared and used.
    if (Scratch.width() < side) Scratch = QImage(side, side, QImage::Format_RGB32);
    QImage& scratch = Scratch;
    for (int row = 0; row < side; ++row) {
        auto* pixels = reinterpret_cast<QRgb*>(scratch.scanLine(row));
        std::fill(pixels, pixels + side, kMaskBackground);
    }
    {
        QPainter painter(&scratch);
        painter.setClipRect(0, 0, side, side);
        PaintText(painter, middle, middle, layout, QColor::fromRgb(kMaskPen), glyph.Index);
    }
    const int last = side - 1;
    auto painted = [&](int column, int row) {
        return column >= 0 && row >= 0 && column <= last && row <= last &&
               reinterpret_cast<const QRgb*>(scratch.constScanLine(row))[column] != kMaskBackground;
    };
    auto dropped = [&] {
        for (const TGlyphRaster::TRun& run : Raster.Runs())
            for (int x = run.X0; x <= run.X1; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = painted(middle + x + dx, middle + run.Y + dy);
                if (!near) return true;
            }
        return false;
    };
    if (RasterizeOutline(glyph, layout, middle - 2) && dropped()) {
        for (const TGlyphRaster::TRun& run : Raster.Runs())
            mask.Runs.push_back({run.Y, run.X0, run.X1});
        mask.Usable = true;
        return;
    }
    for (int row = 0; row <= last; ++row) {
        const auto* pixels = reinterpret_cast<const QRgb*>(scratch.constScanLine(row));
        for (int column = 0; column <= last;) {
            if (pixels[column] == kMaskBackground) {
                ++column;
                continue;
            }
            const bool edge = row == 0 || row == last || column == 0;
            const int from = column;
            while (column <= last && pixels[column] == kMaskPen)
                ++column;
            if (edge || column == from || column > last) {
                mask.Runs.clear(); // another colour or the scratch image's edge
                return;
            }
            mask.Runs.push_back({row - middle, from - middle, column - 1 - middle});
        }
    }
    mask.Usable = true;
}

const TRasterCanvas::TText::TGlyphMask& TRasterCanvas::TText::MaskOf(TGlyphEntry& glyph,
                                                                     const TTextLayout& layout) {
    const TFont& font = Canvas.Font;
    TFontCache& cache = *layout.Cache;
    const TGlyphVariant key{font.Width != 0 ? GlyphPixels(font.Width) : 0, font.Escapement,
                            Canvas.TextAlign};
    if (font.Escapement % 3600 != 0) {
        // A turned glyph is filled from its outline, whatever the turn.
        const std::uint64_t turned =
            std::uint64_t(glyph.Key) << 48 ^ std::uint64_t(std::uint32_t(key.Width)) << 24 ^
            std::uint64_t(std::uint32_t(key.Escapement)) << 8 ^ std::uint64_t(key.Align & 0xFF);
        if (const auto kept = cache.TurnedMasks.find(turned); kept != cache.TurnedMasks.end())
            return kept->second;
        if (cache.TurnedMasks.size() >= kMostTurnedMasks) cache.TurnedMasks.clear();
        TGlyphMask& mask = cache.TurnedMasks[turned];
        TSharedMaskKey sharedKey{cache.Key, glyph.Key, key};
        if (FindShared(sharedKey, mask)) return mask;
        const double reach = layout.CellWidth + layout.CellHeight + 2;
        if (reach <= kLargestMaskReach && RasterizeOutline(glyph, layout, reach)) {
            for (const TGlyphRaster::TRun& run : Raster.Runs())
                mask.Runs.push_back({run.Y, run.X0, run.X1});
            mask.Usable = true;
        }
        KeepShared(std::move(sharedKey), mask);
        return mask;
    }
    for (const auto& [variant, kept] : glyph.Masks)
        if (variant == key) return kept;
    if (cache.MaskCount >= kMostMasks) {
        for (auto& block : cache.Glyphs)
            if (block)
                for (TGlyphEntry& e : *block)
                    e.Masks.clear();
        cache.MaskCount = 0;
    }
    ++cache.MaskCount;
    TGlyphMask& mask = glyph.Masks.emplace_back(key, TGlyphMask{}).second;
    TSharedMaskKey sharedKey{cache.Key, glyph.Key, key};
    if (FindShared(sharedKey, mask)) return mask;
    MakeUprightMask(glyph, layout, mask);
    KeepShared(std::move(sharedKey), mask);
    return mask;
}

void TRasterCanvas::TText::PaintMask(const TGlyphMask& mask, int x, int y,
                                     const TPixelBounds& bounds) {
    TBitmap& bitmap = Canvas.bitmap_;
    // The run's painter draws into the image's pixels; they must stay the ones written here.
    if (RunPainter && !bitmap.Image().isDetached()) RunPainter.reset();
    const std::uint32_t color = ColorToPixel(Canvas.Font.Color);
    std::uint32_t* const bits = bitmap.Row(0).data();
    const std::ptrdiff_t stride = bitmap.RowStride();
    for (const TGlyphRun& run : mask.Runs) {
        const std::int64_t row = std::int64_t(y) + run.Dy;
        if (row < bounds.Top || row > bounds.Bottom) continue;
        const std::int64_t x0 = std::max<std::int64_t>(std::int64_t(x) + run.X0, bounds.Left);
        const std::int64_t x1 = std::min<std::int64_t>(std::int64_t(x) + run.X1, bounds.Right);
        if (x0 > x1) continue;
        std::uint32_t* const line = bits + std::ptrdiff_t(row) * stride;
        std::fill(line + x0, line + x1 + 1, color);
    }
}
