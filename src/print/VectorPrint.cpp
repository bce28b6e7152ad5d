// The vector print back-end. Shapes are multiplied by the magnification, turned into printer
// dots and sent to the page's canvas, whose mapping puts logical y upwards with the print origin
// on the printable area's lower-left corner. Pens and brushes reach the painter only when they
// change, and a segment's marks reach it in one call.
#include "print/VectorPrint.h"

#include "engine/Containment.h"
#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "files/PaperCodes.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "print/PrintText.h"
#include "print/PrinterMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kHatchLineType = 9;   // never printed
constexpr int kHiddenLineType = 10; // never drawn
constexpr int kFillCells = 8;       // cells per side of the region a polygon fill is split into
// An arc never takes more chords than this, whatever its radius at the printer's resolution.
constexpr double kMostArcChords = 100000;

int Nearest(double v) {
    return TScaleCanvas::RoundToPixel(v);
}

int Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

// A colour index that selects no palette entry is taken as 1.
int PaletteIndex(int index) {
    return index >= 0 && index <= 255 ? index : 1;
}

// A line type outside the table is taken as solid; type 10 stays hidden.
int LineTypeOf(int style) {
    return style >= 0 && style <= kHiddenLineType ? style : 1;
}

const std::string& Label(int which) {
    static const std::array<std::string, 8> labels{
        Cp932Literal("ポリゴン"), Cp932Literal("線"),   Cp932Literal("部位ポリゴン"),
        Cp932Literal("画像"),     Cp932Literal("線分"), Cp932Literal("円弧"),
        Cp932Literal("文字"),     Cp932Literal("点")};
    return labels[size_t(which)];
}
enum {
    kPolygonLabel,
    kLineLabel,
    kPartLabel,
    kPictureLabel,
    kSegmentLabel,
    kArcLabel,
    kTextLabel,
    kPointLabel
};

// The texture picture of the fills in hand, decoded once for all the cells of a polygon.
struct TTextureInHand {
    std::string Path;
    std::optional<TBitmap> Picture;
    void Clear() {
        Path.clear();
        Picture.reset();
    }
};
thread_local TTextureInHand textureInHand;

// The line-type lengths and phase of the screen, put back when the print ends however it ends.
struct TPatternKeeper {
    TLineStyleState& State;
    double Length, Dot, Dash, Space, Offset;
    explicit TPatternKeeper(TLineStyleState& s)
        : State(s), Length(s.Length), Dot(s.Dot), Dash(s.Dash), Space(s.Space), Offset(s.Offset) {}
    ~TPatternKeeper() {
        State.Length = Length;
        State.Dot = Dot;
        State.Dash = Dash;
        State.Space = Space;
        State.Offset = Offset;
        State.KeepDashPhase = 0;
        textureInHand.Clear();
    }
    TPatternKeeper(const TPatternKeeper&) = delete;
    TPatternKeeper& operator=(const TPatternKeeper&) = delete;
};

// One run of the eight passes over the drawing, for every group or for one.
class TPassRunner {
  public:
    TPassRunner(TScaleCanvas& sc, TVectorCanvas& canvas, const TVectorPrintJob& job, int group)
        : sc_(sc), canvas_(canvas), job_(job), m_(job.Magnification), group_(group),
          dpmX_(sc.PrintSettings().DotsPerMmX), dpmY_(sc.PrintSettings().DotsPerMmY),
          colour_(job.ColourMode == 1) {
        const TABox& r = job.Region;
        region_.X1 = std::min(r.X1, r.X2);
        region_.X2 = std::max(r.X1, r.X2);
        region_.Y1 = std::min(r.Y1, r.Y2);
        region_.Y2 = std::max(r.Y1, r.Y2);
    }

