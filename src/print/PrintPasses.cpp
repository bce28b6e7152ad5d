// The eight passes of a print. Each element is checked, set up and counted once; its drawing is
// handed to every canvas it may show on: the page, or each tile its box in dots reaches.
#include "print/PrintPasses.h"

#include "engine/Containment.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/TileCanvas.h"
#include "print/PrintText.h"
#include "print/VectorPrint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kHatchLineType = 9;   // never printed
constexpr int kHiddenLineType = 10; // never drawn
constexpr int kFillCells = 8;       // cells per side of the region a page's polygon fill takes

// A line type outside the table is taken as solid; type 10 stays hidden.
int LineTypeOf(int style) {
    // Types 9 and 10 pass through unchanged, so callers that must skip them test for them after
    // this call. A style of -3 or 12 becomes 1.
    return style >= 0 && style <= kHiddenLineType ? style : 1;
}

// The order must match the texts of VectorPassRules and RasterPassRules, since Counted uses these
// values as indices into Labels.
enum {
    kPolygonLabel,
    kHatchLabel,
    kPartLabel,
    kPictureLabel,
    kLineLabel,
    kArcLabel,
    kTextLabel,
    kPointLabel
};

// The dots a shape may reach: the box of two corners given in world mm at the magnification,
// grown on every side.
TRect DotBox(double x1, double y1, double x2, double y2, double dotsPerMm, double grow) {
    // The corners may come in either order. With x1 = 10, x2 = 4, 8 dots per mm and a grow of 3,
    // Left is 32 - 3 = 29 and Right is 80 + 3 = 83.
    return {PrintNearest(std::min(x1, x2) * dotsPerMm - grow),
            PrintNearest(std::min(y1, y2) * dotsPerMm - grow),
            PrintNearest(std::max(x1, x2) * dotsPerMm + grow),
            PrintNearest(std::max(y1, y2) * dotsPerMm + grow)};
}

// Edges count as inside, so a box that only touches a tile is still drawn there. Both rectangles
// must have Left <= Right and Top <= Bottom, which DotBox ensures for its own.
bool Meets(const TRect& box, const TRect& shows) {
    return box.Left <= shows.Right && box.Right >= shows.Left && box.Top <= shows.Bottom &&
           box.Bottom >= shows.Top;
}

// Lives for one run over one page or one set of tiles. It keeps references to the canvas, job and
// rules, so these must outlast it. Each element method decides whether its element prints, works
// out its geometry once, and leaves the choice of canvases to Each.
class TPassRunner {
  public:
    TPassRunner(TScaleCanvas& sc, const TPrintJob& job, const TPassRules& rules, int group,
                TPrintCanvas* page, std::span<TPrintTile> tiles, std::string* clipTrace)
        : sc_(sc), job_(job), rules_(rules), m_(job.Magnification), group_(group), page_(page),
          tiles_(tiles), clipTrace_(clipTrace), dpmX_(sc.PrintSettings().DotsPerMmX),
          dpmY_(sc.PrintSettings().DotsPerMmY), colour_(job.ColourMode == 1) {
        // The region's corners may be stored in either order; they are sorted once here so that
        // the tests below can rely on X1 <= X2 and Y1 <= Y2.
        const TABox& r = job.Region;
        region_.X1 = std::min(r.X1, r.X2);
        region_.X2 = std::max(r.X1, r.X2);
        region_.Y1 = std::min(r.Y1, r.Y2);
        region_.Y2 = std::max(r.Y1, r.Y2);
    }

