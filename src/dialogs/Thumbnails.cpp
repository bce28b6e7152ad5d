// Thumbnails: the maker's three kinds, the cache files (a small header, the comments, the pixel
// rows) and the worker threads with their queue.
#include "dialogs/Thumbnails.h"

#include "engine/Bmpshape.h"
#include "engine/JwHeader.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "files/JwPreview.h"
#include "files/Scalecanvasio.h"
#include "platform/FileSystem.h"
#include "platform/PictureDecodes.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

namespace {

// Raised whenever what a cache file holds changes (2: native drawings framed whole, with their
// comments), so that files of an earlier run are made again.
constexpr std::string_view kCacheMagic = "KSTHUMB2";
constexpr size_t kMemoryEntries = 4096;
constexpr double kDrawingMargin = 6.0; // mm around a native drawing's thumbnail

std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void PutNumber(std::string& out, std::uint32_t value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool TakeNumber(std::string_view& in, std::uint32_t& value) {
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    in.remove_prefix(sizeof value);
    return true;
}

bool TakeText(std::string_view& in, std::string& text) {
    std::uint32_t size = 0;
    if (!TakeNumber(in, size) || size > in.size()) return false;
    text.assign(in.substr(0, size));
    in.remove_prefix(size);
    return true;
}

} // namespace

TRect PictureThumbRect(int width, int height, int side) {
    const double r = width == 0 ? 1.0 : static_cast<double>(height) / width;
    double w = side, h = side;
    if (height > width)
        w = side / r;
    else
        h = side * r;
    return {0, 0, static_cast<int>(w), static_cast<int>(h)};
}

TThumbnailMaker::TThumbnailMaker() : canvas_(std::make_unique<TScaleCanvas>()) {
    canvas_->SetControlSize(kThumbSize, kThumbSize);
    canvas_->Real = true;
    canvas_->NoSearchShapeColor = 8;
    // A worker has no keyboard and no user: the Esc poll belongs to the user-interface thread,
    // and a render that fails gives no picture rather than a message.
    canvas_->ESCOK = false;
    canvas_->TellsRenderErrors = false;
}

TThumbnailMaker::~TThumbnailMaker() = default;

namespace {

// A JPEG decoded at the smallest scale whose longer side still reaches the thumbnail's.
TBitmap ReadJpegForSide(const std::string& path, int side) {
    const std::string bytes = ReadPictureBytes(path);
    for (const int denominator : {8, 4, 2}) {
        const TPictureSize size = JpegSize(bytes, denominator);
        if (std::max(size.Width, size.Height) >= side) return DecodeJpeg(bytes, denominator);
    }
    return DecodeJpeg(bytes);
}

TBitmap ReadThumbnailPicture(const std::string& path, int side) {
    switch (PictureKindOf(path)) {
    case TPictureKind::Jpeg:
        return ReadJpegForSide(path, side);
    case TPictureKind::Emf: {
        // The drawings' decode of the file, shared with them: one decode however many ask.
        const TPictureDecodePtr decoded = DecodePictureAside(path, FileStampOf(path)).get();
        if (!decoded->Readable) throw EPictureError(decoded->Reason);
        return decoded->Picture;
    }
    default:
        return ReadBmpFile(path);
    }
}

// Halves the picture (each pixel the mean of a 2 x 2 block) while it stays at least four times
// the part it fills: the exact resampling then has few source pixels per thumbnail pixel.
void ShrinkTowards(TBitmap& picture, int width, int height) {
    while (picture.Width() >= 4 * std::max(width, 1) &&
           picture.Height() >= 4 * std::max(height, 1)) {
        TBitmap half(picture.Width() / 2, picture.Height() / 2);
        for (int y = 0; y < half.Height(); ++y) {
            const auto upper = std::as_const(picture).Row(2 * y);
            const auto lower = std::as_const(picture).Row(2 * y + 1);
            const auto out = half.Row(y);
            for (size_t x = 0; x < out.size(); ++x) {
                std::uint32_t word = 0xFF000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    const auto channel = [shift](std::uint32_t p) { return (p >> shift) & 0xFF; };
                    const std::uint32_t sum = channel(upper[2 * x]) + channel(upper[2 * x + 1]) +
                                              channel(lower[2 * x]) + channel(lower[2 * x + 1]);
                    word |= ((sum + 2) / 4) << shift;
                }
                out[x] = word;
            }
        }
        picture = std::move(half);
    }
}

// A square window around the drawing's extents, centred on them, with a margin on every side of
// the longer one (a twentieth of it, at least kDrawingMargin mm, so that a shape on an edge
// keeps a pixel or two of room): a window that began at the drawing's top edge would cut shapes
// lying on it, and one as high as the drawing is wide would cut a tall drawing's bottom. The
// window is taken at whatever magnification it needs (a site plan in survey coordinates is far
// wider than a screen view may be); false when no finite window frames the extents.
bool ShowWholeDrawing(TViewState& view, double x1, double y1, double x2, double y2) {
    const double longer = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
    const double side = longer + 2 * std::max(kDrawingMargin, longer / 20);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    return view.SetViewWindowAtAnyMagnification(cx - side / 2, cy + side / 2, cx + side / 2,
                                                cy - side / 2)
               .Result == TViewResult::Changed;
}

} // namespace

