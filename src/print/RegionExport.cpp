// The region export: the transform fitted to the picture, the region as the renderers' box and
// the picture's clip, the renderers run onto an SVG picture or a bitmap, then the picture handed
// to the clipboard or written through the file-replace routine.
#include "print/RegionExport.h"

#include "engine/CanvasWalk.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "platform/PictureClipboard.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SvgPicture.h"
#include "platform/TextFile.h"
#include "platform/TileCanvas.h"
#include "platform/UserQuestions.h"
#include "print/ExportRenderers.h"
#include "print/PrintPasses.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>

namespace {

constexpr double kDotsPerInchToMm = 0.0393700787;

// What every export shares: the region in order, the picture's size, the fitted transform.
struct TExportPlan {
    TABox Region;
    float Width = 0, Height = 0;
    TExportTransformState Transform;
};

TExportPlan PlanExport(TScaleCanvas& sc, float x1, float y1, float x2, float y2, float width,
                       float height) {
    TExportPlan plan;
    plan.Region.X1 = std::min(x1, x2), plan.Region.X2 = std::max(x1, x2);
    plan.Region.Y1 = std::min(y1, y2), plan.Region.Y2 = std::max(y1, y2);
    plan.Width = width, plan.Height = height;
    ResetExportTransform(plan.Transform, width, height);
    FitExportTransform(plan.Transform, kExportDpi, kExportDpi, x1, y1, x2, y2);
    TPrintSettings& p = sc.PrintSettings();
    p.DotsPerMmX = p.DotsPerMmY = kExportDpi * kDotsPerInchToMm;
    return plan;
}

// The renderers onto one picture, clipped to the region's dots. Their Esc poll pumps the events:
// the export is a walk of the canvas.
int Render(TScaleCanvas& sc, const TExportPlan& plan, TPrintCanvas& canvas) {
    const TCanvasWalk walk(sc);
    float ax = plan.Region.X1, ay = plan.Region.Y2, bx = plan.Region.X2, by = plan.Region.Y1;
    const bool dirY = sc.View().DirY;
    ExportWorldToDevice(plan.Transform, dirY, ax, ay);
    ExportWorldToDevice(plan.Transform, dirY, bx, by);
    // Rows turned upwards on the canvas: the clip's Top is the upper edge.
    canvas.SetClipRect({PrintTrunc(std::min(ax, bx)), -PrintTrunc(std::min(ay, by)),
                        PrintTrunc(std::max(ax, bx)), -PrintTrunc(std::max(ay, by))});
    TExportTarget target{sc, canvas, plan.Transform, plan.Region, sc.PrintSettings().DotsPerMmY};
    return ExportRegionShapes(target);
}

// A picture's side in dots, at least one.
int PictureSide(float mm) {
    return std::max(ExportDots(mm), 1);
}

// Whether a picture of that size can be made: a side within kMaxPictureSide and no more pixels
// than kMaxPicturePixels, as for every picture read.
bool PictureFits(float width, float height) {
    const std::int64_t w = PictureSide(width), h = PictureSide(height);
    return w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

// The region drawn straight onto a white bitmap of the picture's size.
struct TBitmapResult {
    int Count = 0;
    TBitmap Picture;
};
TBitmapResult RenderBitmap(TScaleCanvas& sc, const TExportPlan& plan) {
    TTileCanvas tile(PictureSide(plan.Width), PictureSide(plan.Height), 0, 0);
    const int count = Render(sc, plan, tile);
    return {count, tile.Bitmap()};
}

bool HasExtension(const std::string& name, std::string_view ext) {
    if (name.size() < ext.size()) return false;
    return std::equal(
        ext.begin(), ext.end(), name.end() - std::ptrdiff_t(ext.size()),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The clipboard holds the picture already: a side file that could not be written fails nothing,
// but the user, who finds the last copy there, would find an older one.
void NoteCopyKept(const std::string& path, bool saved, const std::string& reason) {
    NoteUnaskedSave(path, saved, reason, QStringLiteral("コピーした図"));
}

} // namespace

int ExportDots(float mm) {
    const double dots = std::floor(double(mm) * kExportDpi * kDotsPerInchToMm + 0.5);
    return dots < 1e9 ? int(dots) : 1'000'000'000; // NaN and beyond: no picture fits
}

int CopyRegionAsMetafile(TScaleCanvas& sc, float x1, float y1, float x2, float y2, float width,
                         float height) {
    sc.ESC = false;
    if (!PictureFits(width, height)) return -1;
    const TExportPlan plan = PlanExport(sc, x1, y1, x2, y2, width, height);
    // The same picture as PNG beside the SVG, for the programs that paste pixels: drawn first,
    // and packed on another thread while the SVG is written (the canvas stays on this one).
    const TBitmapResult bitmap = RenderBitmap(sc, plan);
    if (bitmap.Count <= 0) return bitmap.Count;
    std::future<std::string> png =
        std::async(std::launch::async, [&picture = bitmap.Picture] { return PngBytes(picture); });
    TSvgPicture svg(PictureSide(width), PictureSide(height), width, height, kExportDpi);
    const int count = Render(sc, plan, svg.Canvas());
    const std::string document = svg.Finish();
    const std::string pngBytes = png.get();
    if (count <= 0) return count;
    if (!SetClipboardPicture(document, pngBytes)) return -1;
    const std::string copy = ProgramFolder() + kMetafileCopyName;
    std::string reason;
    NoteCopyKept(copy, SaveFileBytes(copy, document, reason), reason);
    return count;
}

int CopyRegionAsBitmap(TScaleCanvas& sc, float x1, float y1, float x2, float y2, float width,
                       float height) {
    sc.ESC = false;
    if (!PictureFits(width, height)) return -1;
    const TBitmapResult bitmap = RenderBitmap(sc, PlanExport(sc, x1, y1, x2, y2, width, height));
    if (bitmap.Count <= 0) return bitmap.Count;
    if (!SetClipboardBitmap(bitmap.Picture)) return -1;
    const std::string copy = ProgramFolder() + kBitmapCopyName;
    std::string reason;
    NoteCopyKept(copy, WriteBmpFile(copy, bitmap.Picture, &reason), reason);
    return bitmap.Count;
}

int SaveRegionAsImage(TScaleCanvas& sc, const std::string& fileName, float x1, float y1, float x2,
                      float y2, float width, float height, std::string* error) {
    sc.ESC = false;
    const bool bmp = HasExtension(fileName, ".bmp"), jpg = HasExtension(fileName, ".jpg");
    if (!bmp && !jpg) return -1;
    if (!PictureFits(width, height)) return -1;
    const TBitmapResult bitmap = RenderBitmap(sc, PlanExport(sc, x1, y1, x2, y2, width, height));
    if (bitmap.Count <= 0) return bitmap.Count;
    const bool written = bmp ? WriteBmpFile(fileName, bitmap.Picture, error)
                             : WriteJpegFile(fileName, bitmap.Picture, 90, error);
    return written ? bitmap.Count : -1;
}
