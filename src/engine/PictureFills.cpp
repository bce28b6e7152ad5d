// Picture fills: the texture sampler (integer rotation with 10 fraction bits, the tile repeated
// by remainders), the polygon mask that stands for the clip region, and the translucent blend.
// Pixels are read from the picture's rows and written through the target canvas; the blend on a
// raster target works on the bitmap's rows directly.
#include "engine/PictureFills.h"

#include "engine/BMPP.h"
#include "platform/BandedCanvas.h"
#include "platform/PictureFile.h"
#include "platform/PolygonSpans.h"
#include "platform/RasterCanvas.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;
// Coordinates handed to the mask stay far inside int, as the primitives keep theirs.
constexpr std::int64_t kCoordinateLimit = std::int64_t(1) << 30;

TRect Normalised(const TRect& r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
            std::max(r.Top, r.Bottom)};
}

TRect Intersection(const TRect& a, const TRect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r) {
    return r.Left >= r.Right || r.Top >= r.Bottom;
}

// The pixels the alternate fill of the points can cover: x from the least x up to, not
// including, the greatest (likewise y).
TRect PointsBounds(std::span<const TPoint> points) {
    TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const TPoint& p : points) {
        r.Left = std::min(r.Left, p.X), r.Right = std::max(r.Right, p.X);
        r.Top = std::min(r.Top, p.Y), r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

// The part of want that can change a pixel of the target: inside the polygon's pixels, the
// canvas's clip rectangle and, for a raster target, its bitmap. Empty when nothing can.
TRect PaintableArea(TDrawCanvas& canvas, std::span<const TPoint> points, const TRect& want) {
    TRect area = Intersection(Normalised(want), PointsBounds(points));
    if (const auto& clip = canvas.ClipRect()) area = Intersection(area, Normalised(*clip));
    if (auto* raster = dynamic_cast<TRasterCanvas*>(&canvas))
        area = Intersection(area, {0, 0, raster->Bitmap().Width(), raster->Bitmap().Height()});
    return IsEmpty(area) ? TRect{} : area;
}

// The points relative to area's corner, held within the coordinate limit.
void ShiftInto(std::span<const TPoint> points, const TRect& area, std::vector<TPoint>& shifted) {
    shifted.clear();
    shifted.reserve(points.size());
    for (const TPoint& p : points)
        shifted.push_back(
            {int(std::clamp(std::int64_t(p.X) - area.Left, -kCoordinateLimit, kCoordinateLimit)),
             int(std::clamp(std::int64_t(p.Y) - area.Top, -kCoordinateLimit, kCoordinateLimit))});
}

// The inside of the polygon within area, marked white on black in a bitmap of area's size: the
// stand-in for a clip region made with the alternate fill rule.
TBitmap PolygonMask(std::span<const TPoint> points, const TRect& area) {
    TBitmap mask(area.Right - area.Left, area.Bottom - area.Top);
    mask.Fill(0);
    std::vector<TPoint> shifted;
    ShiftInto(points, area, shifted);
    TRasterCanvas marker(mask);
    marker.Pen.Style = psClear;
    marker.Brush = TBrush{bsSolid, 0xFFFFFF};
    marker.Polygon(shifted);
    return mask;
}

// The tint over the pixels PolygonMask would mark, straight on the bitmap's rows: the same
// points filled by the same rule within the area, without a mask or a copy of what lies below.
// Points within the coordinate limit of the area's corner are filled where they are, which
// shifts every crossing by the corner exactly; only the others are shifted and held first.
void BlendPolygonSpans(TBitmap& bitmap, std::span<const TPoint> points, const TRect& area,
                       const TTint& tint) {
    thread_local std::vector<TPoint> shifted;
    thread_local TPolygonSpans spans;
    auto inReach = [&](const TPoint& p) {
        return std::llabs(std::int64_t(p.X) - area.Left) <= kCoordinateLimit &&
               std::llabs(std::int64_t(p.Y) - area.Top) <= kCoordinateLimit;
    };
    TPoint origin{0, 0};
    std::span<const TPoint> filled = points;
    if (!std::all_of(points.begin(), points.end(), inReach)) {
        ShiftInto(points, area, shifted);
        filled = shifted;
        origin = {area.Left, area.Top};
    }
    const TPixelBounds bounds{area.Left - origin.X, area.Top - origin.Y, area.Right - 1 - origin.X,
                              area.Bottom - 1 - origin.Y};
    // One writable row detaches the bitmap once; the others are found by its stride.
    std::uint32_t* const corner = bitmap.Row(origin.Y).data() + origin.X;
    tint.ApplySpans(corner, bitmap.RowStride(), spans.Spans(filled, bounds));
}

// value mod size, taken into 0 .. size - 1.
inline std::int64_t Wrap(std::int64_t value, std::int64_t size) {
    const std::int64_t r = value % size;
    return r < 0 ? r + size : r;
}

// The picture stretched over a tile of tw x th pixels and the tile repeated without end, turned
// by the angle about the centre of the box: the tile's pixel of a target pixel, and the
// picture's pixel of a tile pixel as StretchDraw picks it (floor((2i + 1) m / 2n)).
class TTexture {
  public:
    TTexture(const TBitmap& picture, const TRect& tile, float angle, const TRect& box)
        : picture_(picture), tw_(std::max(1, tile.Right - tile.Left)),
          th_(std::max(1, tile.Bottom - tile.Top)), c_(Fixed(std::cos(Radians(angle)))),
          s_(Fixed(std::sin(Radians(angle)))), cx_((std::int64_t(box.Left) + box.Right) / 2),
          cy_((std::int64_t(box.Top) + box.Bottom) / 2) {}

    // The texture's pixel word at target pixel (x, y).
    std::uint32_t At(int x, int y) const {
        const std::int64_t dx = x - cx_, dy = y - cy_;
        const std::int64_t u = Wrap(tw_ / 2 + ((dx * c_ - dy * s_) >> 10), tw_);
        const std::int64_t v = Wrap(th_ / 2 + ((dx * s_ + dy * c_) >> 10), th_);
        const std::int64_t px = (2 * u + 1) * picture_.Width() / (2 * tw_);
        const std::int64_t py = (2 * v + 1) * picture_.Height() / (2 * th_);
        return picture_.Row(int(py))[size_t(px)];
    }

  private:
    // A turn that is no number leaves the texture unturned.
    static double Radians(float angle) {
        return std::isfinite(angle) ? angle * kDegreesToRadians : 0.0;
    }
    static std::int64_t Fixed(double unit) { return std::int64_t(std::trunc(unit * 1024)); }

    const TBitmap& picture_;
    std::int64_t tw_, th_;
    std::int64_t c_, s_;
    std::int64_t cx_, cy_;
};

// The picture averaged down to tw x th (at most its own size): each tile pixel the mean of the
// block of picture pixels it covers, the blocks splitting the picture exactly. Integer sums over
// each picture pixel once, as cheap as reading the picture: file textures are decoded, and so
// averaged, on every paint.
TBitmap AveragedTile(const TBitmap& picture, int tw, int th) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<int> columnStart(size_t(tw) + 1);
    for (int u = 0; u <= tw; ++u)
        columnStart[size_t(u)] = int(std::int64_t(u) * w / tw);
    TBitmap tile(tw, th);
    std::vector<std::uint64_t> sums(size_t(tw) * 3); // a whole picture's sum fits
    for (int v = 0; v < th; ++v) {
        const int top = int(std::int64_t(v) * h / th), bottom = int(std::int64_t(v + 1) * h / th);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const std::span<const std::uint32_t> row = picture.Row(y);
            for (int u = 0; u < tw; ++u) {
                std::uint64_t* sum = &sums[size_t(u) * 3];
                for (int x = columnStart[size_t(u)]; x < columnStart[size_t(u) + 1]; ++x) {
                    const std::uint32_t word = row[size_t(x)];
                    sum[0] += (word >> 16) & 0xFF, sum[1] += (word >> 8) & 0xFF;
                    sum[2] += word & 0xFF;
                }
            }
        }
        const std::span<std::uint32_t> out = tile.Row(v);
        for (int u = 0; u < tw; ++u) {
            const std::uint64_t n =
                std::uint64_t(bottom - top) *
                std::uint64_t(columnStart[size_t(u) + 1] - columnStart[size_t(u)]);
            const std::uint64_t* sum = &sums[size_t(u) * 3];
            auto mean = [n](std::uint64_t total) { return std::uint32_t((total + n / 2) / n); };
            out[size_t(u)] =
                0xFF000000u | (mean(sum[0]) << 16) | (mean(sum[1]) << 8) | mean(sum[2]);
        }
    }
    return tile;
}

