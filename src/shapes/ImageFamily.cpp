// TScaleCanvas: the image family. Placed pictures drawn in their draw modes from decoded pictures
// kept while their files stay unchanged, stored, read, picked by containment, selected by their
// whole rectangle, highlighted, copied into the work buffer and pasted back upright.
#include "engine/Bmpshape.h"
#include "engine/Containment.h"
#include "engine/GeometryValues.h"
#include "engine/ScaleCanvas.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "platform/Bitmap.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <utility>

using namespace ShapeFamily;

namespace {

struct TImageTraits : TKindTraitsBase {
    // The clearing selections clear only the images they may select.
    static constexpr bool kClearsAll = false;
    static int Coverage(const TAGazou& image, const TABox& box) {
        const TALine diagonal = MakeLine(image.X1, image.Y1, image.X2, image.Y2);
        return LineEndsInBox(diagonal, box) == 3 ? kAllInside : 0;
    }
};

void FillImage(TAGazou& image, const std::string& fileName, int mode, float x1, float y1, float x2,
               float y2, int layer, int visible, int searchable) {
    image.X1 = x1, image.Y1 = y1, image.X2 = x2, image.Y2 = y2;
    image.FileName = fileName;
    image.Mode = mode;
    image.LAYAR = layer;
    image.Show = static_cast<TByte>(visible);
    image.Search = static_cast<TByte>(searchable);
}

// --- Paste transform -------------------------------------------------------------------------

struct TImageRect {
    float X1, Y1, X2, Y2;
};

// The far corner moved along the near side so that the rectangle has the proportions w : h,
// the width kept when the rectangle is taller than wide, else the height; corner 2 stays on its
// side of corner 1. A rectangle without width or height has no proportions to keep.
void KeepProportions(TImageRect& r, float w, float h) {
    if (!(w != 0 && h != 0) || !std::isfinite(w / h)) return;
    if (h > w) {
        r.Y2 = r.Y1 + std::fabs(r.X2 - r.X1) * h / w;
    } else {
        const float width = (r.Y2 - r.Y1) * w / h;
        r.X2 = r.X1 + std::copysign(width, r.X2 - r.X1);
    }
}

// Where a buffer record lands. Only corner 1 follows the scale and the turn about the centre;
// corner 2 is then rebuilt from it with the size scaled by one factor (sy for a rectangle taller
// than wide, else sx), so the rectangle stays upright. Then y1 < y2, the proportions are
// restored and both corners moved. Without scale and turn the corners stay as stored.
TImageRect PlaceImage(const TAGazou& b, const TPlacement& p, bool transform) {
    TImageRect r{b.X1, b.Y1, b.X2, b.Y2};
    float w = std::fabs(r.X2 - r.X1), h = std::fabs(r.Y2 - r.Y1);
    if (transform) {
        const bool scaled = !(p.Sx == 1 && p.Sy == 1);
        if (scaled) {
            ScalePointAbout(r.X1, r.Y1, p.Cx, p.Cy, p.Sx, p.Sy);
            const float k = h > w ? p.Sy : p.Sx;
            w *= k, h *= k;
        }
        if (p.Angle != 0) RotatePoint(r.X1, r.Y1, p.Cx, p.Cy, p.Angle);
        if (scaled || p.Angle != 0) r.X2 = r.X1 + w, r.Y2 = r.Y1 + h;
    }
    if (!(r.Y2 > r.Y1)) std::swap(r.Y1, r.Y2);
    KeepProportions(r, w, h);
    if (transform) {
        r.X1 += p.Dx, r.Y1 += p.Dy;
        r.X2 += p.Dx, r.Y2 += p.Dy;
    }
    return r;
}

void SetCorners(TAGazou& image, const TImageRect& r) {
    image.X1 = r.X1, image.Y1 = r.Y1, image.X2 = r.X2, image.Y2 = r.Y2;
}

// --- Screen rectangle of a picture ----------------------------------------------------------

// The pixel rectangle a picture of width x height pixels is drawn into, from its two screen
// corners. Fit mode 1 keeps the picture's proportions anchored at corner 1: the screen
// rectangle's width is kept when it is taller than wide, else its height, and the picture may
// reach beyond it. The rectangle is ordered, so that a picture is never drawn mirrored whatever
// the order its corners were stored in.
TRect PictureRect(float sx1, float sy1, float sx2, float sy2, int mode, int width, int height) {
    if (mode == 1) {
        if (!(sy2 > sy1)) {
            const float top = sy2;
            sy2 = std::trunc(sy1);
            sy1 = top;
        }
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        if (std::fabs(sy2 - sy1) > std::fabs(sx2 - sx1)) {
            sy2 = sy1 + std::fabs(sx2 - sx1) * h / w;
        } else {
            sx2 = sx1 + std::copysign((sy2 - sy1) * w / h, sx2 - sx1);
        }
    }
    const int left = TScaleCanvas::RoundToPixel(sx1), top = TScaleCanvas::RoundToPixel(sy1);
    const int right = TScaleCanvas::RoundToPixel(sx2), bottom = TScaleCanvas::RoundToPixel(sy2);
    return TRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                 std::max(top, bottom)};
}