TThumbnail TThumbnailMaker::Picture(const std::string& path, int side) {
    TThumbnail t;
    TBitmap picture;
    try {
        picture = ReadThumbnailPicture(path, side);
    } catch (const std::exception&) {
        return t; // a picture the loader refuses keeps its item's icon
    }
    t.Image.SetSize(side, side);
    t.Filled = PictureThumbRect(picture.Width(), picture.Height(), side);
    const int w = std::clamp(t.Filled.Right, 0, side);
    const int h = std::clamp(t.Filled.Bottom, 0, side);
    t.Image.Fill(0xFFFFFF);
    if (w > 0 && h > 0) {
        ShrinkTowards(picture, w, h);
        TBitmap scaled;
        ResampleBitmap(picture, w, h, scaled);
        for (int y = 0; y < h; ++y)
            std::copy_n(scaled.Row(y).data(), w, t.Image.Row(y).data());
    }
    t.Made = true;
    return t;
}

TThumbnail TThumbnailMaker::Rendered() {
    TThumbnail t;
    t.Image.Fill(canvas_->Palette[0]);
    t.Made = canvas_->RenderToBitmap({0, 0, kThumbSize, kThumbSize}, t.Image) == 0;
    return t;
}

TThumbnail TThumbnailMaker::Make(const std::string& path, TThumbnailKind kind,
                                 const TPalette& palette, int side) {
    TScaleCanvas& sc = *canvas_;
    switch (kind) {
    case TThumbnailKind::Picture:
        return Picture(path, std::clamp(side, 1, kThumbSize));
    case TThumbnailKind::JwDrawing: {
        sc.Palette = palette;
        TJwPreview preview;
        // A file the preview refuses shows the empty canvas; a figure no finite window frames
        // gives no picture, only its comments.
        const bool framed = ReadJwPreview(sc, path, preview) != kJwPreviewUnframed;
        TThumbnail t = framed ? Rendered() : TThumbnail{};
        t.Comment1 = JwCommentText(preview.Comment1);
        t.Comment2 = JwCommentText(preview.Comment2);
        return t;
    }
    case TThumbnailKind::NativeDrawing: {
        sc.Palette = palette;
        sc.Real = true;
        sc.SetTextPosition(2);
        sc.NewDocument();
        TScaleCanvasIO io(sc);
        io.ShowProgress = false;
        io.ShowMessages = false;
        io.ReadDrawing(path);
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        io.GetReadExtents(x1, y1, x2, y2);
        sc.View().ResetView();
        const bool framed = ShowWholeDrawing(sc.View(), x1, y1, x2, y2);
        TThumbnail t = framed ? Rendered() : TThumbnail{};
        // The drawing's own comments, as a JW_CAD file's show.
        t.Comment1 = JwCommentText(sc.JwHeaderState().Comment1);
        t.Comment2 = JwCommentText(sc.JwHeaderState().Comment2);
        return t;
    }
    case TThumbnailKind::None:
        break;
    }
    return {};
}