    // False when Esc stopped a pass.
    bool Run() {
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
    bool Single() const { return group_ < 0; }
    bool InGroup(int layer) const { return Single() || layer / 16 == group_; }
    int PenDots(int index) const {
        return Trunc(sc_.PenWidths[size_t(PaletteIndex(index))] * dpmY_);
    }
    void PenColour(int index) {
        if (colour_) canvas_.Pen.Color = sc_.Palette[size_t(PaletteIndex(index))];
    }
    void Counted(int label, int index = 0) {
        sc_.ShowDataCount(Label(label), Single() ? index : 0);
    }

    // Each element of a list from 1 to count, Esc polled before each; false when it stopped.
    template <class Record>
    bool Pass(int count, Record* (TScaleCanvas::*get)(int),
              void (TPassRunner::*draw)(const Record&, int)) {
        for (int i = 1; i <= count; ++i) {
            if (sc_.CheckEsc()) return false;
            if (const Record* record = (sc_.*get)(i)) (this->*draw)(*record, i);
        }
        return true;
    }
    // The passes' elements, each with its 1-based index.
    void PatternPolygon(const TAPolygon& p, int) { Polygon(p, false); }
    void PartPolygon(const TAPolygon& p, int) { Polygon(p, true); }
    void Polygon(const TAPolygon& p, bool part);
    void HatchLine(const TALine& l, int i);
    void Picture(const TAGazou& image, int);
    void Line(const TALine& l, int i);
    void Arc(const TAArc& a, int);
    void Text(const TAText& t, int);
    void Point(const TAPoint& p, int);
    std::array<int, kFillCells + 1> CellEdges(float from, float to, double dotsPerMm) const;

    TScaleCanvas& sc_;
    TVectorCanvas& canvas_;
    const TVectorPrintJob& job_;
    const float m_;
    const int group_; // -1: every group
    const double dpmX_, dpmY_;
    const bool colour_;
    TABox region_;
};

// The edges of the cells along one side of the region in dots; the last cell reaches the
// region's edge, so no band is left unfilled.
std::array<int, kFillCells + 1> TPassRunner::CellEdges(float from, float to,
                                                       double dotsPerMm) const {
    std::array<int, kFillCells + 1> edges{};
    const int start = Nearest(double(from) * m_ * dotsPerMm);
    const int length = Nearest(std::abs(double(to) - from) * m_ * dpmY_);
    const int cell = length / kFillCells;
    for (int k = 0; k < kFillCells; ++k)
        edges[size_t(k)] = start + k * cell;
    edges[kFillCells] = start + length;
    return edges;
}

void TPassRunner::Polygon(const TAPolygon& p, bool part) {
    const TBrush screenBrush = sc_.ControlCanvas().Brush;
    if (p.Show != 1 || ((p.PartFlags & kPartPolygonFlag) != 0) != part || !InGroup(p.LAYAR) ||
        !PolygonMeetsBox(p, region_))
        return;
    if (!part) canvas_.Brush = screenBrush;
    if (colour_) {
        VectorPrintPenColor(sc_, canvas_, p.LColor, 0);
        VectorPrintBrushColor(sc_, canvas_, p.BColor, 0);
    }
    canvas_.Pen.Width = PenDots(p.LColor);
    VectorPrintBrushStyle(canvas_, p.BStyle);
    sc_.LinePattern().LineStyle = LineTypeOf(p.LStyle);

    // The working copy at the magnification, with the source's fill kind, so that a hatch
    // fill prints hatched.
    TAPolygon copy;
    copy.Vertices.reserve(p.Vertices.size());
    for (const PolyPoint& v : p.Vertices)
        copy.AddVertex(v.x * m_, v.y * m_);
    copy.LColor = p.LColor;
    copy.LStyle = p.LStyle;
    copy.BColor = p.BColor;
    copy.BStyle = p.BStyle;
    copy.TextureFile = p.TextureFile;
    copy.TextureWidth = p.TextureWidth;
    copy.TextureHeight = p.TextureHeight;
    copy.TextureAngle = p.TextureAngle;
    copy.PartFlags = p.PartFlags & (kPartPolygonFlag | kSecondKindFlag);
    copy.BAlpha = p.BAlpha;

    const auto columns = CellEdges(region_.X1, region_.X2, dpmX_);
    const auto rows = CellEdges(region_.Y1, region_.Y2, dpmY_);
    for (int row = 0; row < kFillCells; ++row)
        for (int column = 0; column < kFillCells; ++column) {
            const TRect cell{columns[size_t(column)], rows[size_t(row)],
                             columns[size_t(column) + 1], rows[size_t(row) + 1]};
            PrintFillPolygon(sc_, canvas_, copy, cell, m_);
        }

    if (!part && LineTypeOf(copy.LStyle) != kHatchLineType) {
        const int n = copy.Count();
        for (int k = 0; k < n; ++k) {
            const PolyPoint& a = copy.Vertices[size_t(k)];
            const PolyPoint& b = copy.Vertices[size_t((k + 1) % n)];
            PenColour(copy.LColor);
            canvas_.Pen.Width = PenDots(copy.LColor);
            sc_.LinePattern().LineStyle = LineTypeOf(copy.LStyle);
            canvas_.Pen.Mode = pmCopy;
            VectorPrintLine(sc_, canvas_, a.x, a.y, b.x, b.y);
        }
    }
    Counted(part ? kPartLabel : kPolygonLabel);
}

void TPassRunner::HatchLine(const TALine& l, int i) {
    if ((l.Flags & kHatchFlag) == 0 || l.Show != 1 || !InGroup(l.LAYAR)) return;
    const int type = LineTypeOf(l.STYLE);
    if (type == kHatchLineType || type == kHiddenLineType || !LineMayMeetBox(l, region_)) return;
    PenColour(l.COLOR);
    canvas_.Pen.Width = PenDots(l.COLOR);
    sc_.LinePattern().LineStyle = type;
    canvas_.Pen.Mode = pmCopy;
    VectorPrintLine(sc_, canvas_, l.X1 * m_, l.Y1 * m_, l.X2 * m_, l.Y2 * m_);
    Counted(kLineLabel, i);
}

void TPassRunner::Picture(const TAGazou& image, int) {
    // A hidden picture stays off the sheet as it stays off the screen.
    if (image.Show != 1 || !InGroup(image.LAYAR)) return;
    const std::string path = sc_.PictureFilePath(image.FileName);
    const TPictureKind kind = PictureKindOf(path);
    if ((kind != TPictureKind::Jpeg && kind != TPictureKind::Bmp) || !FileExists(path)) return;
    TBitmap picture;
    try {
        picture = ReadPictureFile(ResolveFilePath(path));
    } catch (const EPictureError&) {
        return; // an unreadable picture is left out like a missing one
    }
    float x1 = image.X1 * m_, y1 = image.Y1 * m_, x2 = image.X2 * m_, y2 = image.Y2 * m_;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 < y2) std::swap(y1, y2);
    const double w = std::max(1, picture.Width()), h = std::max(1, picture.Height());
    if (image.Mode == 1) {
        // The picture's proportions, hanging from the top-left corner.
        if (std::abs(y2 - y1) > std::abs(x2 - x1))
            y2 = float(y1 - std::abs(x2 - x1) * h / w);
        else
            x2 = float(x1 + std::abs(y2 - y1) * w / h);
    }
    canvas_.StretchDraw(
        {Nearest(x1 * dpmY_), Nearest(y1 * dpmY_), Nearest(x2 * dpmY_), Nearest(y2 * dpmY_)},
        picture);
    Counted(kPictureLabel);
}