bool IsPlacedPictureKind(const std::string& fileName) {
    return IsBitmapPictureKind(PictureKindOf(fileName));
}

// A picture not shown (refused, or its decode under way) is its empty frame, which must stand
// out from the drawing's background, palette colour 0: black on a light one, white on a dark
// one. Color, in which a shown picture is framed, is that background.
TColor EmptyFrameColor(TColor background) {
    constexpr TColor kBlack = 0x000000, kWhite = 0xFFFFFF;
    return ContrastRatio(kBlack, background) >= ContrastRatio(kWhite, background) ? kBlack : kWhite;
}

std::int64_t PixelsOf(const TBitmap& bitmap) {
    return std::int64_t(bitmap.Width()) * bitmap.Height();
}

} // namespace

// --- Decoded pictures ------------------------------------------------------------------------

TScaleCanvas::TDecodedPicture* TScaleCanvas::DecodedPicture(const std::string& path, bool wait) {
    const TFileStamp stamp = FileStampOf(path);
    if (!stamp.Exists) return nullptr;
    wait = wait || !DecodePicturesAside || picturesWaitedFor_.contains(path);
    TDecodedPicture* entry = nullptr;
    // Pictures decoded aside are kept whatever UseImageList says: one dropped after each draw
    // would be decoded aside again by the redraw its arrival brings, without end.
    if (!UseImageList && !DecodePicturesAside) {
        decodedPictures_.clear();
        entry = &uncachedPicture_;
    } else {
        for (const auto& e : decodedPictures_)
            if (e->Path == path) entry = e.get();
        if (entry && entry->Stamp == stamp) {
            entry->LastUse = ++pictureUses_;
            SettlePicture(*entry, wait);
            return entry;
        }
        if (!entry)
            entry = decodedPictures_.emplace_back(std::make_unique<TDecodedPicture>()).get();
    }
    entry->Path = path;
    entry->Stamp = stamp;
    entry->Settled = entry->Readable = false;
    entry->Picture = TBitmap();
    entry->Grey.reset();
    std::function<void()> arrived;
    if (!wait)
        arrived = [this, token = std::weak_ptr<int>(arrivalToken_)] {
            if (token.lock() && PicturesArrived) PicturesArrived();
        };
    entry->Decode = DecodePictureAside(path, stamp, std::move(arrived));
    entry->LastUse = ++pictureUses_;
    ++pictureDecodes_;
    SettlePicture(*entry, wait);
    return entry;
}