    bool Run() {
        // The polygon and line lists are walked twice, and flags on the record decide which of the
        // two passes takes it. The other counts come from the header, which PreparePrintPatterns
        // refreshes. Later passes draw over earlier ones, so fills and pictures lie under lines,
        // texts and points; the && chain skips the remaining passes once Esc has stopped one.
        const int polygons = sc_.GetPolygonCount();
        const TElementCounts& n = sc_.JwHeaderState().ElementCounts;
        return Pass(polygons, &TScaleCanvas::GetPolygon, &TPassRunner::PatternPolygon) &&
               Pass(n.Lines, &TScaleCanvas::GetLine, &TPassRunner::HatchLine) &&
               Pass(polygons, &TScaleCanvas::GetPolygon, &TPassRunner::PartPolygon) &&
               Pass(n.Images, &TScaleCanvas::GetImage, &TPassRunner::Picture) &&
               Pass(n.Lines, &TScaleCanvas::GetLine, &TPassRunner::Line) &&
               Pass(n.Arcs, &TScaleCanvas::GetArc, &TPassRunner::Arc) &&
               Pass(n.Texts, &TScaleCanvas::GetText, &TPassRunner::Text) &&
               Pass(n.Points, &TScaleCanvas::GetPoint, &TPassRunner::Point);
    }

  private:
    // Sixteen layers make a group: group 2 takes layers 32 to 47.
    bool InGroup(int layer) const { return group_ < 0 || layer / 16 == group_; }
    // The width is cut, not rounded: 0.15 mm at 11.8 dots per mm is 1.77 and gives 1. A thin
    // enough pen gives 0.
    int PenDots(int index) const {
        return PrintTrunc(sc_.PenWidths[size_t(PrintPaletteIndex(index))] * dpmY_);
    }
    // Outside colour mode 1 the pen keeps the colour the canvas already has.
    void PenColour(TDrawCanvas& canvas, int index) const {
        if (colour_) canvas.Pen.Color = sc_.Palette[size_t(PrintPaletteIndex(index))];
    }
    // Called after Each, once per element however many tiles it reached, so the tiling does not
    // change the progress count. Elements a pass turns away are not counted.
    void Counted(int label, int index = 0) {
        sc_.ShowDataCount(rules_.Labels[size_t(label)], rules_.IndexedLineLabels ? index : 0);
    }
    // A box grown by half a pen and a dot or two of rounding.
    double Grow(int pen) const { return pen / 2.0 + 2; }

    // Hands draw every canvas on which something within box may show, with the dots it shows.
    // Every tile starts from the pattern state the element started from.
    template <class Draw> void Each(const TRect& box, Draw&& draw) {
        // A single page gets every element without a box test, and an empty rectangle in place of
        // the dots shown. A draw that uses its second argument must therefore check page_ first.
        if (page_ != nullptr) return draw(*page_, TRect{});
        // Drawing a patterned line can move the dash offset on. Without putting it back before
        // each tile, the second tile would start where the first one stopped and the dashes would
        // not meet at the seam. After the loop the state is as the last tile reached left it,
        // ready for the next element.
        TLineStyleState& pattern = sc_.LinePattern();
        const double offset = pattern.Offset;
        const int keep = pattern.KeepDashPhase;
        for (TPrintTile& tile : tiles_) {
            if (!Meets(box, tile.Shows)) continue;
            pattern.Offset = offset;
            pattern.KeepDashPhase = keep;
            draw(static_cast<TPrintCanvas&>(*tile.Canvas), tile.Shows);
        }
    }

    // Each element of a list from 1 to count, Esc polled before each; false when it stopped.
    template <class Record>
    bool Pass(int count, Record* (TScaleCanvas::*get)(int),
              void (TPassRunner::*draw)(const Record&, int)) {
        // The lists count from 1, and a null record is passed over. A stop leaves what is already
        // drawn on the canvas, so the caller has to discard the page.
        for (int i = 1; i <= count; ++i) {
            if (sc_.CheckEsc()) return false;
            if (const Record* record = (sc_.*get)(i)) (this->*draw)(*record, i);
        }
        return true;
    }
    void PatternPolygon(const TAPolygon& p, int) { Polygon(p, false); }
    void PartPolygon(const TAPolygon& p, int) { Polygon(p, true); }
    void Polygon(const TAPolygon& p, bool part);
    void FillOnPage(TPrintCanvas& page, const TAPolygon& copy);
    void TraceClip();
    void HatchLine(const TALine& l, int i);
    void Picture(const TAGazou& image, int);
    void EmptyPictureFrame(float x1, float y1, float x2, float y2);
    void Line(const TALine& l, int i);
    void Segment(const TALine& l, const TALine& drawn, int label, int i);
    void Arc(const TAArc& a, int);
    void Text(const TAText& t, int);
    void Point(const TAPoint& p, int);
    std::array<int, kFillCells + 1> CellEdges(float from, float to, double dotsPerMm) const;