void TPassRunner::Line(const TALine& l, int i) {
    if ((l.Flags & kHatchFlag) != 0 || l.Show != 1 || !InGroup(l.LAYAR)) return;
    const int type = LineTypeOf(l.STYLE);
    if (type == kHatchLineType || type == kHiddenLineType) return;
    const TALine* drawn = &l;
    TALine clipped;
    if (Single()) {
        // Only the part inside the region is sent, its pattern starting at the region's edge.
        if (l.LAYAR > 255 || !ClipLineToBox(region_, l, clipped)) return;
        drawn = &clipped;
    } else if (!LineMayMeetBox(l, region_)) {
        return;
    }
    PenColour(l.COLOR);
    canvas_.Pen.Width = PenDots(l.COLOR);
    sc_.LinePattern().LineStyle = type;
    canvas_.Pen.Mode = pmCopy;
    VectorPrintLine(sc_, canvas_, drawn->X1 * m_, drawn->Y1 * m_, drawn->X2 * m_, drawn->Y2 * m_);
    Counted(Single() ? kSegmentLabel : kLineLabel, i);
}

void TPassRunner::Arc(const TAArc& a, int) {
    if (a.STYLE == kHatchLineType || a.Show != 1 || !InGroup(a.LAYAR)) return;
    PenColour(a.COLOR);
    canvas_.Pen.Width = PenDots(a.COLOR);
    float start = a.SA, end = a.EA, tilt = a.TA;
    sc_.LinePattern().LineStyle = a.STYLE;
    if (tilt != 0 && a.Flatness == 1) {
        start += tilt;
        end += tilt;
        tilt = 0;
    }
    canvas_.Pen.Mode = pmCopy;
    if (a.STYLE <= 1)
        VectorPrintArc(sc_, canvas_, a.X * m_, a.Y * m_, a.R * m_, a.Flatness, start, end, tilt);
    else
        VectorPrintArcPolyline(sc_, canvas_, a.X * m_, a.Y * m_, a.R * m_, a.Flatness, start, end,
                               tilt);
    Counted(kArcLabel);
}