// Takes the outcome of the entry's decode once it has ended (waiting for it when wait is set);
// false while it is under way. A refusal is noted for the user once per file.
bool TScaleCanvas::SettlePicture(TDecodedPicture& entry, bool wait) {
    if (entry.Settled) return true;
    using namespace std::chrono_literals;
    if (!wait && entry.Decode.wait_for(0s) != std::future_status::ready) return false;
    const TPictureDecodePtr outcome = entry.Decode.get();
    entry.Decode = {};
    entry.Settled = true;
    entry.Readable = outcome->Readable;
    entry.Picture = outcome->Picture;
    if (!entry.Readable && DecodePicturesAside) NoteRefusal(entry, *outcome);
    if (&entry != &uncachedPicture_) TrimDecodedPictures(&entry);
    return true;
}

// A refusal the user has not heard of waits for the owner: each refused file, and a missing
// converter once for every metafile it leaves undrawn.
void TScaleCanvas::NoteRefusal(const TDecodedPicture& entry, const TPictureDecode& outcome) {
    if (!outcome.MissingConverter.empty()) {
        if (!FirstMissingConverterNotice(outcome.MissingConverter)) return;
        missingConverter_ = outcome.MissingConverter;
    } else {
        if (!FirstRefusalOf(entry.Path, entry.Stamp)) return;
        pictureRefusals_.push_back(entry.Path);
    }
    if (PicturesArrived) PicturesArrived();
}

std::vector<std::string> TScaleCanvas::TakePictureRefusals() {
    return std::exchange(pictureRefusals_, {});
}

// A missing file the user has not heard of waits for the owner, as a refusal does; the stamp of
// no file keeps its key apart from those of the file once it is there.
void TScaleCanvas::NoteMissingPicture(const std::string& path) {
    if (!DecodePicturesAside || !FirstRefusalOf(path, TFileStamp{})) return;
    missingPictures_.push_back(path);
    if (PicturesArrived) PicturesArrived();
}

std::vector<std::string> TScaleCanvas::TakeMissingPictures() {
    return std::exchange(missingPictures_, {});
}

std::string TScaleCanvas::TakeMissingConverter() {
    return std::exchange(missingConverter_, {});
}

bool TScaleCanvas::PictureDecodesUnderWay() const {
    using namespace std::chrono_literals;
    return std::any_of(decodedPictures_.begin(), decodedPictures_.end(), [](const auto& e) {
        return !e->Settled && e->Decode.valid() &&
               e->Decode.wait_for(0s) != std::future_status::ready;
    });
}

void TScaleCanvas::SettleEndedPictureDecodes() {
    // Settling trims the cache, which drops only settled entries: the unsettled ones listed
    // first are all still there when their turn comes.
    std::vector<TDecodedPicture*> unsettled;
    for (const auto& e : decodedPictures_)
        if (!e->Settled && e->Decode.valid()) unsettled.push_back(e.get());
    for (TDecodedPicture* entry : unsettled)
        SettlePicture(*entry, false);
}

const TBitmap* TScaleCanvas::PlacedPicture(std::string_view fileName, bool* refused) {
    if (refused) *refused = false;
    if (!IsPlacedPictureKind(std::string(fileName))) return nullptr;
    const TDecodedPicture* picture = DecodedPicture(PictureFilePath(fileName), true);
    if (refused) *refused = picture && !picture->Readable;
    return picture && picture->Readable ? &picture->Picture : nullptr;
}