// A picture shrunk to a tile many times smaller than itself shows, sampled pixel by pixel, only
// the few pixels the samples land on: the thin lines of a pattern fill the whole tile or vanish,
// by where the samples fall. At half its size or less, in either direction and enlarged in
// neither, it is averaged down to the tile instead, so that a zoomed-out pattern keeps its
// colour. The averaged tiles of the last pictures are kept by the pictures' cache keys, which
// change with every change of their pixels: a redraw paints many polygons with one picture.
const TBitmap& TileSource(const TBitmap& picture, const TRect& tile) {
    const int tw = std::max(1, tile.Right - tile.Left), th = std::max(1, tile.Bottom - tile.Top);
    const int w = picture.Width(), h = picture.Height();
    const bool reduced = tw <= w && th <= h && (w >= 2 * tw || h >= 2 * th);
    if (!reduced) return picture;
    struct TAveragedTile {
        qint64 Key = 0;
        int Width = 0, Height = 0;
        TBitmap Tile;
    };
    constexpr size_t kKept = 32;
    thread_local std::array<TAveragedTile, kKept> kept;
    thread_local size_t next = 0;
    const qint64 key = picture.Image().cacheKey();
    for (TAveragedTile& entry : kept)
        if (entry.Key == key && entry.Width == tw && entry.Height == th) return entry.Tile;
    TAveragedTile& entry = kept[next];
    next = (next + 1) % kKept;
    entry = {key, tw, th, AveragedTile(picture, tw, th)};
    return entry.Tile;
}

