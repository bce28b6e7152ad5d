// The redraw pipeline of TScaleCanvas: the passes in their drawing order, the full redraw into
// the back buffer with paper frame and grid, the same within a part of the window, the
// one-layer and thumbnail renders, what a redraw shows when an exception stops it. The Esc poll
// of the passes (CheckEsc) is the canvas's own, with the engine.
#include "engine/ScaleCanvas.h"

#include "engine/BandedRedraw.h"
#include "engine/CanvasWalk.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "platform/UserQuestions.h"
#include "platform/VectorState.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// One pass of the pipeline: its full form draws the visible shapes into a bitmap, its
// one-layer form the shapes of one layer into LayerBitmap. Each gives 0, or -1 when Esc
// stopped it.
struct TRedrawPass {
    int (TScaleCanvas::*Full)(TBitmap*);
    int (TScaleCanvas::*OfLayer)(int);
};

// The drawing order: pattern polygons, hatch lines, part polygons, pictures, the other lines,
// arcs, texts, points; later passes cover earlier ones. A kind takes its place here when its
// family is built.
constexpr TRedrawPass kRedrawPasses[] = {
    {&TScaleCanvas::DrawPatternPolygons, &TScaleCanvas::DrawPatternPolygonsOfLayer},
    {&TScaleCanvas::DrawHatchLines, &TScaleCanvas::DrawHatchLinesOfLayer},
    {&TScaleCanvas::DrawPartPolygons, &TScaleCanvas::DrawPartPolygonsOfLayer},
    {&TScaleCanvas::DrawImages, &TScaleCanvas::DrawImagesOfLayer},
    {&TScaleCanvas::DrawLines, &TScaleCanvas::DrawLinesOfLayer},
    {&TScaleCanvas::DrawArcs, &TScaleCanvas::DrawArcsOfLayer},
    {&TScaleCanvas::DrawTexts, &TScaleCanvas::DrawTextsOfLayer},
    {&TScaleCanvas::DrawPoints, &TScaleCanvas::DrawPointsOfLayer},
};

constexpr int kFrameColor = 15;
constexpr int kFrameLineType = 9;
constexpr double kMinGridPixels = 2.0;
constexpr float kMinGridStep = 0.001f;
constexpr double kMillimetresPerInch = 25.4;

// Each pass starts with the vector registers as our code expects them: a pass before may have
// drawn through Qt (glyphs, pictures, wide pens), and the arcs' trigonometry is several times
// slower after Qt's vector code.
int RunFullPasses(TScaleCanvas& sc, TBitmap* bitmap) {
    for (const TRedrawPass& pass : kRedrawPasses) {
        ReleaseUpperVectorState();
        if ((sc.*pass.Full)(bitmap) < 0) return -1;
    }
    return 0;
}

int RunLayerPasses(TScaleCanvas& sc, int layer) {
    for (const TRedrawPass& pass : kRedrawPasses) {
        ReleaseUpperVectorState();
        if ((sc.*pass.OfLayer)(layer) < 0) return -1;
    }
    return 0;
}

// Solid brush and pen of the colour over the whole bitmap, so that its pen and brush start
// from the background as the passes expect.
void FillBitmap(TScaleCanvas& sc, TBitmap* bitmap, TColor color) {
    TDrawCanvas* canvas = sc.TargetCanvas(TScaleCanvas::BitmapTarget(bitmap));
    if (!canvas) return;
    canvas->Brush = TBrush{bsSolid, color};
    canvas->Pen.Style = psSolid;
    canvas->Pen.Color = color;
    canvas->FillRect(TRect{0, 0, bitmap->Width(), bitmap->Height()});
}

void PresentBackBuffer(TScaleCanvas& sc) {
    sc.ControlCanvas().Draw(0, 0, sc.BackBuffer);
    sc.Invalidate();
}

// The paper frame as four lines in colour 15 and line type 9; the target's pen then returns to
// the current colour and line type.
void DrawPaperFrame(TScaleCanvas& sc, TScaleCanvas::TDrawTarget target) {
    sc.SetTargetPenColor(target, kFrameColor, 0);
    sc.SetTargetPenStyle(target, kFrameLineType);
    const TFloatRect f = sc.DocumentSettings().PaperFrame;
    sc.DrawTargetLine(target, f.X1, f.Y1, f.X1, f.Y2);
    sc.DrawTargetLine(target, f.X1, f.Y2, f.X2, f.Y2);
    sc.DrawTargetLine(target, f.X2, f.Y2, f.X2, f.Y1);
    sc.DrawTargetLine(target, f.X2, f.Y1, f.X1, f.Y1);
    sc.SetTargetPenColor(target, sc.DocumentSettings().CurrentColor, 0);
    sc.SetTargetPenStyle(target, sc.DocumentSettings().CurrentLineType);
}