// Drops the least recently drawn pictures until the rest fit the budget; keep always stays.
// Aside, so does every picture drawn since the latest picture pass began, while all stay within
// four budgets: dropping one would have the redraw its arrival brings decode it again, and drop
// another. Beyond that, a picture of the pass that goes is decoded waiting from then on, as
// every picture of a canvas that does not decode aside.
void TScaleCanvas::TrimDecodedPictures(const TDecodedPicture* keep) {
    std::int64_t total = 0;
    for (const auto& e : decodedPictures_)
        total += PixelsOf(e->Picture);
    while (total > kDecodedPicturePixelBudget) {
        const bool spareThePass = DecodePicturesAside && total <= 4 * kDecodedPicturePixelBudget;
        auto oldest = decodedPictures_.end();
        for (auto it = decodedPictures_.begin(); it != decodedPictures_.end(); ++it)
            if (it->get() != keep && (*it)->Settled &&
                !(spareThePass && (*it)->LastUse > picturePassStart_) &&
                (oldest == decodedPictures_.end() || (*it)->LastUse < (*oldest)->LastUse))
                oldest = it;
        if (oldest == decodedPictures_.end()) return;
        if (DecodePicturesAside && (*oldest)->LastUse > picturePassStart_)
            picturesWaitedFor_.insert((*oldest)->Path);
        total -= PixelsOf((*oldest)->Picture);
        decodedPictures_.erase(oldest);
    }
}

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PaintImage(TDrawTarget target, const std::string& fileName, int mode, float x1,
                              float y1, float x2, float y2, int drawMode) {
    TDrawCanvas* canvas = TargetCanvas(target);
    if (!canvas || !IsPlacedPictureKind(fileName)) return;
    const std::string path = PictureFilePath(fileName);
    TDecodedPicture* picture = DecodedPicture(path, false);
    if (!picture) NoteMissingPicture(path);
    View().WorldToScreen(x1, y1);
    View().WorldToScreen(x2, y2);
    // A picture missing, refused, or whose decode has not ended, is its empty frame where it was
    // placed: without its size, the placed rectangle as it stands.
    const bool shown = picture && picture->Readable;
    const TRect rect = shown ? PictureRect(x1, y1, x2, y2, mode, picture->Picture.Width(),
                                           picture->Picture.Height())
                             : PictureRect(x1, y1, x2, y2, 0, 0, 0);
    const bool grey = drawMode == kImageDrawGrey && target.Kind == TTargetKind::Bitmap;
    switch (grey ? kImageDrawPicture : drawMode) {
    case kImageDrawPicture:
    case kImageDrawFrame: {
        const TColor frame = shown ? Color : EmptyFrameColor(Palette[0]);
        canvas->Brush = TBrush{bsSolid, frame};
        canvas->Pen.Style = psSolid;
        canvas->Pen.Color = frame;
        canvas->FrameRect(rect);
        if (drawMode == kImageDrawFrame || !shown) break;
        if (grey && !picture->Grey) {
            picture->Grey = std::make_unique<TBitmap>(picture->Picture);
            ToGrayscale(*picture->Grey);
        }
        canvas->StretchDraw(rect, grey ? *picture->Grey : picture->Picture);
        break;
    }
    case kImageDrawHighlight:
        canvas->Brush.Style = bsSolid;
        canvas->FrameRect(rect);
        break;
    default:
        canvas->Brush = TBrush{bsSolid, Color};
        canvas->FillRect(rect);
        break;
    }
}

void TScaleCanvas::DrawImageShape(const std::string& fileName, int mode, float x1, float y1,
                                  float x2, float y2, int drawMode) {
    PaintImage(ControlTarget(), fileName, mode, x1, y1, x2, y2, drawMode);
    Invalidate();
}

void TScaleCanvas::DrawImageShapeToLayerBitmap(const std::string& fileName, int mode, float x1,
                                               float y1, float x2, float y2, int drawMode) {
    PaintImage(LayerBitmapTarget(), fileName, mode, x1, y1, x2, y2, drawMode);
}

void TScaleCanvas::DrawImageShapeToBitmap(TBitmap* bitmap, const std::string& fileName, int mode,
                                          float x1, float y1, float x2, float y2, int drawMode) {
    PaintImage(BitmapTarget(bitmap), fileName, mode, x1, y1, x2, y2, drawMode);
}

int TScaleCanvas::DrawImages(TBitmap* bitmap) {
    SortImagesByLayer();
    picturePassStart_ = pictureUses_;
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Images, CurrentImage,
        [&](const TAGazou& g) { return IsVisible(g) && ImageMeetsBox(g, view); },
        [&](const TAGazou& g) {
            DrawImageShapeToBitmap(bitmap, g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2,
                                   IsSearchable(g) ? kImageDrawPicture : kImageDrawGrey);
        });
}