std::string TThumbnailKey::Text() const {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "|%llu|%.17g|%016llx",
                  static_cast<unsigned long long>(Size), Date,
                  static_cast<unsigned long long>(PaletteHash));
    // The browser's keys stay as they were; other sizes name theirs.
    if (Side != kThumbSize) return Path + numbers + "|" + std::to_string(Side);
    return Path + numbers;
}

std::uint64_t PaletteHash(const TPalette& palette) {
    return Fnv1a(std::string_view(reinterpret_cast<const char*>(palette.data()),
                                  palette.size() * sizeof(TColor)));
}

TThumbnailCache::TThumbnailCache(std::string folder) : folder_(std::move(folder)) {}

const TThumbnail* TThumbnailCache::Find(const TThumbnailKey& key) const {
    const auto found = memory_.find(key.Text());
    return found == memory_.end() ? nullptr : &found->second;
}

void TThumbnailCache::Keep(const TThumbnailKey& key, const TThumbnail& thumbnail) {
    // About 40 kB each: a long session starts again from the files rather than grow without end.
    if (memory_.size() >= kMemoryEntries) memory_.clear();
    memory_.insert_or_assign(key.Text(), thumbnail);
}

std::string TThumbnailCache::FileOf(const TThumbnailKey& key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.thumb",
                  static_cast<unsigned long long>(Fnv1a(key.Text())));
    return folder_ + name;
}

// A cache file: the magic, the whole key (so that two keys of one name never mix), the filled
// rectangle, the comments and the side x side pixel words.
void TThumbnailCache::Write(const TThumbnailKey& key, const TThumbnail& t) const {
    if (folder_.empty() || !t.Made) return;
    std::string out(kCacheMagic);
    const std::string text = key.Text();
    for (const std::string* s : {&text, &t.Comment1, &t.Comment2}) {
        PutNumber(out, static_cast<std::uint32_t>(s->size()));
        out += *s;
    }
    for (int v : {t.Filled.Left, t.Filled.Top, t.Filled.Right, t.Filled.Bottom})
        PutNumber(out, static_cast<std::uint32_t>(v));
    const int side = t.Image.Width();
    if (side != key.Side || t.Image.Height() != side) return;
    for (int y = 0; y < side; ++y) {
        const auto row = t.Image.Row(y);
        out.append(reinterpret_cast<const char*>(row.data()), size_t(side) * 4);
    }
    MakeFolders(folder_);
    SaveFileBytes(FileOf(key), out); // a cache that cannot be written is only slower
}

bool TThumbnailCache::Read(const TThumbnailKey& key, TThumbnail& t) const {
    if (folder_.empty()) return false;
    std::string bytes;
    if (!LoadFileBytes(FileOf(key), bytes)) return false;
    std::string_view in = bytes;
    if (!in.starts_with(kCacheMagic)) return false;
    in.remove_prefix(kCacheMagic.size());
    std::string text;
    if (!TakeText(in, text) || text != key.Text()) return false;
    if (!TakeText(in, t.Comment1) || !TakeText(in, t.Comment2)) return false;
    std::array<std::uint32_t, 4> filled{};
    for (auto& v : filled)
        if (!TakeNumber(in, v)) return false;
    const size_t side = size_t(std::max(key.Side, 1));
    if (in.size() != side * side * 4) return false;
    t.Filled = {int(filled[0]), int(filled[1]), int(filled[2]), int(filled[3])};
    t.Image.SetSize(int(side), int(side));
    for (size_t y = 0; y < side; ++y)
        std::memcpy(t.Image.Row(int(y)).data(), in.data() + y * side * 4, side * 4);
    t.Made = true;
    return true;
}

