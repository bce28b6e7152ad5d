// The vector print back-end and the page primitives. Shapes are multiplied by the magnification,
// turned into printer dots and sent to the page's canvas, whose mapping puts logical y upwards
// with the print origin on the printable area's lower-left corner; the passes themselves are
// print/PrintPasses'. Pens and brushes reach the painter only when they change, and a segment's
// marks reach it in one call.
#include "print/VectorPrint.h"

#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/PictureFile.h"
#include "print/PrinterMetrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

// An arc never takes more chords than this, whatever its radius at the printer's resolution.
constexpr double kMostArcChords = 100000;

// The texture picture of the fills in hand, decoded once for all the cells of a polygon.
struct TTextureInHand {
    // Path is filled in even when the picture could not be read, so a Path with no Picture means
    // that this file was tried and failed.
    std::string Path;
    std::optional<TBitmap> Picture;
    void Clear() {
        Path.clear();
        Picture.reset();
    }
};
// Each thread keeps its own picture, so ForgetPrintTexture drops only that of the thread calling
// it.
thread_local TTextureInHand textureInHand;

} // namespace

void NormaliseAngles(double& start, double& end) {
    constexpr double kTurn = 2 * std::numbers::pi;
    // One NaN or infinite angle zeroes both, and the loop at the end then makes the arc a whole
    // turn.
    if (!std::isfinite(start) || !std::isfinite(end)) start = end = 0;
    start = std::fmod(start, kTurn);
    // Whole turns are taken out of the sweep, not out of the end alone: 720 to 810 degrees becomes
    // 0 to 90, and 0 to 360 becomes 0 to 0 until the loop below gives the turn back.
    end -= std::trunc((end - start) / kTurn) * kTurn;
    // Both angles move together so that the sweep is kept: -90 to 90 degrees becomes 270 to 450.
    if (start < 0) start += kTurn, end += kTurn;
    // An end behind the start goes round past zero, so 350 to 10 degrees becomes 350 to 370. A
    // sweep of a millionth of a radian or less counts as a full turn.
    while (end - start <= 0.000001)
        end += kTurn;
}

// Takes the point of the upright ellipse first and then rotates it about the centre. With flatness
// 0.5, a tilt of 90 degrees and a = 0, the point (r, 0) lands at (cx, cy + r).
void TiltedArcPoint(float cx, float cy, float r, float flatness, double cosT, double sinT, double a,
                    float& x, float& y) {
    const double c = std::cos(a), sn = std::sin(a);
    x = float(cx + r * c * cosT - r * flatness * sn * sinT);
    y = float(cy + r * flatness * sn * cosT + r * c * sinT);
}

// Works on the live pattern, so repeated calls compound: factor 2 twice gives 4. Offset is scaled
// with the lengths to keep the phase at the same place in the pattern.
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
    sc.DrawStyledSegment(canvas, PrintNearest(x1 * d), PrintNearest(y1 * d), PrintNearest(x2 * d),
                         PrintNearest(y2 * d));
    // While KeepDashPhase is set, the Offset left after this segment stays for the next one, which
    // is how the chords of an arc share one run of dashes.
    if (sc.LinePattern().KeepDashPhase == 0) sc.LinePattern().Offset = 0;
}

// The old pen position is passed by value, so it is read before VectorPrintLine moves the pen to
// the new end.
void VectorPrintLineTo(TScaleCanvas& sc, TDrawCanvas& canvas, float x, float y) {
    VectorPrintLine(sc, canvas, float(sc.View().Lpx), float(sc.View().Lpy), x, y);
}

void VectorPrintArc(TScaleCanvas& sc, TPrintCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt) {
    PrintArcWithin(sc, canvas, cx, cy, r, flatness, start, end, tilt, 3276);
}