int TScaleCanvas::DrawImagesOfLayer(int layer) {
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Images, CurrentImage,
        [&](const TAGazou& g) { return g.LAYAR == layer && ImageMeetsBox(g, view); },
        [&](const TAGazou& g) {
            DrawImageShapeToLayerBitmap(g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2,
                                        kImageDrawPicture);
        });
}

int TScaleCanvas::RedrawImage(TAGazou* image, int drawMode) {
    if (!image || Images.Empty()) return kDone;
    const TAGazou& g = *image;
    const bool drawn = DrawnToTheEnd([&] {
        DrawImageShape(g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2, drawMode);
        // The back buffer keeps the picture unless a selected image is being highlighted.
        if (drawMode == kImageDrawHighlight && IsSelected(g)) {
            constexpr int kHighlightColor = 15;
            SetBitmapBrushColor(&BackBuffer, kHighlightColor, 0);
            SetBitmapPenColor(&BackBuffer, kHighlightColor, 0);
            DrawImageShapeToBitmap(&BackBuffer, g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2,
                                   kImageDrawHighlight);
        } else {
            DrawImageShapeToBitmap(&BackBuffer, g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2,
                                   kImageDrawPicture);
        }
    });
    return drawn ? kDone : kStopped;
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::AddImage(const std::string& fileName, int mode, float x1, float y1, float x2,
                           float y2, int layer, int visible, int searchable) {
    Modified = true;
    const TByte flags = NewShapeFlags(*this);
    return AddRecord(Images, CurrentImage, [&](TAGazou& g) {
        FillImage(g, fileName, mode, x1, y1, x2, y2, layer, visible, searchable);
        g.Flags = flags;
    });
}

int TScaleCanvas::AddImageToBuffer(const std::string& fileName, int mode, float x1, float y1,
                                   float x2, float y2, int layer, int visible, int searchable) {
    Modified = true;
    return AddRecord(ImageBuffer, CurrentBufferImage, [&](TAGazou& g) {
        FillImage(g, fileName, mode, x1, y1, x2, y2, layer, visible, searchable);
        g.Flags = kSelectedFlag;
    });
}

int TScaleCanvas::SetImage(TAGazou* image, const std::string& fileName, float x1, float y1,
                           float x2, float y2, int mode, int layer, int visible, int searchable) {
    Modified = true;
    if (!image) return kRefused;
    if (fileName != image->FileName) image->ImageIndex = -1; // the cached cell is the old picture
    FillImage(*image, fileName, mode, x1, y1, x2, y2, layer, visible, searchable);
    return kStored;
}

int TScaleCanvas::AddImageAndDraw(const std::string& fileName, int mode, float x1, float y1,
                                  float x2, float y2, int layer, int visible, int searchable) {
    // Corners that coincide, or that are no numbers, place nothing.
    const double apart = Distance(x1, y1, x2, y2);
    if (!(apart >= kMinLength) || !std::isfinite(apart)) return kRefused;
    if (AddImage(fileName, mode, x1, y1, x2, y2, layer, visible, searchable) != kStored)
        return kRefused;
    DrawImageShapeToBitmap(&BackBuffer, fileName, mode, x1, y1, x2, y2, kImageDrawPicture);
    return kStored;
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetImageCount() {
    return PackedCount(Images);
}
TAGazou* TScaleCanvas::GetImage(int position) {
    return GetAt(Images, position, CurrentImage);
}
TAGazou* TScaleCanvas::GetBufferImage(int position) {
    return GetAt(ImageBuffer, position, CurrentBufferImage);
}

std::unique_ptr<TAGazou> TScaleCanvas::DeleteImage(TAGazou* image) {
    Modified = true;
    if (!image || Images.IndexOf(image) < 0) return nullptr;
    DrawImageShape(image->FileName, image->Mode, image->X1, image->Y1, image->X2, image->Y2,
                   kImageDrawFrame);
    return Unlink(*this, Images, image);
}

int TScaleCanvas::DeleteSelectedImages() {
    Modified = true;
    return DeleteWhere(*this, Images, [](const TAGazou& g) { return IsSelected(g); });
}

// --- Picking and finding -------------------------------------------------------------------

namespace {

// Walks the images in order, each one visited becoming the cursor's, up to the first searchable
// image whose rectangle holds the world point of the pixel, borders included; null on a miss.
TAGazou* FirstImageAt(TScaleCanvas& sc, int x, int y, TAGazou*& cursor) {
    float px = 0, py = 0;
    PixelToWorld(sc, x, y, px, py);
    for (const auto& slot : sc.Images) {
        TAGazou* g = slot.get();
        if (!g) continue;
        cursor = g;
        if (!IsSearchable(*g)) continue;
        if (px >= std::min(g->X1, g->X2) && px <= std::max(g->X1, g->X2) &&
            py >= std::min(g->Y1, g->Y2) && py <= std::max(g->Y1, g->Y2))
            return g;
    }
    return nullptr;
}

} // namespace

bool TScaleCanvas::PickImage(int x, int y) {
    TAGazou* hit = FirstImageAt(*this, x, y, CurrentImage);
    if (!hit) return false;
    SetSelected(*hit, !IsSelected(*hit));
    return true;
}

bool TScaleCanvas::FindImageAt(int x, int y) {
    return FirstImageAt(*this, x, y, FoundImage) != nullptr;
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectImagesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TImageTraits>(Images, CurrentImage, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Select);
}

void TScaleCanvas::SelectImagesOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TImageTraits>(Images, CurrentImage, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Outside);
}

void TScaleCanvas::IncludeImagesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TImageTraits>(Images, CurrentImage, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Include);
}