TThumbnailWorkers::TThumbnailWorkers(const TThumbnailCache& files, int threads,
                                     std::function<void()> ready)
    : files_(files), ready_(std::move(ready)) {
    for (int i = 0; i < std::clamp(threads, 1, 4); ++i)
        threads_.emplace_back([this] { Work(); });
}

TThumbnailWorkers::~TThumbnailWorkers() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

unsigned TThumbnailWorkers::Start(std::vector<TThumbnailJob> jobs, const TPalette& palette) {
    unsigned listing = 0;
    {
        std::lock_guard lock(mutex_);
        listing = ++listing_;
        palette_ = palette;
        jobs_.assign(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
        results_.clear();
    }
    wake_.notify_all();
    return listing;
}

void TThumbnailWorkers::Prioritise(size_t first, size_t last) {
    std::lock_guard lock(mutex_);
    std::stable_partition(jobs_.begin(), jobs_.end(), [first, last](const TThumbnailJob& job) {
        return job.Index >= first && job.Index <= last;
    });
}

std::vector<TThumbnailResult> TThumbnailWorkers::TakeResults() {
    std::lock_guard lock(mutex_);
    std::vector<TThumbnailResult> taken;
    taken.swap(results_);
    return taken;
}

bool TThumbnailWorkers::Busy() const {
    std::lock_guard lock(mutex_);
    return !jobs_.empty() || running_ > 0;
}

bool TThumbnailWorkers::AllTaken() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && running_ == 0 && results_.empty();
}

void TThumbnailWorkers::Work() {
    TThumbnailMaker maker;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        TThumbnailJob job = std::move(jobs_.front());
        jobs_.pop_front();
        const unsigned listing = listing_;
        const TPalette palette = palette_;
        ++running_;
        lock.unlock();

        TThumbnailResult result{listing, job.Index, job.Key, {}};
        if (!files_.Read(job.Key, result.Thumbnail)) {
            result.Thumbnail = maker.Make(job.Key.Path, job.Kind, palette, job.Key.Side);
            files_.Write(job.Key, result.Thumbnail);
        }

        lock.lock();
        --running_;
        // A result of a listing that has been superseded is dropped.
        if (listing != listing_) continue;
        results_.push_back(std::move(result));
        lock.unlock();
        if (ready_) ready_();
        lock.lock();
    }
}

std::string ThumbnailCacheFolder() {
    return UserCacheFolder() + "thumbnails/";
}

TThumbnailCache& SharedThumbnailCache() {
    static TThumbnailCache cache(ThumbnailCacheFolder());
    return cache;
}

std::function<void()> ThumbnailNotice(QObject* window, std::atomic<bool>& posted,
                                      std::function<void()> take) {
    return [window, &posted, take = std::move(take)] {
        if (posted.exchange(true)) return;
        QMetaObject::invokeMethod(
            window,
            [&posted, take] {
                posted = false;
                take();
            },
            Qt::QueuedConnection);
    };
}

QIcon ThumbnailIcon(const TThumbnail& t) {
    QImage image = t.Image.Image().convertToFormat(QImage::Format_ARGB32);
    const QRect filled(t.Filled.Left, t.Filled.Top, t.Filled.Right - t.Filled.Left,
                       t.Filled.Bottom - t.Filled.Top);
    if (filled != image.rect()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        const QRegion outside = QRegion(image.rect()).subtracted(QRegion(filled));
        for (const QRect& r : outside)
            painter.fillRect(r, Qt::transparent);
    }
    return QIcon(QPixmap::fromImage(image));
}
