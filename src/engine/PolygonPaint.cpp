// Polygon painting: the fill-and-outline painters of the three targets and the two pen-only
// outlines of selection feedback and drag previews. They choose the fill (plain brush, blended
// colour, texture), work out its rectangles and sizes, and decide whether the outline follows.
#include "engine/ScaleCanvas.h"

#include "engine/DocumentSettings.h"
#include "engine/PictureFills.h"
#include "engine/ViewState.h"
#include "engine/ViewTransform.h"
#include "platform/PictureFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Where a polygon lies on the target, computed once per paint.
struct TScaleCanvas::TPolygonOnScreen {
    std::vector<TPoint> Points; // the vertices in pixels
    // The box of the vertices as the texture's frame: left = sx(min x), top = sy(min y),
    // right = sx(max x), bottom = sy(max y); in the usual upward view its top is the lower edge.
    TRect Box;
    TRect ScreenBox;      // the same box as an ordinary rectangle, top above bottom
    TRect Tile;           // one texture tile in pixels
    double HalfWidth = 0; // half the box's size in whole pixels
    double HalfHeight = 0;
};

// The arguments of a texture fill, as the picture fills take them.
struct TScaleCanvas::TTextureFill {
    enum class TSource { File, ImageList };
    TSource Source = TSource::File;
    bool WholeBox = false; // sample the whole box; else only Clip
    TRect Clip;            // the part of the box that can show
    bool Transparent = false;
    std::string File;
    int ImageIndex = -1;
    float Angle = 0;
};

namespace {

// Pixel sizes are held far inside int, as the primitives hold their coordinates.
constexpr double kPixelLimit = 1 << 30;
constexpr int kMinTextureHalf = 2;

int TruncatePixels(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

// The common part of two rectangles; empty (all zero) when they do not meet.
TRect Intersection(const TRect& a, const TRect& b) {
    const TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                  std::min(a.Bottom, b.Bottom)};
    if (r.Left >= r.Right || r.Top >= r.Bottom) return TRect{};
    return r;
}

bool IsPartPolygon(const TAPolygon& polygon) {
    return (polygon.PartFlags & kPartPolygonFlag) != 0;
}

bool IsTranslucent(const TAPolygon& polygon) {
    return polygon.BAlpha >= 1 && polygon.BAlpha <= 255;
}

// Unless the polygon is a part polygon, the outline alone in the pen over what was painted; the
// brush stays clear afterwards.
void OutlineStep(TDrawCanvas& canvas, const std::vector<TPoint>& points, bool part) {
    if (part) return;
    canvas.Brush.Style = bsClear;
    canvas.Polygon(points);
}

} // namespace