void TScaleCanvas::ExcludeImagesInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TImageTraits>(Images, CurrentImage, SelectionBox(*this, x1, y1, x2, y2),
                              TRectOp::Exclude);
}

// --- Highlighting --------------------------------------------------------------------------

void TScaleCanvas::HighlightSelectedImages(int penMode, int color) {
    Images.Pack();
    TBitmap* target = &BackBuffer;
    const int drawMode = color < 0 ? kImageDrawErase : kImageDrawHighlight;
    ForEachRecord(Images, CurrentImage, [&](const TAGazou& g) {
        if (!IsVisible(g) || !IsSelected(g)) return;
        SetBitmapPenMode(target, penMode);
        SetBitmapPenColor(target, color, 0);
        SetBitmapBrushColor(target, color, 0);
        SetBitmapPenStyle(target, 1);
        DrawImageShapeToBitmap(target, g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2, drawMode);
    });
    // Later passes draw into the same bitmap and expect copy.
    SetBitmapPenMode(target, pmCopy);
}

void TScaleCanvas::UnhighlightSelectedImages() {
    Images.Pack();
    ForEachRecord(Images, CurrentImage, [&](const TAGazou& g) {
        if (!IsVisible(g) || !IsSelected(g)) return;
        DrawImageShapeToBitmap(&BackBuffer, g.FileName, g.Mode, g.X1, g.Y1, g.X2, g.Y2,
                               kImageDrawPicture);
    });
}

// --- Work buffer ---------------------------------------------------------------------------

namespace {

// Appends a selected copy of every selected image to the buffer; move adjusts each copy.
// 0, or -1 after an exception.
template <class Move> int CopySelectedImages(TScaleCanvas& sc, Move&& move) {
    return RanWithinMemory([&] {
        ForEachRecord(sc.Images, sc.CurrentImage, [&](const TAGazou& g) {
            if (!IsSelected(g)) return;
            auto copy = std::make_unique<TAGazou>(g);
            copy->Flags = kSelectedFlag;
            move(*copy);
            sc.CurrentBufferImage = sc.ImageBuffer.Add(std::move(copy));
        });
    })
               ? kDone
               : kStopped;
}

} // namespace

int TScaleCanvas::CopySelectedImagesToBuffer() {
    Modified = true;
    return CopySelectedImages(*this, [](TAGazou&) {});
}