    TScaleCanvas& sc_;
    const TPrintJob& job_;
    const TPassRules& rules_;
    // Paper mm per world mm. Coordinates are multiplied by it before they are turned into dots,
    // while the region tests run on the unscaled records.
    const float m_;
    const int group_; // -1: every group
    // When set, everything goes to this canvas and tiles_ is not looked at.
    TPrintCanvas* const page_;
    const std::span<TPrintTile> tiles_;
    // May be null; then no clip lines are recorded.
    std::string* const clipTrace_;
    const double dpmX_, dpmY_;
    const bool colour_;
    TABox region_;
};

// The edges of the page's fill cells along one side of the region in dots; the last cell
// reaches the region's edge, so no band is left unfilled.
std::array<int, kFillCells + 1> TPassRunner::CellEdges(float from, float to,
                                                       double dotsPerMm) const {
    // Nine edges bound eight cells, and neighbours share an edge.
    std::array<int, kFillCells + 1> edges{};
    const int start = PrintNearest(double(from) * m_ * dotsPerMm);
    const int length = PrintNearest(std::abs(double(to) - from) * m_ * dpmY_);
    // The division drops a remainder that the last cell takes up: a length of 1003 gives cells of
    // 125, and the last one runs from 875 to 1003, 128 dots wide.
    const int cell = length / kFillCells;
    for (int k = 0; k < kFillCells; ++k)
        edges[size_t(k)] = start + k * cell;
    edges[kFillCells] = start + length;
    return edges;
}

// On the page the fill is split into 8 x 8 cells, so that no single fill covers the sheet.
void TPassRunner::FillOnPage(TPrintCanvas& page, const TAPolygon& copy) {
    const auto columns = CellEdges(region_.X1, region_.X2, dpmX_);
    const auto rows = CellEdges(region_.Y1, region_.Y2, dpmY_);
    for (int row = 0; row < kFillCells; ++row)
        for (int column = 0; column < kFillCells; ++column) {
            const TRect cell{columns[size_t(column)], rows[size_t(row)],
                             columns[size_t(column) + 1], rows[size_t(row) + 1]};
            // The cell stands where a tile would pass the dots it shows, so the same fill routine
            // serves both. The whole polygon is handed over 64 times, once per cell.
            PrintFillPolygon(sc_, page, copy, cell, m_);
        }
}

void TPassRunner::TraceClip() {
    const TABox& r = region_;
    char line[64];
    // Four ints of up to 11 characters with their separators take at most 48, so the buffer holds
    // them. snprintf returns the length it wanted, not what it wrote, hence the cap before
    // appending.
    const int n = std::snprintf(line, sizeof line, "%d,%d,%d,%d\n", PrintNearest(r.X1 * dpmX_),
                                PrintNearest(r.Y1 * dpmY_), PrintNearest(r.X2 * dpmX_),
                                PrintNearest(r.Y2 * dpmY_));
    if (n > 0) clipTrace_->append(line, size_t(std::min(n, int(sizeof line) - 1)));
}