// The texture over the polygon's inside within area (DrawTextureRotated and the clip region in
// one pass): each target pixel under the mask takes its texture pixel, except white ones when
// transparent.
void PaintTexture(TDrawCanvas& canvas, std::span<const TPoint> points, const TRect& want,
                  bool transparent, const TRect& tile, const TBitmap& picture, float angle,
                  const TRect& box) {
    const TRect area = PaintableArea(canvas, points, want);
    if (IsEmpty(area)) return;
    const TBitmap mask = PolygonMask(points, area);
    const TTexture texture(TileSource(picture, tile), tile, angle, box);
    constexpr std::uint32_t kWhiteWord = 0xFFFFFFFFu;
    for (int i = 0; i < mask.Height(); ++i) {
        const std::span<const std::uint32_t> inside = mask.Row(i);
        for (int j = 0; j < mask.Width(); ++j) {
            if ((inside[j] & 0xFFFFFF) == 0) continue;
            const int x = area.Left + j, y = area.Top + i;
            const std::uint32_t word = texture.At(x, y);
            if (transparent && word == kWhiteWord) continue;
            canvas.SetPixel(x, y, PixelToColor(word));
        }
    }
}

// The fills below write pixels one by one. paint(canvas, points) runs now, or, on a banded
// canvas, in its turn among the drawing on each band, with a copy of the points kept for it;
// paint must hold copies of whatever else it uses.
template <class Paint>
void PaintInTurn(TDrawCanvas& canvas, std::span<const TPoint> points, Paint paint) {
    auto* banded = dynamic_cast<TBandedCanvas*>(&canvas);
    if (!banded) return paint(canvas, points);
    banded->PaintLater([kept = std::vector<TPoint>(points.begin(), points.end()),
                        paint = std::move(paint)](TDrawCanvas& on) { paint(on, kept); });
}

void DrawTextureRotated(TDrawCanvas& canvas, std::span<const TPoint> points, const TRect& want,
                        bool transparent, const TRect& tile, const TBitmap& picture, float angle,
                        const TRect& box) {
    if (points.size() < 3) return;
    PaintInTurn(canvas, points,
                [want, transparent, tile, picture, angle, box](TDrawCanvas& on,
                                                               std::span<const TPoint> at) {
                    PaintTexture(on, at, want, transparent, tile, picture, angle, box);
                });
}