int DrawBackBuffer(TScaleCanvas& sc) {
    FillBitmap(sc, &sc.BackBuffer, sc.Palette[0]);
    if (RunFullPasses(sc, &sc.BackBuffer) < 0) return -1;
    if (sc.Waku) DrawPaperFrame(sc, TScaleCanvas::BitmapTarget(&sc.BackBuffer));
    if (sc.View().Grid) sc.DrawGrid(&sc.BackBuffer);
    return 0;
}

// The picture is drawn in bands on several threads and whole before anything shows it, also
// when an exception stops it part way. Esc stops it as between shapes also while the passes wait
// for the bands, after the last pass too.
int DrawBackBufferInBands(TScaleCanvas& sc) {
    TBandedBackBuffer bands(sc);
    const int drawn = DrawBackBuffer(sc);
    bands.Finish();
    return sc.ESC ? -1 : drawn;
}

int RebuildBackBuffer(TScaleCanvas& sc, bool present) {
    // The old picture stays on the control while the new one is built, and stays there when
    // Esc stops the build.
    TDrawCanvas& control = sc.ControlCanvas();
    control.Brush = TBrush{bsSolid, sc.Palette[0]};
    control.Pen.Style = psSolid;
    control.Pen.Color = sc.Palette[0];
    PresentBackBuffer(sc);

    sc.BackBuffer.SetSize(sc.View().Width, sc.View().Height);
    if (DrawBackBufferInBands(sc) < 0) return -1;
    if (present) PresentBackBuffer(sc);
    return 0;
}

// The part of the rectangle that lies on the back buffer, corners ordered; empty (all zero)
// when none does.
TRect OnBackBuffer(const TScaleCanvas& sc, const TRect& area) {
    const TRect r{std::max(std::min(area.Left, area.Right), 0),
                  std::max(std::min(area.Top, area.Bottom), 0),
                  std::min(std::max(area.Left, area.Right), sc.BackBuffer.Width()),
                  std::min(std::max(area.Top, area.Bottom), sc.BackBuffer.Height())};
    return r.Left < r.Right && r.Top < r.Bottom ? r : TRect{};
}

// The full redraw's drawing, limited to the area by the back buffer canvas's clip rectangle;
// the canvas gets its own clip back however the drawing ends.
int RebuildBackBufferArea(TScaleCanvas& sc, const TRect& area) {
    TDrawCanvas* canvas = sc.TargetCanvas(TScaleCanvas::BitmapTarget(&sc.BackBuffer));
    if (!canvas) return 0;
    struct TKeptClip {
        TDrawCanvas& Canvas;
        std::optional<TRect> Clip;
        ~TKeptClip() {
            if (Clip)
                Canvas.SetClipRect(*Clip);
            else
                Canvas.ClearClipRect();
        }
    } kept{*canvas, canvas->ClipRect()};
    canvas->SetClipRect(area);
    return DrawBackBufferInBands(sc);
}

void PresentBackBufferArea(TScaleCanvas& sc, const TRect& area) {
    sc.ControlCanvas().CopyRect(area, sc.BackBuffer, area);
    sc.Invalidate();
}

// A floating-point overflow is reported in the system's own words and the floating-point state
// is reset; any other exception shows its own message.
int ReportRenderException(const std::exception& error) {
    if (dynamic_cast<const std::overflow_error*>(&error)) {
        std::feclearexcept(FE_ALL_EXCEPT);
        UserQuestions().ShowMessage(QString(), QStringLiteral("例外エラー"), TMessageKind::Error);
    } else {
        UserQuestions().ShowMessage(QString(), QString::fromLocal8Bit(error.what()),
                                    TMessageKind::Error);
    }
    return 1;
}