int TScaleCanvas::CopySelectedImagesToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                   float& maxX, float& maxY) {
    Modified = true;
    return CopySelectedImages(*this, [&](TAGazou& c) {
        c.X1 += dx, c.Y1 += dy, c.X2 += dx, c.Y2 += dy;
        minX = std::min({minX, c.X1, c.X2});
        minY = std::min({minY, c.Y1, c.Y2});
        maxX = std::max({maxX, c.X1, c.X2});
        maxY = std::max({maxY, c.Y1, c.Y2});
    });
}

int TScaleCanvas::PasteImageBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                   float sy) {
    return PasteImageBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

// The plain paste takes the factors' absolute values.
int TScaleCanvas::PasteImageBuffer(const TPlacement& place) {
    Modified = true;
    TPlacement p = place;
    p.Sx = std::fabs(p.Sx), p.Sy = std::fabs(p.Sy);
    return PasteEach(ImageBuffer, Images, CurrentImage, [&](const TAGazou& b, TAGazou& c) {
        SetCorners(c, PlaceImage(b, p, true));
        c.Flags = kSelectedFlag;
    });
}

int TScaleCanvas::PasteImageBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                          float angle, float sx, float sy) {
    return PasteImageBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteImageBufferToLayer(int layer, const TPlacement& p) {
    Modified = true;
    return PasteEach(ImageBuffer, Images, CurrentImage, [&](const TAGazou& b, TAGazou& c) {
        SetCorners(c, PlaceImage(b, p, true));
        PutOnLayer(*this, c, layer);
        c.Flags = kSelectedFlag;
    });
}

// Colour and line type are taken for the sake of the common signature: images carry neither.
int TScaleCanvas::PasteImageBufferWithAttributes(int, int, float dx, float dy, float cx, float cy,
                                                 float angle, float sx, float sy, int layer) {
    Modified = true;
    const TPlacement p = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteEach(ImageBuffer, Images, CurrentImage, [&](const TAGazou& b, TAGazou& c) {
        SetCorners(c, PlaceImage(b, p, true));
        if (layer >= 0) c.LAYAR = layer;
        TakeLayerState(*this, c);
        // The selected bit stays the buffer record's, as copied.
    });
}

void TScaleCanvas::PreviewImages(int penMode, bool stretched, const TPlacement& p) {
    Modified = true;
    SetPenMode(penMode);
    ImageBuffer.Pack();
    for (const auto& slot : ImageBuffer) {
        const bool transform = !stretched || IsSelected(*slot);
        const TImageRect r = PlaceImage(*slot, p, transform);
        DrawRotatedRect(r.X1, r.Y1, r.X2, r.Y2, 0);
    }
    Invalidate();
}

void TScaleCanvas::PreviewImageBuffer(int penMode, int color, float cx, float cy, float angle,
                                      float sx, float sy) {
    PreviewImageBuffer(penMode, color, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy));
}

void TScaleCanvas::PreviewImageBufferMoved(int penMode, int color, float dx, float dy, float cx,
                                           float cy, float angle, float sx, float sy) {
    PreviewImageBufferMoved(penMode, color, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

void TScaleCanvas::PreviewImageBufferStretched(int penMode, int color, float dx, float dy, float cx,
                                               float cy, float angle, float sx, float sy) {
    PreviewImageBufferStretched(penMode, color,
                                TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

void TScaleCanvas::PreviewImageBuffer(int penMode, int, const TPlacement& place) {
    PreviewImages(penMode, false, place);
}

void TScaleCanvas::PreviewImageBufferMoved(int penMode, int color, const TPlacement& place) {
    SetPenColor(color, 0);
    PreviewImages(penMode, false, place);
}

void TScaleCanvas::PreviewImageBufferStretched(int penMode, int, const TPlacement& place) {
    PreviewImages(penMode, true, place);
}

int TScaleCanvas::ClearImageBuffer() {
    Modified = true;
    return ClearList(*this, ImageBuffer);
}

void TScaleCanvas::NameSelectedImages(const std::string& name) {
    NameSelected(Images, CurrentImage, name);
}
