// Pixel work goes through the bitmap's scan lines, one pixel word at a time; the turn uses
// fixed point with 10 fraction bits, the resize doubles.
#include "engine/Bmpshape.h"

#include "platform/PictureFile.h"
#include "platform/RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace {

// Turns picture files into sizes and previews, and rotates, resizes and greys bitmaps held in
// memory. The file routines choose a reader by the kind of file and report an unhandled kind by
// returning false. Drawing a turned picture builds the whole turned bitmap first and stretches
// that, so the background colour that fills its corners can later serve as the key for leaving
// pixels out. The turn and the resize both work backwards, finding for each destination pixel the
// source pixels that supply it, so no destination pixel is left unset.
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// The part of source cell index `cell` (spanning cell .. cell + 1) inside from .. to: its
// length and its centre relative to the cell.
struct TOverlap {
    double Length;
    double Centre;
};
// The caller passes only cells that the range touches; for another cell the length would be
// negative. Cell 1 with the range 1.5 to 3 gives length 0.5 and centre 0.75.
TOverlap Overlap(int cell, double from, double to) {
    const double low = std::max(from, double(cell));
    const double high = std::min(to, double(cell) + 1.0);
    return {high - low, (low + high) * 0.5 - cell};
}

} // namespace

bool GetPictureSizeMM(const std::string& fileName, float& widthMM, float& heightMM) {
    // Cleared before any reading, so an unhandled kind or a reader that throws leaves 0 x 0.
    widthMM = heightMM = 0;
    switch (PictureKindOf(fileName)) {
    case TPictureKind::Jpeg:
    case TPictureKind::Bmp: {
        const TBitmap picture = ReadPictureFile(fileName);
        const TScreenResolution dpi = ScreenResolution();
        // At 96 pixels per inch, 960 pixels come to 960 x 25.4 / 96 = 254 mm.
        widthMM = float(picture.Width() * 25.4 / dpi.X);
        heightMM = float(picture.Height() * 25.4 / dpi.Y);
        return true;
    }
    case TPictureKind::Emf: {
        const TMetafileSize size = ReadMetafileSize(fileName);
        // The frame is counted in hundredths of a millimetre: 21000 becomes 210 mm.
        widthMM = float(size.MMWidth * 0.01);
        heightMM = float(size.MMHeight * 0.01);
        return true;
    }
    default:
        return false;
    }
}

bool LoadPictureToGraphic(const std::string& fileName, TBitmap& bitmap, const TRect& rect) {
    // The picture is read into a local first, so a failed read or an unhandled kind returns before
    // bitmap is resized.
    TBitmap picture;
    switch (PictureKindOf(fileName)) {
    case TPictureKind::Jpeg:
        picture = ReadJpegFile(fileName, 8); // a preview: the decoder's one-eighth scale
        break;
    case TPictureKind::Bmp:
        picture = ReadBmpFile(fileName);
        break;
    case TPictureKind::Emf:
        picture = ReadMetafileFile(fileName);
        break;
    default:
        return false;
    }
    int width = std::abs(rect.Left - rect.Right);
    int height = std::abs(rect.Top - rect.Bottom);
    // One side below 1 collapses both: a rect of 0 x 50 gives a 1 x 1 bitmap, not 1 x 50.
    if (width < 1 || height < 1) width = height = 1;
    bitmap.SetSize(width, height);
    TRasterCanvas(bitmap).StretchDraw(rect, picture);
    return true;
}

TBitmap RotateBitmap(const TBitmap& source, double angle, TColor background) {
    const double c = std::cos(angle * kDegreesToRadians);
    const double s = std::sin(angle * kDegreesToRadians);
    const int width = source.Width(), height = source.Height();
    // The extent of the turned rectangle, rounded to the nearest pixel: 100 x 50 at 30 degrees
    // needs 86.6 + 25 = 111.6, so 112 columns.
    const int turnedWidth = int(std::abs(width * c) + std::abs(height * s) + 0.5);
    const int turnedHeight = int(std::abs(width * s) + std::abs(height * c) + 0.5);
    TBitmap turned(turnedWidth, turnedHeight);
    // 1024 stands for 1, and the conversion cuts towards zero: the cosine of 45 degrees becomes
    // 724.
    const std::int64_t cosine = std::int64_t(c * 1024), sine = std::int64_t(s * 1024);
    const std::uint32_t fill = ColorToPixel(background);
    // Coordinates are doubled so that the centres ((size - 1) / 2) stay whole numbers: the
    // source pixel is the one nearest the exact inverse image of the turned pixel's centre.
    for (int y = 0; y < turned.Height(); ++y) {
        const std::span<std::uint32_t> out = turned.Row(y);
        const std::int64_t dy2 = 2 * std::int64_t(y) - (turned.Height() - 1);
        for (int x = 0; x < turned.Width(); ++x) {
            const std::int64_t dx2 = 2 * std::int64_t(x) - (turned.Width() - 1);
            // The shift by 10 removes the fraction bits, adding the width moves the origin from
            // the centre to the edge, and the last shift undoes the doubling. Both shifts round
            // down, so a place just left of the source stays negative and takes the fill instead
            // of column 0. For a 4 x 2 source at 90 degrees, turned pixel (0, 0) has dx2 = -1 and
            // dy2 = -3, giving u = (3 + 4) >> 1 = 3 and v = (-1 + 2) >> 1 = 0, the source's top
            // right.
            const std::int64_t u = (((dx2 * cosine - dy2 * sine) >> 10) + width) >> 1;
            const std::int64_t v = (((dx2 * sine + dy2 * cosine) >> 10) + height) >> 1;
            out[x] =
                u >= 0 && u < width && v >= 0 && v < height ? source.Row(int(v))[size_t(u)] : fill;
        }
    }
    return turned;
}