// What every render shares: ESC cleared, exceptions caught and reported (on a canvas that tells
// them), LayerBitmap freed however the render ends, so that the canvas stays usable. Nothing
// crosses a render: an exception that is no std::exception ends it silently with 1, as the
// system's renders do.
template <class Body> int RunRender(TScaleCanvas& sc, Body&& body) {
    sc.ESC = false;
    struct TEndRender {
        TScaleCanvas& Canvas;
        ~TEndRender() { Canvas.LayerBitmap.reset(); }
    } endRender{sc};
    try {
        return body();
    } catch (const std::exception& error) {
        if (!sc.TellsRenderErrors) return 1;
        return ReportRenderException(error);
    } catch (...) {
        return 1;
    }
}

// A render asked for while one runs (a paint or a resize that the running one's Esc poll let
// through) is dropped with 0 and touches nothing: the running one keeps Busy, its abort flag
// and the buffers it draws into. The render is a walk of the canvas (Busy, and the frame's
// actions wait): those who had to wait hear of the end.
template <class Body> int GuardedRender(TScaleCanvas& sc, Body&& body) {
    if (sc.Busy) return 0;
    const TCanvasWalk walk(sc);
    return RunRender(sc, std::forward<Body>(body));
}

} // namespace

int TScaleCanvas::Redraw(bool rebuild, bool present) {
    return GuardedRender(*this, [&] {
        if (rebuild) return RebuildBackBuffer(*this, present);
        PresentBackBuffer(*this);
        return 0;
    });
}

int TScaleCanvas::RedrawArea(const TRect& area, bool rebuild, bool present) {
    return GuardedRender(*this, [&] {
        const TRect part = OnBackBuffer(*this, area);
        if (part == TRect{}) return 0;
        if (rebuild && RebuildBackBufferArea(*this, part) < 0) return -1;
        if (present) PresentBackBufferArea(*this, part);
        return 0;
    });
}

int TScaleCanvas::RedrawLayer(int layer) {
    return GuardedRender(*this, [&] {
        LayerBitmap = std::make_unique<TBitmap>(View().Width, View().Height);
        // The layer shows on the canvas colour, not on the palette's background.
        FillBitmap(*this, LayerBitmap.get(), Color);
        if (RunLayerPasses(*this, layer) < 0) return -1;
        ControlCanvas().Draw(0, 0, *LayerBitmap);
        if (Waku) DrawPaperFrame(*this, ControlTarget());
        Invalidate();
        return 0;
    });
}

int TScaleCanvas::RenderToBitmap(const TRect& rect, TBitmap& bitmap) {
    return GuardedRender(*this, [&] {
        LayerBitmap = std::make_unique<TBitmap>(View().Width, View().Height);
        FillBitmap(*this, LayerBitmap.get(), Palette[0]);
        if (RunFullPasses(*this, LayerBitmap.get()) < 0) return -1;
        if (TDrawCanvas* canvas = TargetCanvas(BitmapTarget(&bitmap)))
            canvas->StretchDraw(rect, *LayerBitmap);
        return 0;
    });
}

void TScaleCanvas::DrawGrid(TBitmap* bitmap) {
    const TViewState& view = View();
    if (!view.Grid) return;
    const float dx = view.Grid_dx, dy = view.Grid_dy;
    const double m = dx < dy ? dx : dy;
    if (!(std::fabs(view.Fact * m * kMillimetresPerInch / view.ScreenPixelsPerInch) >=
          kMinGridPixels))
        return;
    if (!(dx >= kMinGridStep && dy >= kMinGridStep)) return;
    TDrawCanvas* canvas = TargetCanvas(BitmapTarget(bitmap));
    if (!canvas) return;

    const float x0 =
        static_cast<float>(std::floor(view.Wx1 / dx + 0.5) * dx + std::fmod(view.Grid_x0, dx));
    const float y0 =
        static_cast<float>(std::floor(view.Wy2 / dy + 0.5) * dy + std::fmod(view.Grid_y0, dy));
    SetBitmapPenMode(bitmap, pmCopy);
    SetBitmapPenStyle(bitmap, 1);
    SetBitmapPenColor(bitmap, 999, 0xFFFFFF - Palette[0]);
    // The steps accumulate in floats; where a step no longer moves a far-off coordinate the
    // row (or the grid) ends instead of spinning.
    for (float y = y0; y < view.Wy1; y += dy) {
        for (float x = x0; x < view.Wx2; x += dx) {
            float sx = x, sy = y;
            view.WorldToScreen(sx, sy);
            const int px = RoundToPixel(sx), py = RoundToPixel(sy);
            canvas->MoveTo(px, py);
            canvas->LineTo(px + 1, py);
            if (x + dx == x) break;
        }
        if (y + dy == y) break;
    }
}