void PrintArcWithin(TScaleCanvas& sc, TPrintCanvas& canvas, float cx, float cy, float r,
                    float flatness, float start, float end, float tilt, int limit) {
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (!(r >= 0.000001f)) return;
    double s = start * std::numbers::pi / 180, e = end * std::numbers::pi / 180;
    NormaliseAngles(s, e);
    const double dx = sc.PrintSettings().DotsPerMmX, dy = sc.PrintSettings().DotsPerMmY;
    const int left = PrintNearest((cx - r) * dx), bottom = PrintNearest((cy - r * flatness) * dy);
    const int right = PrintNearest((cx + r) * dx), top = PrintNearest((cy + r * flatness) * dy);
    // Whole turns of tilt count as upright, but a half turn does not and goes to chords.
    const bool turned = std::fmod(tilt, 360.0f) != 0;
    // The sums are of coordinates, so position counts as well as size: a circle of 10 dots radius
    // centred on dot (1000, 700) gives 990 + 690 + 1010 + 710 = 3400, which is over a limit of
    // 3276. The chord version gets the angles in degrees as they came, because it converts and
    // normalises them itself.
    if (turned || left + bottom + right + top > limit || left + bottom > limit)
        return VectorPrintArcPolyline(sc, canvas, cx, cy, r, flatness, start, end, tilt);
    canvas.Arc(left, top, right, bottom, PrintNearest((cx + r * std::cos(s)) * dx),
               PrintNearest((cy + r * flatness * std::sin(s)) * dy),
               PrintNearest((cx + r * std::cos(e)) * dx),
               PrintNearest((cy + r * flatness * std::sin(e)) * dy));
}

void VectorPrintArcPolyline(TScaleCanvas& sc, TDrawCanvas& canvas, float cx, float cy, float r,
                            float flatness, float start, float end, float tilt) {
    // This floor is higher than the one in PrintArcWithin, so an arc with a radius between the two
    // that is handed over draws nothing.
    if (!(r >= 0.0001f)) return;
    double s = start * std::numbers::pi / 180, e = end * std::numbers::pi / 180;
    NormaliseAngles(s, e);
    // The angle of one chord is its length in dots over the radius in dots: ArcDetail 2 with r =
    // 100 at 10 dots per mm gives 0.002 radians, about 3142 chords for a full circle.
    double step = sc.ArcDetail / (r * sc.PrintSettings().DotsPerMmY);
    // Besides capping the number of chords, this replaces a zero, negative or NaN step; with a
    // step of zero the loop below would never advance.
    if (!(step >= (e - s) / kMostArcChords)) step = (e - s) / kMostArcChords;
    const double ta = tilt * std::numbers::pi / 180, cosT = std::cos(ta), sinT = std::sin(ta);
    auto at = [&](double t, float& x, float& y) {
        TiltedArcPoint(cx, cy, r, flatness, cosT, sinT, t, x, y);
    };
    // The destructor clears the dash state on every way out from here, exceptions included, so the
    // next shape does not inherit this arc's phase.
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
        // Clamping to e puts the last chord's end exactly on the arc's end and stops the loop.
        t = std::min(t + step, e);
        at(t, x, y);
        // Dropped before the last chord is drawn, so that VectorPrintLine clears Offset after it.
        if (t >= e) sc.LinePattern().KeepDashPhase = 0;
        VectorPrintLineTo(sc, canvas, x, y);
    }
}