void DrawRotatedBitmap(TDrawCanvas& canvas, const TBitmap& bitmap, TColor background,
                       bool transparent, double angle, const TRect& rect) {
    const TBitmap turned = RotateBitmap(bitmap, angle, background);
    if (!transparent) {
        canvas.StretchDraw(rect, turned);
        return;
    }
    // Stretched apart first, then every pixel but the background's is set.
    const int left = std::min(rect.Left, rect.Right), top = std::min(rect.Top, rect.Bottom);
    // Sized without sign, while the rect drawn into it keeps the order of its sides: Left 30 and
    // Right 10 become 20 and 0.
    TBitmap stretched(std::abs(rect.Right - rect.Left), std::abs(rect.Bottom - rect.Top));
    TRasterCanvas(stretched).StretchDraw(
        {rect.Left - left, rect.Top - top, rect.Right - left, rect.Bottom - top}, turned);
    // The picture's own pixels that equal the background colour after stretching are left out too,
    // not just the filled corners.
    const std::uint32_t key = ColorToPixel(background);
    for (int y = 0; y < stretched.Height(); ++y) {
        const std::span<const std::uint32_t> row = std::as_const(stretched).Row(y);
        for (int x = 0; x < stretched.Width(); ++x)
            if ((row[x] | 0xFF000000u) != key)
                canvas.SetPixel(left + x, top + y, PixelToColor(row[x]));
    }
}

void ResampleBitmap(const TBitmap& source, int width, int height, TBitmap& destination) {
    const int sourceWidth = source.Width(), sourceHeight = source.Height();
    // An empty source leaves the destination as it was; the scales would be 0 and the clamps below
    // would have an upper bound of -1.
    if (sourceWidth < 1 || sourceHeight < 1) return;
    const TBitmap work = source; // the source may be the destination
    destination.SetSize(width, height);
    width = destination.Width();
    height = destination.Height();
    const double fx = double(sourceWidth) / width, fy = double(sourceHeight) / height;
    const double area = fx * fy;
    // Repeats the border pixels outwards, since footprints begin half a pixel before the first
    // centre and the interpolation reads one row and column further on.
    auto pixel = [&](int row, int column) {
        row = std::clamp(row, 0, sourceHeight - 1);
        column = std::clamp(column, 0, sourceWidth - 1);
        return work.Row(row)[size_t(column)];
    };
    for (int i = 0; i < height; ++i) {
        // The footprint's far edge stops just short, so that it never reaches into the next cell
        // when it ends on a whole number.
        const double y0 = i * fy - 0.5, y1 = (i + 1) * fy - 0.500001;
        const std::span<std::uint32_t> out = destination.Row(i);
        for (int j = 0; j < width; ++j) {
            // Whole numbers are source pixel centres here, hence the half-pixel offset. Shrinking
            // 4 columns to 2 gives pixel 0 the range -0.5 to 1.499999, which touches cells -1, 0
            // and 1 with lengths of about 0.5, 1 and 0.5.
            const double x0 = j * fx - 0.5, x1 = (j + 1) * fx - 0.500001;
            double sum[3] = {0, 0, 0};
            for (int k = int(std::floor(y0)); k <= int(std::floor(y1)); ++k) {
                const TOverlap oy = Overlap(k, y0, y1);
                for (int l = int(std::floor(x0)); l <= int(std::floor(x1)); ++l) {
                    const TOverlap ox = Overlap(l, x0, x1);
                    const std::uint32_t a = pixel(k, l), e = pixel(k, l + 1);
                    const std::uint32_t b = pixel(k + 1, l), f = pixel(k + 1, l + 1);
                    const double weight = ox.Length * oy.Length;
                    const double x = ox.Centre, y = oy.Centre;
                    for (int channel = 0; channel < 3; ++channel) {
                        const int shift = 8 * channel;
                        const double va = (a >> shift) & 0xFF, ve = (e >> shift) & 0xFF;
                        const double vb = (b >> shift) & 0xFF, vf = (f >> shift) & 0xFF;
                        // The mean of a bilinear surface over a rectangle is its value at the
                        // rectangle's centre, so one evaluation times the overlap area gives the
                        // exact integral for this cell.
                        sum[channel] += weight * (va + x * (ve - va) + y * (vb - va) +
                                                  x * y * (va + vf - ve - vb));
                    }
                }
            }
            std::uint32_t word = 0xFF000000u;
            for (int channel = 0; channel < 3; ++channel) {
                // Dividing by the footprint's area turns the integral into an average, rounded to
                // the nearest level.
                const int v = int(std::floor(sum[channel] / area + 0.5));
                word |= std::uint32_t(std::clamp(v, 0, 255)) << (8 * channel);
            }
            out[j] = word;
        }
    }
}

int ClampToByte(int value) {
    return value < 0 ? 0 : value > 254 ? 255 : value;
}

void ToGrayscale(TBitmap& bitmap) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::span<std::uint32_t> row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const std::uint32_t p = row[x];
            const int red = int((p >> 16) & 0xFF), green = int((p >> 8) & 0xFF),
                      blue = int(p & 0xFF);
            // The weights add up to 1000, so white stays 255; the division cuts the fraction, and
            // pure red gives 76245 / 1000 = 76.
            const auto v =
                std::uint32_t(ClampToByte((299 * red + 587 * green + 114 * blue) / 1000));
            row[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
}