void TPassRunner::Polygon(const TAPolygon& p, bool part) {
    // The polygon is taken only in the pass that matches its part flag, so it prints once over the
    // two passes. The empty test must stay ahead of the code below, which reads the first vertex
    // to start the bounds.
    if (p.Show != 1 || ((p.PartFlags & kPartPolygonFlag) != 0) != part || !InGroup(p.LAYAR) ||
        !PolygonMeetsBox(p, region_) || p.Vertices.empty())
        return;
    // The working copy at the magnification, with the source's fill kind, so that a hatch
    // fill prints hatched.
    TAPolygon copy;
    copy.Vertices.reserve(p.Vertices.size());
    float minX = p.Vertices[0].x * m_, maxX = minX, minY = p.Vertices[0].y * m_, maxY = minY;
    for (const PolyPoint& v : p.Vertices) {
        // Vertices are stored already scaled, so the fill and outline below work in paper mm and
        // the drawing's own record stays as it was: at magnification 0.5 a vertex at x = 100 goes
        // in as 50.
        copy.AddVertex(v.x * m_, v.y * m_);
        minX = std::min(minX, v.x * m_), maxX = std::max(maxX, v.x * m_);
        minY = std::min(minY, v.y * m_), maxY = std::max(maxY, v.y * m_);
    }
    copy.LColor = p.LColor;
    copy.LStyle = p.LStyle;
    copy.BColor = p.BColor;
    copy.BStyle = p.BStyle;
    copy.TextureFile = p.TextureFile;
    copy.TextureWidth = p.TextureWidth;
    copy.TextureHeight = p.TextureHeight;
    copy.TextureAngle = p.TextureAngle;
    // Just these two flags are carried over; other bits of the source do not reach the fill.
    copy.PartFlags = p.PartFlags & (kPartPolygonFlag | kSecondKindFlag);
    copy.BAlpha = p.BAlpha;

    // A copy taken before any drawing, so that each tile starts from the same brush. Part polygons
    // do not take it and go on with the brush their canvas has.
    const TBrush screenBrush = sc_.ControlCanvas().Brush;
    const int pen = PenDots(p.LColor);
    // Part polygons are filled without an outline, and so is a polygon whose line type is 9.
    const bool outline = !part && LineTypeOf(copy.LStyle) != kHatchLineType;
    Each(DotBox(minX, minY, maxX, maxY, dpmY_, Grow(pen)),
         [&](TPrintCanvas& c, const TRect& shows) {
             if (!part) c.Brush = screenBrush;
             if (colour_) {
                 VectorPrintPenColor(sc_, c, p.LColor, 0);
                 VectorPrintBrushColor(sc_, c, p.BColor, 0);
             }
             c.Pen.Width = pen;
             VectorPrintBrushStyle(c, p.BStyle);
             sc_.LinePattern().LineStyle = LineTypeOf(p.LStyle);
             // The page has no visible rectangle of its own to limit a fill, so it goes by cells;
             // a tile limits the fill to the dots it shows.
             if (page_ != nullptr) {
                 FillOnPage(c, copy);
             } else {
                 PrintFillPolygon(sc_, c, copy, shows, m_);
                 if (clipTrace_ != nullptr && !part) TraceClip();
             }
             // Leaves only this canvas's drawing; Each goes on with the next tile and the polygon
             // is still counted.
             if (!outline) return;
             const int n = copy.Count();
             for (int k = 0; k < n; ++k) {
                 const PolyPoint& a = copy.Vertices[size_t(k)];
                 // The modulo closes the outline: with four vertices the edge from index 3 runs
                 // back to index 0.
                 const PolyPoint& b = copy.Vertices[size_t((k + 1) % n)];
                 // Pen and line type are set afresh for each edge, so the outline does not depend
                 // on what the fill or the previous edge left in the canvas and the pattern state.
                 PenColour(c, copy.LColor);
                 c.Pen.Width = pen;
                 sc_.LinePattern().LineStyle = LineTypeOf(copy.LStyle);
                 c.Pen.Mode = pmCopy;
                 VectorPrintLine(sc_, c, a.x, a.y, b.x, b.y);
             }
         });
    Counted(part ? kPartLabel : kPolygonLabel);
}