void TPassRunner::Text(const TAText& t, int) {
    const TPrintTextFlags flags{job_.ColourMode, job_.TextAngleFlag != 0, job_.TextBackground != 0};
    if (t.Show != 1 || !InGroup(t.LAYAR)) return;
    float angle = float(t.Angle);
    while (angle < 0)
        angle += 360;
    angle = std::fmod(angle, 360.0f);
    if (colour_) sc_.TextStyle().FontColor = t.COLOR;
    sc_.SetFontStyle(t.Bold, t.Italic, t.Underline, t.StrikeOut);
    const auto& fonts = sc_.TextStyle().TextKindFont;
    const std::string_view face = t.NO >= 0 && size_t(t.NO) < fonts.size()
                                      ? std::string_view(fonts[size_t(t.NO)])
                                      : std::string_view();
    DrawTextToPrinter(sc_, canvas_, t.TEXT, face, t.X1 * m_, t.Y1 * m_, t.WIDTH * m_, t.HEIGHT * m_,
                      t.DISTANCE * m_, angle, (t.Flags & kVerticalFlag) != 0 ? 1 : 0, flags);
    Counted(kTextLabel);
}

void TPassRunner::Point(const TAPoint& p, int) {
    if (p.Show != 1 || !InGroup(p.LAYAR)) return;
    const TColor colour = sc_.Palette[size_t(PaletteIndex(p.COLOR))];
    if (colour_) canvas_.Pen.Color = colour;
    canvas_.Pen.Style = psSolid;
    canvas_.Pen.Width = 1;
    canvas_.Brush = {bsSolid, colour};
    const int cx = Nearest(p.X * m_ * dpmX_), cy = Nearest(p.Y * m_ * dpmY_);
    for (int r = sc_.PrintSettings().PrintPointRadius; r >= 2; --r)
        canvas_.Ellipse(cx - r, cy - r, cx + r, cy + r);
    Counted(kPointLabel);
}

// Angles in radians, the start within 0..2 pi and the end beyond it.
void NormaliseAngles(double& start, double& end) {
    constexpr double kTurn = 2 * std::numbers::pi;
    if (!std::isfinite(start) || !std::isfinite(end)) start = end = 0;
    start = std::fmod(start, kTurn);
    end -= std::trunc((end - start) / kTurn) * kTurn;
    if (start < 0) start += kTurn, end += kTurn;
    while (end - start <= 0.000001)
        end += kTurn;
}

} // namespace

void ScaleLineTypeLengths(TScaleCanvas& sc, double factor) {
    TLineStyleState& s = sc.LinePattern();
    s.Length *= factor;
    s.Dot *= factor;
    s.Dash *= factor;
    s.Space *= factor;
    s.Offset *= factor;
}

void VectorPrintMoveTo(TScaleCanvas& sc, float x, float y) {
    sc.View().Lpx = x;
    sc.View().Lpy = y;
}

void VectorPrintLine(TScaleCanvas& sc, TDrawCanvas& canvas, float x1, float y1, float x2,
                     float y2) {
    VectorPrintMoveTo(sc, x2, y2);
    const double d = sc.PrintSettings().DotsPerMmY;
    sc.DrawStyledSegment(canvas, Nearest(x1 * d), Nearest(y1 * d), Nearest(x2 * d),
                         Nearest(y2 * d));
    if (sc.LinePattern().KeepDashPhase == 0) sc.LinePattern().Offset = 0;
}

