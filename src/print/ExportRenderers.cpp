// The export renderers. Each walks its list from the first element, polls Esc before each, and
// draws the shown elements that meet the region; lines gather into batches that share a pen, so
// that a picture of many lines in one pen is a few long paths.
#include "print/ExportRenderers.h"

#include "engine/Containment.h"
#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/PictureFile.h"
#include "print/PrintPasses.h"
#include "print/PrintText.h"
#include "print/VectorPrint.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Draws a world rectangle of the document onto a print canvas, one pass per shape kind. The
// target's region filters elements in world units, its transform takes the survivors to device
// dots with rows down, and y is turned upwards last. Reset must run before Fit, which scales to
// the device box that Reset stored. The arc and text passes change line pattern, line type and
// text style on the shared scale canvas; keeper objects put these back on return, also when Esc
// stops the pass.
constexpr double kDotsPerInchToMm = 0.0393700787;
constexpr int kSolidLineType = 1;
constexpr int kHiddenLineType = 10; // never drawn, never exported
constexpr int kArcBoxLimit = 32767; // the device's 16-bit box sums: beyond, an arc goes as chords

// A device point on the picture's canvas: to the nearest dot, rows turned upwards.
TPoint CanvasPoint(double x, double y) {
    return {PrintNearest(x), -PrintNearest(y)};
}

TPoint DevicePoint(const TExportTarget& t, float x, float y) {
    ExportWorldToDevice(t.Transform, t.Sc.View().DirY, x, y);
    return CanvasPoint(x, y);
}

// The polygon's outline on the canvas and its device box (rows down).
struct TPolygonOnCanvas {
    std::vector<TPoint> Points;
    TRect Box; // left, top, right, bottom in device dots, rows down
};