// One line in its pen and type between the ends of drawn (the line, or its part in the region).
void TPassRunner::Segment(const TALine& l, const TALine& drawn, int label, int i) {
    // Colour and type come from l and only the end points from drawn, because a clipped line is
    // filled in by ClipLineToBox for its ends. The box is grown by the pen, so a thick line beside
    // a tile's edge still reaches that tile.
    const int pen = PenDots(l.COLOR);
    const int type = LineTypeOf(l.STYLE);
    const float x1 = drawn.X1 * m_, y1 = drawn.Y1 * m_, x2 = drawn.X2 * m_, y2 = drawn.Y2 * m_;
    Each(DotBox(x1, y1, x2, y2, dpmY_, Grow(pen)), [&](TPrintCanvas& c, const TRect&) {
        PenColour(c, l.COLOR);
        c.Pen.Width = pen;
        sc_.LinePattern().LineStyle = type;
        c.Pen.Mode = pmCopy;
        VectorPrintLine(sc_, c, x1, y1, x2, y2);
    });
    Counted(label, i);
}

void TPassRunner::HatchLine(const TALine& l, int i) {
    // The hatch flag splits the line list between this pass and Line. Hatch lines are sent whole,
    // whatever ClipLines says.
    if ((l.Flags & kHatchFlag) == 0 || l.Show != 1 || !InGroup(l.LAYAR)) return;
    const int type = LineTypeOf(l.STYLE);
    if (type == kHatchLineType || type == kHiddenLineType || !LineMayMeetBox(l, region_)) return;
    Segment(l, l, kHatchLabel, i);
}

void TPassRunner::Line(const TALine& l, int i) {
    if ((l.Flags & kHatchFlag) != 0 || l.Show != 1 || !InGroup(l.LAYAR)) return;
    const int type = LineTypeOf(l.STYLE);
    if (type == kHatchLineType || type == kHiddenLineType) return;
    // Without clipping, a line that may touch the region is sent from end to end, so parts of it
    // can lie outside.
    if (!rules_.ClipLines) {
        if (LineMayMeetBox(l, region_)) Segment(l, l, kLineLabel, i);
        return;
    }
    // Only the part inside the region is sent, its pattern starting at the region's edge.
    TALine clipped;
    // A false result from ClipLineToBox means nothing is left to print, and the line is neither
    // drawn nor counted.
    if (l.LAYAR > 255 || !ClipLineToBox(region_, l, clipped)) return;
    Segment(l, clipped, kLineLabel, i);
}

void TPassRunner::Picture(const TAGazou& image, int) {
    // A hidden picture stays off the sheet as it stays off the screen.
    if (image.Show != 1 || !InGroup(image.LAYAR)) return;
    // The kind is judged from the file name; anything but JPEG and BMP is skipped without a frame
    // and without being counted.
    const TPictureKind kind = PictureKindOf(image.FileName);
    if (kind != TPictureKind::Jpeg && kind != TPictureKind::Bmp) return;
    // Decoded once (or already by the screen) for all the tiles it reaches.
    const TBitmap* picture = sc_.PlacedPicture(image.FileName);
    // After the swaps x1 is the left side and y1 the upper one, y growing upwards. The proportion
    // step below relies on this to hang the picture from its top-left corner.
    float x1 = image.X1 * m_, y1 = image.Y1 * m_, x2 = image.X2 * m_, y2 = image.Y2 * m_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 < y2) std::swap(y1, y2);
    // Missing or refused, it prints as the screen shows it.
    if (picture == nullptr) return EmptyPictureFrame(x1, y1, x2, y2);
    // At least 1 each, as both serve as divisors below.
    const double w = std::max(1, picture->Width()), h = std::max(1, picture->Height());
    // The shorter side of the placed rectangle is kept and the other one recomputed. A 300 x 200
    // picture placed at 100 x 50 mm keeps the height of 50 and becomes 50 * 300 / 200 = 75 mm
    // wide.
    if (image.Mode == 1) {
        // The picture's proportions, hanging from the top-left corner.
        if (std::abs(y2 - y1) > std::abs(x2 - x1))
            y2 = float(y1 - std::abs(x2 - x1) * h / w);
        else
            x2 = float(x1 + std::abs(y2 - y1) * w / h);
    }
    // Built after the proportions are settled. Top holds the larger y here, so this rectangle
    // would fail in Meets; DotBox makes the sorted one for choosing tiles.
    const TRect rect{PrintNearest(x1 * dpmY_), PrintNearest(y1 * dpmY_), PrintNearest(x2 * dpmY_),
                     PrintNearest(y2 * dpmY_)};
    Each(DotBox(x1, y1, x2, y2, dpmY_, 2),
         [&](TPrintCanvas& c, const TRect&) { c.StretchDraw(rect, *picture); });
    Counted(kPictureLabel);
}