void VectorPrintLineTo(TScaleCanvas& sc, TDrawCanvas& canvas, float x, float y) {
    VectorPrintLine(sc, canvas, float(sc.View().Lpx), float(sc.View().Lpy), x, y);
}

void VectorPrintArc(TScaleCanvas& sc, TVectorCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt) {
    if (!(r >= 0.000001f)) return;
    double s = start * std::numbers::pi / 180, e = end * std::numbers::pi / 180;
    NormaliseAngles(s, e);
    const double dx = sc.PrintSettings().DotsPerMmX, dy = sc.PrintSettings().DotsPerMmY;
    const int left = Nearest((cx - r) * dx), bottom = Nearest((cy - r * flatness) * dy);
    const int right = Nearest((cx + r) * dx), top = Nearest((cy + r * flatness) * dy);
    const bool turned = std::fmod(tilt, 360.0f) != 0;
    if (turned || left + bottom + right + top > 3276 || left + bottom > 3276)
        return VectorPrintArcPolyline(sc, canvas, cx, cy, r, flatness, start, end, tilt);
    canvas.Arc(left, top, right, bottom, Nearest((cx + r * std::cos(s)) * dx),
               Nearest((cy + r * flatness * std::sin(s)) * dy),
               Nearest((cx + r * std::cos(e)) * dx),
               Nearest((cy + r * flatness * std::sin(e)) * dy));
}

void VectorPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& canvas, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt) {
    if (!(r >= 0.0001f)) return;
    double s = start * std::numbers::pi / 180, e = end * std::numbers::pi / 180;
    NormaliseAngles(s, e);
    double step = sc.ArcDetail / (r * sc.PrintSettings().DotsPerMmY);
    if (!(step >= (e - s) / kMostArcChords)) step = (e - s) / kMostArcChords;
    const double ta = tilt * std::numbers::pi / 180, cosT = std::cos(ta), sinT = std::sin(ta);
    auto at = [&](double t, float& x, float& y) {
        const double c = std::cos(t), sn = std::sin(t);
        x = float(cx + r * c * cosT - r * flatness * sn * sinT);
        y = float(cy + r * flatness * sn * cosT + r * c * sinT);
    };
    struct TPhaseReset {
        TLineStyleState& State;
        ~TPhaseReset() {
            State.KeepDashPhase = 0;
            State.Offset = 0;
        }
    } const reset{sc.LinePattern()};
    float x = 0, y = 0;
    at(s, x, y);
    VectorPrintMoveTo(sc, x, y);
    sc.LinePattern().KeepDashPhase = 1;
    for (double t = s; t < e;) {
        t = std::min(t + step, e);
        at(t, x, y);
        if (t >= e) sc.LinePattern().KeepDashPhase = 0;
        VectorPrintLineTo(sc, canvas, x, y);
    }
}

void VectorPrintPenColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb) {
    canvas.Pen.Color = index < 0 ? sc.Color : index == 999 ? rgb : sc.Palette[size_t(index % 230)];
}

void VectorPrintBrushColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb) {
    canvas.Brush.Color = index < 0      ? sc.Color
                         : index == 999 ? rgb
                                        : sc.Palette[size_t(index % 230)];
}

void VectorPrintBrushStyle(TDrawCanvas& canvas, int kind) {
    canvas.Brush.Style = kind < 0 ? bsClear : TScaleCanvas::BrushStyleOfFillKind(kind % 8);
}