void VectorPrintPenColor(TScaleCanvas& sc, TDrawCanvas& canvas, int index, TColor rgb) {
    // Negative indexes must be caught before the modulo, whose negative remainder would become a
    // huge size_t. 999 must be caught too, or it would pick entry 79.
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

void PrintFillPolygon(TScaleCanvas& sc, TPrintCanvas& canvas, const TAPolygon& polygon,
                      const TRect& clip, float magnification) {
    const int n = polygon.Count();
    if (n < 3) return;
    const double d = sc.PrintSettings().DotsPerMmY;
    // Kept between calls to reuse its memory; each call resizes it and overwrites every entry.
    thread_local std::vector<TPoint> points;
    points.resize(size_t(n));
    float minX = polygon.Vertices[0].x, maxX = minX, minY = polygon.Vertices[0].y, maxY = minY;
    for (int k = 0; k < n; ++k) {
        const PolyPoint& v = polygon.Vertices[size_t(k)];
        points[size_t(k)] = {PrintNearest(v.x * d), PrintNearest(v.y * d)};
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    const TRect box{PrintTrunc(minX * d), PrintTrunc(minY * d), PrintTrunc(maxX * d),
                    PrintTrunc(maxY * d)};
    // The clip's corners may come in either order, so they are sorted here; the box is ordered
    // already.
    const TRect fill{std::max(box.Left, std::min(clip.Left, clip.Right)),
                     std::max(box.Top, std::min(clip.Top, clip.Bottom)),
                     std::min(box.Right, std::max(clip.Left, clip.Right)),
                     std::min(box.Bottom, std::max(clip.Top, clip.Bottom))};
    if (fill.Left >= fill.Right || fill.Top >= fill.Bottom) return;
    const bool part = (polygon.PartFlags & kPartPolygonFlag) != 0;

    if (polygon.TextureFile.empty()) {
        // Only untextured polygons heed the fill style; a textured one is filled even when BStyle
        // is negative.
        if (polygon.BStyle < 0) return;
        const TColor colour = polygon.BColor >= 1
                                  ? sc.Palette[size_t(PrintPaletteIndex(polygon.BColor))]
                                  : TColor(0xFFFFFF);
        canvas.FillPolygonInRect(points, fill,
                                 {TScaleCanvas::BrushStyleOfFillKind(polygon.BStyle % 8), colour});
        return;
    }
    const std::string path = ResolveFilePath(sc.PictureFilePath(polygon.TextureFile));
    if (textureInHand.Path != path) {
        textureInHand.Clear();
        // Recorded before the read, so a missing or unreadable file is not tried again for each
        // polygon that follows, until another texture or ForgetPrintTexture clears it.
        textureInHand.Path = path;
        try {
            if (FileExists(path)) textureInHand.Picture = ReadPictureFile(path);
        } catch (const EPictureError&) {
        }
    }
    if (!textureInHand.Picture) return; // a texture that cannot be had leaves the polygon empty
    // The vertices arrive already magnified but the texture's size does not, so the magnification
    // is applied here.
    const int w = PrintTrunc(polygon.TextureWidth * d * magnification);
    const int h = PrintTrunc(polygon.TextureHeight * d * magnification);
    // The tile is given the middle of the whole box, not of the clipped part, so cells that clip
    // the same polygon differently all pass the same point.
    canvas.FillPolygonWithTile(points, fill, *textureInHand.Picture, w, h, polygon.TextureAngle,
                               {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}, part);
}

void ForgetPrintTexture() {
    textureInHand.Clear();
}

int PrintVector(TScaleCanvas& sc, TPrintPage& page, const TPrintJob& job) {
    TVectorCanvas& canvas = page.Canvas();
    const TDeviceCaps caps = page.Caps();
    const bool turned = sc.PrintSettings().PRotate;
    // The resolution and metrics come before the mapping, which is worked out from the dots per mm
    // and the margins.
    SetVectorPrintResolution(sc, caps);
    ReadPrinterMetrics(sc, caps);
    canvas.SetMapping(PrintPageMapping(sc, job, turned, sc.PrintSettings().DotsPerMmY));
    sc.ESC = false;

    // Must be made before PreparePrintPatterns changes the lengths, since it holds the state to
    // put back.
    const TPatternKeeper keeper(sc.LinePattern());
    PreparePrintPatterns(sc, job.Magnification);
    canvas.Brush = sc.ControlCanvas().Brush;
    canvas.Pen.Color = 0;
    const TPassRules& rules = VectorPassRules(job.PagePerGroup);
    if (!job.PagePerGroup) {
        if (!RunPrintPasses(sc, job, rules, -1, &canvas, {})) return -1;
    } else {
        // Both ends are included and a page break comes only between groups: groups 3 to 5 take
        // two breaks. A first group beyond the last prints nothing and still returns 0.
        for (int g = job.FirstGroup; g <= job.LastGroup; ++g) {
            if (!RunPrintPasses(sc, job, rules, g, &canvas, {})) return -1;
            if (g < job.LastGroup) {
                page.NewPage();
                canvas.SetMapping(canvas.Mapping());
            }
        }
    }
    sc.ESC = false;
    return 0;
}

TVectorMapping PrintPageMapping(const TScaleCanvas& sc, const TPrintJob& job, bool turned,
                                double dpm) {
    // Logical units are dots with y upwards; the origin meets the printable area's lower-left
    // corner, which lies the top and bottom margins above the sheet's foot. Turned a quarter
    // clockwise, the drawing's x runs down the sheet and its y across, the origin top-left.
    const TPrintSettings& p = sc.PrintSettings();
    const double m = job.Magnification;
    const double paper = job.PaperHeight * dpm, ox = job.OriginX * dpm, oy = job.OriginY * dpm;
    if (turned) return {0, 1, 1, 0, double(PrintNearest(-oy * m)), double(PrintNearest(-ox * m))};
    // Only the origin is magnified, not the paper or margins: with m = 2, OriginY 20, paper 297,
    // margins 5 and 5 and 10 dots per mm, the offset is 400 + 2970 - 100 = 3270.
    return TVectorMapping::FlippedY(
        PrintNearest(-ox * m),
        PrintNearest(m * oy + paper - (p.PrintTopMargin + p.PrintBottomMargin) * dpm));
}