// A picture whose file is missing or its decoder refused prints as the screen shows it: its
// placed rectangle framed, here in black on the paper, at the width a colour's pen has until it is
// set.
void TPassRunner::EmptyPictureFrame(float x1, float y1, float x2, float y2) {
    constexpr double kFrameMm = 0.15;
    // At least one dot: at 4 dots per mm the 0.15 mm come to 0.6, which is cut to 0 and raised to
    // 1.
    const int pen = std::max(1, PrintTrunc(kFrameMm * dpmY_));
    const int left = PrintNearest(x1 * dpmY_), top = PrintNearest(y1 * dpmY_);
    const int right = PrintNearest(x2 * dpmY_), bottom = PrintNearest(y2 * dpmY_);
    // The first corner is repeated at the end because a polyline does not close itself.
    const std::array<TPoint, 5> corners{
        {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}}};
    Each(DotBox(x1, y1, x2, y2, dpmY_, Grow(pen)), [&](TPrintCanvas& c, const TRect&) {
        c.Pen.Color = 0;
        c.Pen.Style = psSolid;
        c.Pen.Width = pen;
        c.Pen.Mode = pmCopy;
        c.Polyline(corners);
    });
    Counted(kPictureLabel);
}

void TPassRunner::Arc(const TAArc& a, int) {
    if (a.STYLE == kHatchLineType || a.Show != 1 || !InGroup(a.LAYAR)) return;
    const int pen = PenDots(a.COLOR);
    float start = a.SA, end = a.EA, tilt = a.TA;
    // On a true circle a tilt is the same as moving both angles, so it is folded in: 30 to 90
    // degrees tilted by 45 becomes 75 to 135 with no tilt. On a flattened arc the tilt turns the
    // axes and has to be passed on.
    if (tilt != 0 && a.Flatness == 1) {
        start += tilt;
        end += tilt;
        tilt = 0;
    }
    const float cx = a.X * m_, cy = a.Y * m_, r = a.R * m_;
    // The larger half-axis bounds the shape at any tilt: radius 50 with flatness 2 gives 100, with
    // flatness 0.5 it stays 50. The box is that of the full circle even for a short arc, which may
    // pick a tile the arc misses but never leaves one out.
    const float reach = r * std::max(1.0f, std::abs(a.Flatness));
    Each(DotBox(cx - reach, cy - reach, cx + reach, cy + reach, dpmY_, Grow(pen)),
         [&](TPrintCanvas& c, const TRect&) {
             PenColour(c, a.COLOR);
             c.Pen.Width = pen;
             sc_.LinePattern().LineStyle = a.STYLE;
             c.Pen.Mode = pmCopy;
             // A patterned arc takes the line-type engine's chords, whatever its size.
             if (a.STYLE <= 1)
                 PrintArcWithin(sc_, c, cx, cy, r, a.Flatness, start, end, tilt,
                                rules_.ArcDotLimit);
             else
                 VectorPrintArcPolyline(sc_, c, cx, cy, r, a.Flatness, start, end, tilt);
         });
    Counted(kArcLabel);
}