// The picture of a texture file, decoded once for the whole polygon; none for a kind this
// program cannot render. Throws EPictureError for a file that cannot be read.
std::optional<TBitmap> TexturePicture(const std::string& fileName) {
    if (!IsBitmapPictureKind(PictureKindOf(fileName))) return std::nullopt;
    return ReadPictureFile(fileName);
}

// The texture of a file over want: the file is read only when some of the polygon can show.
void FillFromFile(TDrawCanvas& canvas, std::span<const TPoint> points, const TRect& want,
                  bool transparent, const TRect& tile, const std::string& fileName, float angle,
                  const TRect& box) {
    if (points.size() < 3 || IsEmpty(PaintableArea(canvas, points, want))) return;
    if (const auto picture = TexturePicture(fileName))
        DrawTextureRotated(canvas, points, want, transparent, tile, *picture, angle, box);
}

} // namespace

void FillPolygonWithPictureInRect(TDrawCanvas& canvas, std::span<const TPoint> points,
                                  const TRect& clip, bool transparent, const TRect& tile,
                                  const std::string& fileName, float angle, const TRect& box) {
    FillFromFile(canvas, points, clip, transparent, tile, fileName, angle, box);
}

void FillPolygonFromImageList(TDrawCanvas& canvas, std::span<const TPoint> points,
                              const TRect& clip, bool transparent, const TRect& tile, int cellIndex,
                              const TImageList& imageList, float angle, const TRect& box) {
    if (const TBitmap* cell = imageList.Cell(cellIndex))
        DrawTextureRotated(canvas, points, clip, transparent, tile, *cell, angle, box);
}

void FillPolygonWithPicture(TDrawCanvas& canvas, std::span<const TPoint> points, bool transparent,
                            const TRect& tile, const std::string& fileName, float angle,
                            const TRect& box) {
    FillFromFile(canvas, points, box, transparent, tile, fileName, angle, box);
}

void FillPolygonFromImageListInRect(TDrawCanvas& canvas, std::span<const TPoint> points,
                                    const TRect&, bool transparent, const TRect& tile,
                                    int cellIndex, const TImageList& imageList, float angle,
                                    const TRect& box) {
    if (const TBitmap* cell = imageList.Cell(cellIndex))
        DrawTextureRotated(canvas, points, box, transparent, tile, *cell, angle, box);
}

namespace {

void PaintTranslucent(TDrawCanvas& canvas, std::span<const TPoint> points, int alpha, TColor color,
                      const TRect& rect) {
    const TRect area = PaintableArea(canvas, points, rect);
    if (IsEmpty(area)) return;
    alpha = std::min(alpha, 255);
    if (auto* raster = dynamic_cast<TRasterCanvas*>(&canvas)) {
        BlendPolygonSpans(raster->Bitmap(), points, area, TTint(alpha, color));
        return;
    }
    // What the target shows under the area, tinted as a whole, then put back inside the polygon.
    TBMPP below;
    below.SetSize(area.Right - area.Left, area.Bottom - area.Top);
    for (int i = 0; i < below.Height(); ++i)
        for (int j = 0; j < below.Width(); ++j)
            below.SetPixel(j, i, canvas.Pixel(area.Left + j, area.Top + i));
    below.Alpha = std::uint8_t(alpha);
    below.TintRect(0, 0, below.Width(), below.Height(), color);
    const TBitmap mask = PolygonMask(points, area);
    for (int i = 0; i < mask.Height(); ++i) {
        const std::span<const std::uint32_t> inside = mask.Row(i);
        const std::span<const std::uint32_t> tinted = std::as_const(below).Row(i);
        for (int j = 0; j < mask.Width(); ++j)
            if ((inside[j] & 0xFFFFFF) != 0)
                canvas.SetPixel(area.Left + j, area.Top + i, PixelToColor(tinted[j]));
    }
}

} // namespace

void FillPolygonTranslucent(TDrawCanvas& canvas, std::span<const TPoint> points, int alpha,
                            TColor color, const TRect& rect) {
    if (alpha <= 0 || points.size() < 3) return;
    PaintInTurn(canvas, points, [alpha, color, rect](TDrawCanvas& on, std::span<const TPoint> at) {
        PaintTranslucent(on, at, alpha, color, rect);
    });
}