// Needs at least one vertex, as the box starts from the first; ExportDrawPolygon turns empty
// polygons away. Transforming only two corners of the box is enough because the transform scales
// and moves but does not turn.
TPolygonOnCanvas PolygonPoints(const TExportTarget& t, const TAPolygon& p) {
    TPolygonOnCanvas out;
    out.Points.reserve(p.Vertices.size());
    float minX = p.Vertices[0].x, maxX = minX, minY = p.Vertices[0].y, maxY = minY;
    for (const PolyPoint& v : p.Vertices) {
        out.Points.push_back(DevicePoint(t, v.x, v.y));
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // The factors can have either sign, so the corners are ordered again after the transform.
    const TPoint a = DevicePoint(t, minX, maxY), b = DevicePoint(t, maxX, minY);
    out.Box = {std::min(a.X, b.X), std::min(-a.Y, -b.Y), std::max(a.X, b.X), std::max(-a.Y, -b.Y)};
    return out;
}

// A colour blended at alpha over the white of a fresh picture, as the screen's blend does.
TColor OverWhite(TColor colour, int alpha) {
    alpha = std::clamp(alpha, 1, 255);
    // The two weights add up to 256, so white stays white: at alpha 128 a channel of 255 gives
    // (255 * 128 + 255 * 128) / 256 = 255, and a channel of 0 gives 127.
    const int keep = std::min(255, 256 - alpha);
    auto channel = [&](int c) { return (255 * keep + c * alpha) / 256; };
    return RGBColor(channel(RedOf(colour)), channel(GreenOf(colour)), channel(BlueOf(colour)));
}

void ExportDrawPolygon(TExportTarget& t, const TAPolygon& copy) {
    if (copy.Vertices.empty()) return;
    TPrintCanvas& c = t.Canvas;
    const TPolygonOnCanvas shape = PolygonPoints(t, copy);
    // Negating the rows exchanges top and bottom: rows 10 to 40 become Top -40 and Bottom -10, so
    // Top stays the smaller number.
    const TRect logicalBox{shape.Box.Left, -shape.Box.Bottom, shape.Box.Right, -shape.Box.Top};
    if (copy.TextureFile.empty()) {
        if (copy.BAlpha < 1 || copy.BAlpha > 255) return c.Polygon(shape.Points);
        const TColor colour = t.Sc.Palette[size_t(PrintPaletteIndex(copy.BColor))];
        c.FillPolygonInRect(shape.Points, logicalBox, {bsSolid, OverWhite(colour, copy.BAlpha)});
        return;
    }
    const int w = shape.Box.Right - shape.Box.Left, h = shape.Box.Bottom - shape.Box.Top;
    if (w <= 2 || h <= 2 || copy.TextureWidth < 1 || copy.TextureHeight < 1) return;
    const TBitmap* picture = t.Sc.PlacedPicture(copy.TextureFile);
    if (picture == nullptr) return; // a texture that cannot be had leaves the polygon empty
    // Both tile sides use the y factor, without the negative sign a fitted transform gives it: a
    // TextureWidth of 5 at -10 becomes 50 dots.
    const double scale = std::abs(t.Transform.ExportScaleY);
    c.FillPolygonWithTile(
        shape.Points, logicalBox, *picture, PrintNearest(copy.TextureWidth * scale),
        PrintNearest(copy.TextureHeight * scale), copy.TextureAngle,
        {(logicalBox.Left + logicalBox.Right) / 2, (logicalBox.Top + logicalBox.Bottom) / 2},
        (copy.PartFlags & kPartPolygonFlag) != 0);
}

// Serves two passes, part choosing polygons with or without kPartPolygonFlag, so that hatch lines
// can go between them. Esc gives -1 in place of the count, but what was drawn before stays on the
// canvas.
int ExportPolygons(TExportTarget& t, bool part) {
    TScaleCanvas& sc = t.Sc;
    int drawn = 0;
    const int count = sc.GetPolygonCount();
    for (int i = 1; i <= count; ++i) {
        if (sc.CheckEsc()) return -1;
        const TAPolygon* p = sc.GetPolygon(i);
        if (p == nullptr || p->Show != 1 || ((p->PartFlags & kPartPolygonFlag) != 0) != part ||
            !PolygonMeetsBox(*p, t.Region))
            continue;
        // The working copy with the polygon's own fill kind, so that a hatch fill exports
        // hatched.
        TAPolygon copy;
        copy.Vertices = p->Vertices;
        copy.LColor = p->LColor;
        copy.LStyle = p->LStyle >= 10 ? 1 : p->LStyle;
        copy.BColor = p->BColor;
        copy.BStyle = p->BStyle;
        copy.TextureFile = p->TextureFile;
        copy.TextureWidth = p->TextureWidth;
        copy.TextureHeight = p->TextureHeight;
        copy.TextureAngle = p->TextureAngle;
        copy.PartFlags = p->PartFlags & (kPartPolygonFlag | kSecondKindFlag);
        copy.BAlpha = p->BAlpha;
        TPrintCanvas& c = t.Canvas;
        VectorPrintPenColor(sc, c, PrintPaletteIndex(copy.LColor), 0);
        VectorPrintBrushColor(sc, c, PrintPaletteIndex(copy.BColor), 0);
        VectorPrintBrushStyle(c, copy.BStyle);
        // Set after the colour and brush helpers, so these values hold whatever those calls leave
        // in the pen. The width is the line colour's entry in mm: 0.25 at 12 dots per mm gives 3
        // dots.
        c.Pen.Mode = pmCopy;
        c.Pen.Style = psSolid;
        c.Pen.Width =
            PrintTrunc(sc.PenWidths[size_t(PrintPaletteIndex(copy.LColor))] * t.DotsPerMm);
        ExportDrawPolygon(t, copy);
        ++drawn;
    }
    return drawn;
}

// Lines of one pen gathered for one call of the canvas.
class TLineBatch {
  public:
    explicit TLineBatch(TPrintCanvas& canvas) : canvas_(canvas) {}
    // Draws the last run of lines, also when ExportLineList leaves early on Esc; the canvas must
    // therefore outlive the batch.
    ~TLineBatch() { Flush(); }
    void Add(TPoint a, TPoint b, TColor colour) {
        // Only a change of colour ends a batch, so lines keep their list order: red, red, blue,
        // red makes three calls, not two. The test precedes the assignment because Flush draws in
        // the colour of the lines already held.
        if (!ends_.empty() && colour != colour_) Flush();
        colour_ = colour;
        ends_.push_back(a);
        ends_.push_back(b);
    }
    void Flush() {
        if (ends_.empty()) return;
        canvas_.Pen = {pmCopy, psSolid, colour_, 1};
        canvas_.LineSegments(ends_);
        ends_.clear();
    }

  private:
    TPrintCanvas& canvas_;
    std::vector<TPoint> ends_;
    TColor colour_ = 0;
};

// One walk serves both line passes, hatch choosing lines with or without kHatchFlag. With Real
// clear it returns 0 without polling Esc.
int ExportLineList(TExportTarget& t, bool hatch) {
    TScaleCanvas& sc = t.Sc;
    if (!sc.Real) return 0;
    const bool mono = sc.Mono, dirY = sc.View().DirY;
    const TExportTransformState& transform = t.Transform;
    TLineBatch batch(t.Canvas);
    int drawn = 0;
    const int count = sc.GetLineCount();
    for (int i = 1; i <= count; ++i) {
        if (sc.CheckEsc()) return -1;
        const TALine* l = sc.GetLine(i);
        if (l == nullptr || ((l->Flags & kHatchFlag) != 0) != hatch || l->Show != 1 ||
            l->STYLE == kHiddenLineType || !LineMayMeetBox(*l, t.Region))
            continue;
        // LineMayMeetBox is only a first sieve. The clip decides, in world units, and its
        // shortened copy is what gets transformed.
        TALine clipped;
        if (!ClipLineToBox(t.Region, *l, clipped)) continue;
        float x1 = clipped.X1, y1 = clipped.Y1, x2 = clipped.X2, y2 = clipped.Y2;
        ExportWorldToDevice(transform, dirY, x1, y1);
        ExportWorldToDevice(transform, dirY, x2, y2);
        const TColor colour = mono ? 0 : sc.Palette[size_t(PrintPaletteIndex(l->COLOR)) % 230];
        batch.Add(CanvasPoint(x1, y1), CanvasPoint(x2, y2), colour);
        ++drawn;
    }
    return drawn;
}

// --- Arcs ----------------------------------------------------------------------------------------

// A device segment in the current line type; the pen ends at (x2, y2), the dash phase starts
// afresh unless KeepDashPhase is set.
void ExportLine(TScaleCanvas& sc, TPrintCanvas& canvas, float x1, float y1, float x2, float y2) {
    // The position is kept in device coordinates with rows down, where ExportLineTo picks it up;
    // only the canvas points are turned upwards.
    VectorPrintMoveTo(sc, x2, y2);
    const TPoint a = CanvasPoint(x1, y1), b = CanvasPoint(x2, y2);
    sc.DrawStyledSegment(canvas, a.X, a.Y, b.X, b.Y);
    if (sc.LinePattern().KeepDashPhase == 0) sc.LinePattern().Offset = 0;
}

void ExportLineTo(TScaleCanvas& sc, TPrintCanvas& canvas, float x, float y) {
    ExportLine(sc, canvas, float(sc.View().Lpx), float(sc.View().Lpy), x, y);
}

// The arc as chords in the current line type, their count from the arc's size on the picture.
void ExportArcPolyline(TExportTarget& t, float tilt, float sa, float ea, float flatness, float r,
                       float cx, float cy) {
    TScaleCanvas& sc = t.Sc;
    // The negated comparison turns away a NaN radius as well, and so does the size test below.
    if (!(r >= 0.000001f)) return;
    const double onPicture = std::abs(double(r) * t.Transform.ExportScaleY);
    if (!(onPicture >= 1)) return;
    // Steps of 5, 10 and 36 degrees in radians: a full circle takes 72 chords from a radius of 100
    // dots, 36 from 10 dots and 10 below that.
    const double step = onPicture >= 100 ? 0.0872665 : onPicture >= 10 ? 0.174533 : 0.628319;
    double s = sa * std::numbers::pi / 180, e = ea * std::numbers::pi / 180;
    NormaliseAngles(s, e);
    const double ta = tilt * std::numbers::pi / 180, cosT = std::cos(ta), sinT = std::sin(ta);
    auto at = [&](double a, float& x, float& y) {
        TiltedArcPoint(cx, cy, r, flatness, cosT, sinT, a, x, y);
        ExportWorldToDevice(t.Transform, sc.View().DirY, x, y);
    };
    TLineStyleState& pattern = sc.LinePattern();
    float x = 0, y = 0;
    at(s, x, y);
    VectorPrintMoveTo(sc, x, y);
    // Keeps ExportLine from resetting the dash offset after each chord, so dashes run on round the
    // curve. Left set, it would carry the phase into the next shape.
    pattern.KeepDashPhase = 1;
    for (double a = s; a < e;) {
        // The last step is cut to the end angle, which also ends the loop: 0 to 12 degrees in
        // steps of 5 goes to 5, 10 and 12.
        a = std::min(a + step, e);
        at(a, x, y);
        ExportLineTo(sc, t.Canvas, x, y);
    }
    pattern.KeepDashPhase = 0;
    pattern.Offset = 0;
}

// A solid untilted arc as the canvas's own arc; one too large for the device's box sums goes
// as chords instead of being left out.
void ExportCircleArc(TExportTarget& t, float flatness, float sa, float ea, float r, float cx,
                     float cy) {
    const TExportTransformState& tr = t.Transform;
    const bool dirY = t.Sc.View().DirY;
    // The remainders tell a full circle from a sliver further down: both have ends that nearly
    // meet, but 0 and 360 share the remainder 0.
    const double sMod = std::fmod(double(sa), 360.0), eMod = std::fmod(double(ea), 360.0);
    double s = sa * std::numbers::pi / 180, e = ea * std::numbers::pi / 180;
    // Brings the end past the start by whole turns: 350 to 10 degrees becomes 350 to 370, and
    // equal angles become a full circle.
    while (e - s <= 0.000001)
        e += 6.2831855;
    const double rx = r * tr.ExportScaleX, ry = r * flatness * std::abs(tr.ExportScaleY);
    if (std::abs(rx) < 1 && std::abs(ry) < 1) return;
    const double sign = tr.ExportScaleY >= 1 ? -1 : 1;
    float x0 = cx, y0 = cy;
    float x3 = float(cx + r * std::cos(s)), y3 = float(cy + sign * r * flatness * std::sin(s));
    float x4 = float(cx + r * std::cos(e)), y4 = float(cy + sign * r * flatness * std::sin(e));
    ExportWorldToDevice(tr, dirY, x0, y0);
    ExportWorldToDevice(tr, dirY, x3, y3);
    ExportWorldToDevice(tr, dirY, x4, y4);
    if (std::hypot(x4 - x3, y4 - y3) < 1 && sMod != eMod) return;
    const int left = PrintNearest(x0 - rx), right = PrintNearest(x0 + rx);
    const int top = PrintNearest(y0 - ry), bottom = PrintNearest(y0 + ry);
    // Position counts as well as size: radius 100 centred at (10000, 10000) sums to 20000 + 20000
    // and goes as chords. The tilt passed on is 0 because sa and ea already include it.
    if (std::abs(left) + std::abs(right) > kArcBoxLimit ||
        std::abs(top) + std::abs(bottom) > kArcBoxLimit ||
        std::abs(left) + std::abs(right) + std::abs(top) + std::abs(bottom) > kArcBoxLimit)
        return ExportArcPolyline(t, 0, sa, ea, flatness, r, cx, cy);
    t.Canvas.Brush.Style = bsClear;
    const TPoint p3 = CanvasPoint(x3, y3), p4 = CanvasPoint(x4, y4);
    t.Canvas.Arc(left, -top, right, -bottom, p3.X, p3.Y, p4.X, p4.Y);
}

// The arc in its own line type: a solid circle of flatness 1 as the canvas's arc (its tilt added
// to the angles), anything else as chords.
void ExportDrawArc(TExportTarget& t, const TAArc& a) {
    // Tilting a circle only shifts its angles, so 0 to 90 degrees tilted by 30 is drawn as 30 to
    // 120; any other flatness needs the chords, which turn the axes. LineStyle stays changed until
    // ExportArcs puts it back.
    TLineStyleState& pattern = t.Sc.LinePattern();
    pattern.LineStyle = a.STYLE;
    if (a.STYLE <= kSolidLineType && a.Flatness == 1)
        ExportCircleArc(t, a.Flatness, a.SA + a.TA, a.EA + a.TA, a.R, a.X, a.Y);
    else
        ExportArcPolyline(t, a.TA, a.SA, a.EA, a.Flatness, a.R, a.X, a.Y);
    pattern.KeepDashPhase = 0;
    pattern.Offset = 0;
}

// The canvas's current text style, put back after the texts have set theirs.
class TTextStyleKeeper {
  public:
    explicit TTextStyleKeeper(TTextState& s)
        : s_(s), colour_(s.FontColor), weight_(s.FontWeight), italic_(s.FontItalic),
          underline_(s.FontUnderline), strikeOut_(s.FontStrikeOut) {}
    ~TTextStyleKeeper() {
        s_.FontColor = colour_;
        s_.FontWeight = weight_;
        s_.FontItalic = italic_;
        s_.FontUnderline = underline_;
        s_.FontStrikeOut = strikeOut_;
    }
    TTextStyleKeeper(const TTextStyleKeeper&) = delete;
    TTextStyleKeeper& operator=(const TTextStyleKeeper&) = delete;

  private:
    TTextState& s_;
    int colour_, weight_;
    TByte italic_, underline_, strikeOut_;
};

} // namespace