void TPassRunner::Text(const TAText& t, int) {
    if (t.Show != 1 || !InGroup(t.LAYAR)) return;
    const TPrintTextFlags flags{job_.ColourMode, job_.TextAngleFlag != 0, job_.TextBackground != 0};
    // Brought into 0 up to but not including 360. Negative angles are raised first because fmod
    // keeps the sign: -450 becomes -90, then 270. The fmod afterwards also catches a tiny negative
    // angle that the addition rounds to 360.
    float angle = float(t.Angle);
    while (angle < 0)
        angle += 360;
    angle = std::fmod(angle, 360.0f);
    // Font colour and style are set in the canvas's shared text state once, before the tiles, so
    // that every tile draws with the same ones.
    if (colour_) sc_.TextStyle().FontColor = t.COLOR;
    sc_.SetFontStyle(t.Bold, t.Italic, t.Underline, t.StrikeOut);
    const auto& fonts = sc_.TextStyle().TextKindFont;
    // A text kind outside the font table gives an empty face name. The view points into the table
    // itself, which must not change until the text is drawn.
    const std::string_view face = t.NO >= 0 && size_t(t.NO) < fonts.size()
                                      ? std::string_view(fonts[size_t(t.NO)])
                                      : std::string_view();
    const float x = t.X1 * m_, y = t.Y1 * m_, w = t.WIDTH * m_, h = t.HEIGHT * m_;
    const float spacing = t.DISTANCE * m_;
    const int vertical = (t.Flags & kVerticalFlag) != 0 ? 1 : 0;
    // However the text turns, its characters stay within this reach of the base point.
    const double reach = (double(t.TEXT.size()) + 2) *
                         (std::abs(double(w)) + std::abs(double(h)) + std::abs(double(spacing)));
    // Deliberately generous: three characters of width 2, height 3 and spacing 0.5 reach (3 + 2) *
    // 5.5 = 27.5 mm to every side. A box too small would cut characters off at a tile seam, one
    // too large only costs an extra draw.
    Each(DotBox(x - reach, y - reach, x + reach, y + reach, dpmY_, 2), [&](TPrintCanvas& c,
                                                                           const TRect&) {
        if (rules_.TextsOnTiles) {
            c.Brush = sc_.ControlCanvas().Brush;
            DrawTextToPrintTile(sc_, c, t.TEXT, face, x, y, w, h, spacing, angle, vertical, flags);
        } else {
            DrawTextToPrinter(sc_, c, t.TEXT, face, x, y, w, h, spacing, angle, vertical, flags);
        }
    });
    Counted(kTextLabel);
}

void TPassRunner::Point(const TAPoint& p, int) {
    if (p.Show != 1 || !InGroup(p.LAYAR)) return;
    const TColor colour = sc_.Palette[size_t(PrintPaletteIndex(p.COLOR))];
    const int cx = PrintNearest(p.X * m_ * dpmX_), cy = PrintNearest(p.Y * m_ * dpmY_);
    // Already in dots, so it does not scale with the magnification, and the box below is built
    // directly instead of through DotBox.
    const int radius = sc_.PrintSettings().PrintPointRadius;
    Each(TRect{cx - radius - 1, cy - radius - 1, cx + radius + 1, cy + radius + 1},
         [&](TPrintCanvas& c, const TRect&) {
             if (colour_) c.Pen.Color = colour;
             c.Pen.Style = psSolid;
             c.Pen.Width = 1;
             c.Brush = {bsSolid, colour};
             // Filled circles from the outside in: a radius of 4 draws 4, 3 and 2. Below 2 the
             // loop draws nothing.
             for (int r = radius; r >= 2; --r)
                 c.Ellipse(cx - r, cy - r, cx + r, cy + r);
         });
    Counted(kPointLabel);
}

// Takes at most eight texts, in the order of the label enum; the index is not checked against the
// array. Places not given stay empty.
std::array<std::string, 8> Labels(std::initializer_list<const char*> texts) {
    std::array<std::string, 8> out;
    size_t i = 0;
    for (const char* text : texts)
        out[i++] = Cp932Literal(text);
    return out;
}

} // namespace

int PrintNearest(double v) {
    // Shares the canvas's own rounding, so that positions on paper and on screen round alike.
    return TScaleCanvas::RoundToPixel(v);
}