void PrintFillPolygon(TScaleCanvas& sc, TVectorCanvas& canvas, const TAPolygon& polygon,
                      const TRect& clip, float magnification) {
    const int n = polygon.Count();
    if (n < 3) return;
    const double d = sc.PrintSettings().DotsPerMmY;
    thread_local std::vector<TPoint> points;
    points.resize(size_t(n));
    float minX = polygon.Vertices[0].x, maxX = minX, minY = polygon.Vertices[0].y, maxY = minY;
    for (int k = 0; k < n; ++k) {
        const PolyPoint& v = polygon.Vertices[size_t(k)];
        points[size_t(k)] = {Nearest(v.x * d), Nearest(v.y * d)};
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    const TRect box{Trunc(minX * d), Trunc(minY * d), Trunc(maxX * d), Trunc(maxY * d)};
    const TRect fill{std::max(box.Left, std::min(clip.Left, clip.Right)),
                     std::max(box.Top, std::min(clip.Top, clip.Bottom)),
                     std::min(box.Right, std::max(clip.Left, clip.Right)),
                     std::min(box.Bottom, std::max(clip.Top, clip.Bottom))};
    if (fill.Left >= fill.Right || fill.Top >= fill.Bottom) return;
    const bool part = (polygon.PartFlags & kPartPolygonFlag) != 0;

    if (polygon.TextureFile.empty()) {
        if (polygon.BStyle < 0) return;
        const TColor colour = polygon.BColor >= 1 ? sc.Palette[size_t(PaletteIndex(polygon.BColor))]
                                                  : TColor(0xFFFFFF);
        canvas.FillPolygonInRect(points, fill,
                                 {TScaleCanvas::BrushStyleOfFillKind(polygon.BStyle % 8), colour});
        return;
    }
    const std::string path = ResolveFilePath(sc.PictureFilePath(polygon.TextureFile));
    if (textureInHand.Path != path) {
        textureInHand.Clear();
        textureInHand.Path = path;
        try {
            if (FileExists(path)) textureInHand.Picture = ReadPictureFile(path);
        } catch (const EPictureError&) {
        }
    }
    if (!textureInHand.Picture) return; // a texture that cannot be had leaves the polygon empty
    const int w = Trunc(polygon.TextureWidth * d * magnification);
    const int h = Trunc(polygon.TextureHeight * d * magnification);
    canvas.FillPolygonWithTile(points, fill, *textureInHand.Picture, w, h, polygon.TextureAngle,
                               {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}, part);
}

int PrintVector(TScaleCanvas& sc, TPrintPage& page, const TVectorPrintJob& job) {
    TVectorCanvas& canvas = page.Canvas();
    const TDeviceCaps caps = page.Caps();
    const bool turned = sc.PrintSettings().PRotate;
    SetVectorPrintResolution(sc, caps);
    const double dpm = sc.PrintSettings().DotsPerMmY;
    const double m = job.Magnification;
    const double paper = job.PaperHeight * dpm, ox = job.OriginX * dpm, oy = job.OriginY * dpm;
    ReadPrinterMetrics(sc, caps);

    // Logical units are dots with y upwards; the origin meets the printable area's lower-left
    // corner, which lies the top and bottom margins above the sheet's foot. Turned a quarter
    // clockwise, the drawing's x runs down the sheet and its y across, the origin top-left.
    const TPrintSettings& p = sc.PrintSettings();
    if (turned)
        canvas.SetMapping({0, 1, 1, 0, double(Nearest(-oy * m)), double(Nearest(-ox * m))});
    else
        canvas.SetMapping(TVectorMapping::FlippedY(
            Nearest(-ox * m),
            Nearest(m * oy + paper - (p.PrintTopMargin + p.PrintBottomMargin) * dpm)));
    sc.ESC = false;

    TLineStyleState& pattern = sc.LinePattern();
    const TPatternKeeper keeper(pattern);
    const float dot = sc.DocumentSettings().DocumentDot, dash = sc.DocumentSettings().DocumentDash;
    pattern.Length = dot * 10.0 * m;
    pattern.Dot = dot * m;
    pattern.Dash = dash * m;
    pattern.Space = dot * m;
    pattern.Offset *= m;
    UpdateElementCounts(sc); // packs the lists it counts
    ScaleLineTypeLengths(sc, dpm);
    const TElementCounts& n = sc.JwHeaderState().ElementCounts;
    sc.DataCount = n.Images + sc.GetPolygonCount() + n.Lines + n.Arcs + n.Texts + n.Points;

    canvas.Brush = sc.ControlCanvas().Brush;
    canvas.Pen.Color = 0;
    if (!job.PagePerGroup) {
        if (!TPassRunner(sc, canvas, job, -1).Run()) return -1;
    } else {
        for (int g = job.FirstGroup; g <= job.LastGroup; ++g) {
            if (!TPassRunner(sc, canvas, job, g).Run()) return -1;
            if (g < job.LastGroup) {
                page.NewPage();
                canvas.SetMapping(canvas.Mapping());
            }
        }
    }
    sc.ESC = false;
    return 0;
}