TScaleCanvas::TPolygonOnScreen TScaleCanvas::PolygonOnScreen(const TAPolygon& polygon) const {
    TPolygonOnScreen on;
    // The view's transform taken once for all the vertices, in a loop that calls nothing, so
    // its extended-precision values stay in registers from vertex to vertex.
    const TScreenTransform transform(View());
    on.Points.resize(polygon.Vertices.size());
    TPoint* const points = on.Points.data();
    float minX = polygon.Vertices[0].x, maxX = minX;
    float minY = polygon.Vertices[0].y, maxY = minY;
    for (size_t i = 0; i < polygon.Vertices.size(); ++i) {
        const PolyPoint& v = polygon.Vertices[i];
        points[i] = transform.Pixel(v.x, v.y);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    float lowX = minX, lowY = minY, highX = maxX, highY = maxY;
    transform.Apply(lowX, lowY);
    transform.Apply(highX, highY);
    on.Box = {RoundToPixelOf(lowX), RoundToPixelOf(lowY), RoundToPixelOf(highX),
              RoundToPixelOf(highY)};
    on.ScreenBox = {std::min(on.Box.Left, on.Box.Right), std::min(on.Box.Top, on.Box.Bottom),
                    std::max(on.Box.Left, on.Box.Right), std::max(on.Box.Top, on.Box.Bottom)};
    on.Tile = {0, 0, TruncatePixels(polygon.TextureWidth * std::fabs(View().Fact)),
               TruncatePixels(polygon.TextureHeight * std::fabs(View().Fact))};
    on.HalfWidth = std::trunc(std::fabs(std::trunc(double(highX) - lowX)) * 0.5);
    on.HalfHeight = std::trunc(std::fabs(std::trunc(double(highY) - lowY)) * 0.5);
    return on;
}

TRect TScaleCanvas::PolygonPaintArea(const TAPolygon& polygon) const {
    if (polygon.Vertices.empty()) return TRect{};
    // The box's right and bottom edges are pixels of the outline; a pixel more all round takes
    // the rounding of the vertices in.
    constexpr int kMargin = 1;
    const TRect box = PolygonOnScreen(polygon).ScreenBox;
    return {box.Left - kMargin, box.Top - kMargin, box.Right + 1 + kMargin,
            box.Bottom + 1 + kMargin};
}

TRect TScaleCanvas::ControlClipBox() {
    const TRect whole{0, 0, View().Width, View().Height};
    const auto& clip = controlCanvas_.ClipRect();
    return clip ? Intersection(whole, *clip) : whole;
}

void TScaleCanvas::FillUntexturedPolygon(TDrawCanvas& canvas, const TAPolygon& polygon,
                                         const TPolygonOnScreen& on) {
    if (!IsTranslucent(polygon)) {
        canvas.Polygon(on.Points);
        return;
    }
    // A fill colour beyond the palette goes by the brush colour rule instead of past its end.
    const TColor color = polygon.BColor >= 0 && polygon.BColor < static_cast<int>(Palette.size())
                             ? Palette[static_cast<size_t>(polygon.BColor)]
                             : IndexColor(polygon.BColor, 0, cuFill);
    FillPolygonTranslucent(canvas, on.Points, polygon.BAlpha, color,
                           Intersection(on.ScreenBox, ControlClipBox()));
}

void TScaleCanvas::FillTexturedPolygon(TDrawCanvas& canvas, const TPolygonOnScreen& on,
                                       const TTextureFill& fill) {
    // A texture far bigger than the window is not worth rendering: the brush stands in.
    if (FastShow && (on.HalfWidth > View().Width || on.HalfHeight > View().Height)) {
        canvas.Polygon(on.Points);
        return;
    }
    if (on.HalfWidth > kMinTextureHalf && on.HalfHeight > kMinTextureHalf)
        FillPolygonWithTexture(canvas, on, fill);
}

void TScaleCanvas::FillPolygonWithTexture(TDrawCanvas& canvas, const TPolygonOnScreen& on,
                                          const TTextureFill& fill) {
    const bool cached = fill.Source == TTextureFill::TSource::ImageList;
    if (fill.WholeBox && cached)
        FillPolygonFromImageListInRect(canvas, on.Points, fill.Clip, fill.Transparent, on.Tile,
                                       fill.ImageIndex, ImageList, fill.Angle, on.Box);
    else if (fill.WholeBox)
        FillPolygonWithPicture(canvas, on.Points, fill.Transparent, on.Tile, fill.File, fill.Angle,
                               on.Box);
    else if (cached)
        FillPolygonFromImageList(canvas, on.Points, fill.Clip, fill.Transparent, on.Tile,
                                 fill.ImageIndex, ImageList, fill.Angle, on.Box);
    else
        FillPolygonWithPictureInRect(canvas, on.Points, fill.Clip, fill.Transparent, on.Tile,
                                     fill.File, fill.Angle, on.Box);
}

void TScaleCanvas::DrawPolygonToBitmap(TBitmap* bitmap, const TAPolygon& polygon) {
    TDrawCanvas* canvas = CanvasOfBitmap(bitmap);
    if (!canvas || polygon.Vertices.empty()) return;
    const TPolygonOnScreen on = PolygonOnScreen(polygon);
    const bool part = IsPartPolygon(polygon);
    TTextureFill fill;
    fill.Clip = Intersection(on.ScreenBox, ControlClipBox());
    fill.Transparent = part;
    fill.Angle = polygon.TextureAngle;
    // A cached texture is taken first: full redraws read no picture files.
    if (polygon.ImageIndex >= 0) {
        fill.Source = TTextureFill::TSource::ImageList;
        fill.ImageIndex = polygon.ImageIndex;
        FillPolygonWithTexture(*canvas, on, fill);
        return;
    }
    const std::string& name = polygon.TextureFile;
    fill.File = name.starts_with("./") ? DocumentSettings().DocumentFolder + name.substr(2) : name;
    if (fill.File.empty()) {
        FillUntexturedPolygon(*canvas, polygon, on);
        return;
    }
    if (!PictureFileThere(fill.File)) return;
    FillTexturedPolygon(*canvas, on, fill);
    OutlineStep(*canvas, on.Points, part);
}

void TScaleCanvas::DrawPolygonToLayerBitmap(const TAPolygon& polygon) {
    TDrawCanvas* canvas = CanvasOfBitmap(LayerBitmap.get());
    if (!canvas || polygon.Vertices.empty()) return;
    const TPolygonOnScreen on = PolygonOnScreen(polygon);
    if (polygon.TextureFile.empty()) {
        FillUntexturedPolygon(*canvas, polygon, on);
        return;
    }
    // The name is taken as it stands: a "./" name resolves from the current folder.
    if (!PictureFileThere(polygon.TextureFile)) return;
    TTextureFill fill;
    fill.WholeBox = true;
    fill.Transparent = IsPartPolygon(polygon);
    fill.Angle = polygon.TextureAngle;
    fill.File = polygon.TextureFile;
    if (polygon.ImageIndex >= 0) {
        fill.Source = TTextureFill::TSource::ImageList;
        fill.ImageIndex = polygon.ImageIndex;
        fill.Clip = Intersection(on.ScreenBox, ControlClipBox());
    }
    FillTexturedPolygon(*canvas, on, fill);
}

void TScaleCanvas::DrawPolygon(const TAPolygon& polygon) {
    if (polygon.Vertices.empty()) return;
    TDrawCanvas& canvas = controlCanvas_;
    const TPolygonOnScreen on = PolygonOnScreen(polygon);
    if (polygon.TextureFile.empty()) {
        canvas.Polygon(on.Points);
        return;
    }
    const bool part = IsPartPolygon(polygon);
    // The name is taken as it stands and the cache is not looked at.
    if (PictureFileThere(polygon.TextureFile)) {
        TTextureFill fill;
        fill.Clip = Intersection(on.ScreenBox, ControlClipBox());
        fill.Transparent = part;
        fill.File = polygon.TextureFile;
        fill.Angle = polygon.TextureAngle;
        FillTexturedPolygon(canvas, on, fill);
    }
    OutlineStep(canvas, on.Points, part);
}

void TScaleCanvas::DrawPolyline(const TAPolygon& polygon) {
    std::vector<TPoint> points;
    points.reserve(polygon.Vertices.size());
    for (const PolyPoint& v : polygon.Vertices)
        points.push_back(WorldToPixel(v.x, v.y));
    controlCanvas_.Polyline(points);
}

void TScaleCanvas::DrawPolygonOutline(const TAPolygon& polygon) {
    if (polygon.Vertices.empty()) return;
    std::vector<TPoint> points;
    points.reserve(polygon.Vertices.size() + 1);
    for (const PolyPoint& v : polygon.Vertices)
        points.push_back(WorldToPixel(v.x, v.y));
    points.push_back(points.front());
    controlCanvas_.Polyline(points);
}