int PrintTrunc(double v) {
    // Converting a double that does not fit an int is undefined, so non-finite values become 0 and
    // the rest are held within a billion either way before the cut towards zero: 2.9 gives 2, -2.9
    // gives -2.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

int PrintPaletteIndex(int index) {
    // Keeps pen and colour lookups inside 256 entries: -1 and 256 both give entry 1, while 0 stays
    // 0.
    return index >= 0 && index <= 255 ? index : 1;
}

// Both sets are built on the first call and last for the program's life, so the reference may be
// kept. With a page per group the three switches are off: lines are sent unclipped, labels carry
// no index, and texts go through DrawTextToPrinter.
const TPassRules& VectorPassRules(bool pagePerGroup) {
    static const TPassRules single{
        Labels({"ポリゴン", "線", "部位ポリゴン", "画像", "線分", "円弧", "文字", "点"}), true,
        true, false, 3276};
    static const TPassRules grouped{
        Labels({"ポリゴン", "線", "部位ポリゴン", "画像", "線", "円弧", "文字", "点"}), false,
        false, false, 3276};
    return pagePerGroup ? grouped : single;
}

const TPassRules& RasterPassRules() {
    static const TPassRules rules{
        Labels({"模様ﾎﾟﾘｺﾞﾝ", "ﾊｯﾁ線分", "部材ﾎﾟﾘｺﾞﾝ", "画像", "線分", "円弧", "文字", "点"}),
        false, false, true, 32768};
    return rules;
}

// Saves the lengths before a print rescales them. It has to be made before PatternLengthsInDots
// runs, and the state must outlive it.
TPatternKeeper::TPatternKeeper(TLineStyleState& s)
    : state_(s), length_(s.Length), dot_(s.Dot), dash_(s.Dash), space_(s.Space), offset_(s.Offset) {
}

// Being a destructor, this also runs when Esc or an exception ends the print. The dash phase flag
// is cleared rather than restored.
TPatternKeeper::~TPatternKeeper() {
    state_.Length = length_;
    state_.Dot = dot_;
    state_.Dash = dash_;
    state_.Space = space_;
    state_.Offset = offset_;
    state_.KeepDashPhase = 0;
    ForgetPrintTexture();
}

void PatternLengthsInDots(TScaleCanvas& sc, double m, double dotsPerMm) {
    TLineStyleState& pattern = sc.LinePattern();
    const float dot = sc.DocumentSettings().DocumentDot, dash = sc.DocumentSettings().DocumentDash;
    // The lengths are computed afresh from the document's settings: dot 1 and dash 3 at
    // magnification 0.5 give Length 5, Dot 0.5, Dash 1.5 and Space 0.5.
    pattern.Length = dot * 10.0 * m;
    pattern.Dot = dot * m;
    pattern.Dash = dash * m;
    pattern.Space = dot * m;
    // Scaled in place, unlike the lengths above, so a second call without TPatternKeeper restoring
    // it would compound: 0.5 twice makes 0.25.
    pattern.Offset *= m;
    ScaleLineTypeLengths(sc, dotsPerMm);
}

void PreparePrintPatterns(TScaleCanvas& sc, double m) {
    // Must come first, since the total below and the passes themselves read the counts it
    // refreshes.
    UpdateElementCounts(sc); // packs the lists it counts
    PatternLengthsInDots(sc, m, sc.PrintSettings().DotsPerMmY);
    const TElementCounts& n = sc.JwHeaderState().ElementCounts;
    // Polygons and lines enter once although two passes walk them, because each one prints in a
    // single pass. Elements that are skipped are included, so the total is an upper bound.
    sc.DataCount = n.Images + sc.GetPolygonCount() + n.Lines + n.Arcs + n.Texts + n.Points;
}

bool RunPrintPasses(TScaleCanvas& sc, const TPrintJob& job, const TPassRules& rules, int group,
                    TPrintCanvas* page, std::span<TPrintTile> tiles, std::string* clipTrace) {
    // The runner exists only for this call, so job, rules and tiles need live no longer. False
    // means Esc stopped a pass and the output is incomplete.
    return TPassRunner(sc, job, rules, group, page, tiles, clipTrace).Run();
}