void ResetExportTransform(TExportTransformState& t, float width, float height) {
    t.ExportWorldBox = t.ExportDeviceBox = {0, 0, width, height};
    t.ExportScaleX = -1;
    t.ExportScaleY = 1;
}

void FitExportTransform(TExportTransformState& t, float dpiY, float dpiX, float x1, float y1,
                        float x2, float y2) {
    TExportBox& w = t.ExportWorldBox;
    w = {std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
    if (std::abs(w.Y1 - w.Y0) < 1e-6f) {
        t.ExportScaleX = t.ExportScaleY = 1;
        return;
    }
    const double h = double(t.ExportDeviceBox.Y1) - t.ExportDeviceBox.Y0;
    // Top is the larger y, so the ratio is negative. A picture 1000 dots high over a world height
    // of 100 gives -10, and at 25.4 dpi the factors become 10 in x and -10 in y.
    const double ratio = h / (double(w.Y1) - w.Y0);
    t.ExportScaleX = float(-ratio * dpiX * kDotsPerInchToMm);
    t.ExportScaleY = float(ratio * dpiY * kDotsPerInchToMm);
    // The first test is negated so that a NaN factor falls back as well.
    if (!(std::abs(t.ExportScaleY) >= 0.001f) || std::abs(t.ExportScaleY) > 300) {
        t.ExportScaleX = -1;
        t.ExportScaleY = 1;
    }
}

// With world Y0 = 100, Y1 = 0, a y factor of -10 and a device origin of 0, y = 90 goes to row 100
// when dirY is set and to row 900 when it is clear.
void ExportWorldToDevice(const TExportTransformState& t, bool dirY, float& x, float& y) {
    const TExportBox& w = t.ExportWorldBox;
    const TExportBox& d = t.ExportDeviceBox;
    x = (x - w.X0) * t.ExportScaleX + d.X0;
    y = dirY ? (y - w.Y0) * t.ExportScaleY + d.Y0 : (w.Y1 - y) * t.ExportScaleY + d.Y0;
}

int ExportPatternPolygons(TExportTarget& target) {
    return ExportPolygons(target, false);
}

int ExportPartPolygons(TExportTarget& target) {
    return ExportPolygons(target, true);
}

int ExportHatchLines(TExportTarget& target) {
    return ExportLineList(target, true);
}

int ExportLines(TExportTarget& target) {
    return ExportLineList(target, false);
}

int ExportImages(TExportTarget& t) {
    TScaleCanvas& sc = t.Sc;
    int drawn = 0;
    const int count = sc.GetImageCount();
    for (int i = 1; i <= count; ++i) {
        if (sc.CheckEsc()) return -1;
        const TAGazou* image = sc.GetImage(i);
        if (image == nullptr || image->Show != 1 || !ImageMeetsBox(*image, t.Region)) continue;
        const TPictureKind kind = PictureKindOf(image->FileName);
        if (kind != TPictureKind::Jpeg && kind != TPictureKind::Bmp) continue;
        const TBitmap* picture = sc.PlacedPicture(image->FileName);
        if (picture == nullptr) continue; // missing or unreadable: left out
        float x1 = image->X1, y1 = image->Y1, x2 = image->X2, y2 = image->Y2;
        ExportWorldToDevice(t.Transform, sc.View().DirY, x1, y1);
        ExportWorldToDevice(t.Transform, sc.View().DirY, x2, y2);
        // From here x1 is the left edge, and y1 is the lower edge on the picture, which has the
        // larger row number.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 < y2) std::swap(y1, y2);
        if (x2 - x1 == 0) x2 = x1 + 1;
        const double pw = std::max(1, picture->Width()), ph = std::max(1, picture->Height());
        TPoint from, to; // the picture's top-left and bottom-right corners on the canvas
        if (image->Mode == 1) {
            // Keeps the picture's proportions, hanging from the top-left corner.
            std::swap(y1, y2);
            y2 = std::trunc(y2);
            // The longer side of the box gives way. For a 400 by 300 picture, a box 100 wide and
            // 200 high becomes 100 by 75, and one 200 wide and 100 high about 133 by 100.
            if (y2 - y1 > x2 - x1)
                y2 = float(y1 + (x2 - x1) * ph / pw);
            else
                x2 = float(x1 + (y2 - y1) * pw / ph);
            from = CanvasPoint(x1, y1), to = CanvasPoint(x2, y2);
        } else {
            from = CanvasPoint(x1, y2), to = CanvasPoint(x2, y1);
        }
        t.Canvas.Pen.Color = 0;
        // The top edge has the larger canvas y here because rows are negated; sorting the edges
        // would turn the picture over.
        t.Canvas.StretchDraw({from.X, from.Y, to.X, to.Y}, *picture);
        ++drawn;
    }
    return drawn;
}

int ExportArcs(TExportTarget& t) {
    TScaleCanvas& sc = t.Sc;
    const bool mono = sc.Mono;
    // The document's dot and dash lengths in the picture's dots for the patterned arcs; the
    // screen's lengths and line type come back afterwards.
    const TPatternKeeper keeper(sc.LinePattern());
    // Must take the line type before the loop, as ExportDrawArc overwrites it for each arc.
    struct TLineStyleBack {
        TLineStyleState& State;
        int Style;
        ~TLineStyleBack() { State.LineStyle = Style; }
    } const back{sc.LinePattern(), sc.LinePattern().LineStyle};
    PatternLengthsInDots(sc, 1, t.DotsPerMm);
    int drawn = 0;
    const int count = sc.GetArcCount();
    for (int i = 1; i <= count; ++i) {
        if (sc.CheckEsc()) return -1;
        const TAArc* a = sc.GetArc(i);
        if (a == nullptr || a->Show != 1 || a->STYLE == kHiddenLineType ||
            !ArcMeetsBox(*a, t.Region))
            continue;
        const TColor colour = mono ? 0 : sc.Palette[size_t(PrintPaletteIndex(a->COLOR)) % 230];
        t.Canvas.Pen = {pmCopy, psSolid, colour, 1};
        ExportDrawArc(t, *a);
        ++drawn;
    }
    return drawn;
}

int ExportTexts(TExportTarget& t) {
    TScaleCanvas& sc = t.Sc;
    const TExportTransformState& tr = t.Transform;
    const TExportBox& w = tr.ExportWorldBox;
    const TExportBox& d = tr.ExportDeviceBox;
    // The text renderer's affine form of the transform, rows turned upwards.
    TExportTransform text{tr.ExportScaleX, 0, d.X0 - w.X0 * tr.ExportScaleX, 0};
    // ExportWorldToDevice multiplied out and negated. With dirY set, Y0 = 100, a factor of -10 and
    // a device origin of 0, ScaleY is 10 and OffsetY -1000, so y = 90 lands at -100, which is row
    // 100.
    if (sc.View().DirY) {
        text.ScaleY = -tr.ExportScaleY;
        text.OffsetY = -(d.Y0 - double(w.Y0) * tr.ExportScaleY);
    } else {
        text.ScaleY = tr.ExportScaleY;
        text.OffsetY = -(double(w.Y1) * tr.ExportScaleY + d.Y0);
    }
    const TTextStyleKeeper keeper(sc.TextStyle());
    int drawn = 0;
    const int count = sc.GetTextCount();
    for (int i = 1; i <= count; ++i) {
        if (sc.CheckEsc()) return -1;
        const TAText* x = sc.GetText(i);
        if (x == nullptr || x->Show != 1 || !TextMeetsBox(*x, t.Region)) continue;
        sc.SetFontStyle(x->Bold, x->Italic, x->Underline, x->StrikeOut);
        sc.TextStyle().FontColor = x->COLOR;
        DrawTextToExportCanvas(sc, t.Canvas, text, sc.Mono, x->TEXT, x->Font, x->X1, x->Y1,
                               x->WIDTH, x->HEIGHT, x->DISTANCE, float(x->Angle),
                               (x->Flags & kVerticalFlag) != 0 ? 1 : 0);
        ++drawn;
    }
    return drawn;
}

int ExportRegionShapes(TExportTarget& target) {
    using TRenderer = int (*)(TExportTarget&);
    static constexpr TRenderer kOrder[] = {
        ExportPatternPolygons, ExportHatchLines, ExportPartPolygons, ExportImages,
        ExportLines,           ExportArcs,       ExportTexts};
    int sum = 0;
    bool stopped = false;
    for (TRenderer render : kOrder) {
        const int n = render(target);
        // The stop has to be remembered: a later renderer with an empty list returns 0 without
        // polling Esc and would otherwise hide it.
        if (n < 0)
            stopped = true;
        else
            sum += n;
    }
    return stopped ? -1 : sum;
}
