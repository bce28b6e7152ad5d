// The banded drawing target: commands kept in blocks, and a pool of one thread per band, each
// drawing the blocks in turn into its band through a raster canvas of its own. A band's canvas
// (with its fonts and glyph masks) stays with its thread for the canvas's life, so that a
// redraw finds the glyphs of the last one made.
#include "platform/BandedCanvas.h"

#include "platform/RasterCanvas.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// A bitmap of fewer pixels, or bands of fewer rows, are not worth a thread.
constexpr long long kLeastBandedPixels = 256 * 256;
constexpr int kLeastBandRows = 64;
constexpr int kMostBands = 4;

// A block is handed to the bands when any of its stores reaches its limit: small enough that
// the bands start early and a kept drawing stays a few megabytes, large enough that the
// hand-over costs nothing beside the drawing.
constexpr size_t kBlockCommands = 16384, kBlockPoints = 65536, kBlockText = 262144,
                 kBlockBitmaps = 64, kBlockPaints = 256;

enum TOp : std::uint8_t {
    opLineTo,
    opLineSegments,
    opPolyline,
    opPolygon,
    opRectangle,
    opEllipse,
    opFillRect,
    opFrameRect,
    opTextOut,
    opSetPixel,
    opDraw,
    opStretchDraw,
    opCopyRect,
    opBeginTextRun,
    opEndTextRun,
    opPaint,
};

bool SamePen(const TPen& a, const TPen& b) {
    return a.Mode == b.Mode && a.Style == b.Style && a.Color == b.Color && a.Width == b.Width;
}

bool SameFont(const TFont& a, const TFont& b) {
    return a.Height == b.Height && a.Width == b.Width && a.Weight == b.Weight &&
           a.Escapement == b.Escapement && a.Color == b.Color && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.StrikeOut == b.StrikeOut && a.Name == b.Name;
}

// A bitmap over the pixels of owner, not a copy of them: what a band draws into it lands in
// the owner. The owner is detached from any copy first and keeps its size while the view is used.
TBitmap ViewOf(TBitmap& owner) {
    QImage& image = owner.Image();
    TBitmap view;
    view.Image() =
        QImage(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    return view;
}

// The clip rectangle within the band: the part of both, with the clip's edges in either order.
TRect ClipInBand(const std::optional<TRect>& clip, const TRect& band) {
    if (!clip) return band;
    TRect r{std::max(band.Left, std::min(clip->Left, clip->Right)),
            std::max(band.Top, std::min(clip->Top, clip->Bottom)),
            std::min(band.Right, std::max(clip->Left, clip->Right)),
            std::min(band.Bottom, std::max(clip->Top, clip->Bottom))};
    if (r.Left >= r.Right || r.Top >= r.Bottom) r = {0, 0, 0, 0};
    return r;
}

} // namespace

struct TBandedCanvas::TState {
    TPen Pen;
    TBrush Brush;
    TFont Font;
    int TextAlign = 0;
    std::optional<TRect> Clip;
};

struct TBandedCanvas::TCommand {
    std::uint8_t Op;
    std::uint32_t State; // in the block's states
    int A = 0, B = 0, C = 0, D = 0;
    std::uint32_t Data = 0, Count = 0; // where the command's points, bytes ... lie, or a colour
};

struct TBandedCanvas::TBlock {
    std::vector<TState> States;
    std::vector<TCommand> Commands;
    std::vector<TPoint> Points;
    std::string Texts;
    std::vector<TBitmap> Bitmaps;
    std::vector<TRect> Rects;
    std::vector<std::function<void(TDrawCanvas&)>> Paints;

    bool Full() const {
        return Commands.size() >= kBlockCommands || Points.size() >= kBlockPoints ||
               Texts.size() >= kBlockText || Bitmaps.size() >= kBlockBitmaps ||
               Paints.size() >= kBlockPaints;
    }
    bool Empty() const { return Commands.empty(); }
    void Clear() {
        States.clear();
        Commands.clear();
        Points.clear();
        Texts.clear();
        Bitmaps.clear();
        Rects.clear();
        Paints.clear();
    }

    // The block's drawing on a band's canvas, each command in the state it was kept with and
    // clipped to the band as well.
    void DrawOn(TRasterCanvas& canvas, const TRect& band) const {
        std::uint32_t state = UINT32_MAX;
        for (const TCommand& c : Commands) {
            if (c.State != state) {
                state = c.State;
                const TState& s = States[state];
                canvas.Pen = s.Pen;
                canvas.Brush = s.Brush;
                canvas.Font = s.Font;
                canvas.TextAlign = s.TextAlign;
                canvas.SetClipRect(ClipInBand(s.Clip, band));
            }
            const std::span<const TPoint> points(Points.data() + c.Data, c.Count);
            switch (c.Op) {
            case opLineTo:
                canvas.MoveTo(c.A, c.B);
                canvas.LineTo(c.C, c.D);
                break;
            case opLineSegments:
                canvas.LineSegments(points);
                break;
            case opPolyline:
                canvas.Polyline(points);
                break;
            case opPolygon:
                canvas.Polygon(points);
                break;
            case opRectangle:
                canvas.Rectangle(c.A, c.B, c.C, c.D);
                break;
            case opEllipse:
                canvas.Ellipse(c.A, c.B, c.C, c.D);
                break;
            case opFillRect:
                canvas.FillRect({c.A, c.B, c.C, c.D});
                break;
            case opFrameRect:
                canvas.FrameRect({c.A, c.B, c.C, c.D});
                break;
            case opTextOut:
                canvas.TextOut(c.A, c.B, Texts.substr(c.Data, c.Count));
                break;
            case opSetPixel:
                if (c.B >= band.Top && c.B < band.Bottom) canvas.SetPixel(c.A, c.B, c.Data);
                break;
            case opDraw:
                canvas.Draw(c.A, c.B, Bitmaps[c.Data]);
                break;
            case opStretchDraw:
                canvas.StretchDraw({c.A, c.B, c.C, c.D}, Bitmaps[c.Data]);
                break;
            case opCopyRect:
                canvas.CopyRect({c.A, c.B, c.C, c.D}, Bitmaps[c.Data], Rects[c.Count]);
                break;
            case opBeginTextRun:
                canvas.BeginTextRun();
                break;
            case opEndTextRun:
                canvas.EndTextRun();
                break;
            case opPaint:
                Paints[c.Data](canvas);
                break;
            }
        }
    }
};

// One thread per band. A block handed over is drawn by every thread into its band; the next
// block waits until all have ended the last.
class TBandedCanvas::TWorkers {
  public:
    TWorkers(TBitmap& bitmap, int count) : bitmap_(bitmap), bands_(size_t(count)) {
        for (size_t k = 0; k < bands_.size(); ++k)
            bands_[k].Thread = std::thread([this, k] { Serve(k); });
    }
    ~TWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        start_.notify_all();
        for (TBand& band : bands_)
            band.Thread.join();
    }
    int Count() const { return int(bands_.size()); }

    // Fits the bands to the bitmap as it is now.
    void Prepare() {
        const int width = bitmap_.Width(), height = bitmap_.Height();
        const int count = Count();
        for (int k = 0; k < count; ++k) {
            TBand& band = bands_[size_t(k)];
            band.View = ViewOf(bitmap_);
            band.Rect = {0, int(std::int64_t(height) * k / count), width,
                         int(std::int64_t(height) * (k + 1) / count)};
        }
    }

    // Hands the block to the bands; it must stay as it is until Wait returns.
    void Start(const TBlock& block) {
        {
            std::lock_guard lock(mutex_);
            block_ = &block;
            pending_ = Count();
            ++generation_;
        }
        start_.notify_all();
    }
    // Waits for the block handed over last; throws what a band's drawing threw.
    void Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        block_ = nullptr;
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
    }
    bool Busy() const { return block_ != nullptr; }

  private:
    struct TBand {
        std::thread Thread;
        TBitmap View;
        TRect Rect;
    };

    void Serve(size_t k) {
        // The canvas lives and dies on its thread, with the font engine's caches of the thread.
        std::optional<TRasterCanvas> canvas;
        std::uint64_t seen = 0;
        for (;;) {
            const TBlock* block;
            {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) break;
                seen = generation_;
                block = block_;
            }
            std::exception_ptr error;
            try {
                if (!canvas) canvas.emplace(bands_[k].View);
                block->DrawOn(*canvas, bands_[k].Rect);
            } catch (...) {
                error = std::current_exception();
            }
            std::lock_guard lock(mutex_);
            if (error && !error_) error_ = error;
            if (--pending_ == 0) done_.notify_all();
        }
    }

    TBitmap& bitmap_;
    std::vector<TBand> bands_;
    std::mutex mutex_;
    std::condition_variable start_, done_;
    bool stop_ = false;
    std::uint64_t generation_ = 0;
    int pending_ = 0;
    const TBlock* block_ = nullptr;
    std::exception_ptr error_;
};

TBandedCanvas::TBandedCanvas(TBitmap& bitmap, TDrawCanvas& direct)
    : bitmap_(bitmap), direct_(direct) {}

TBandedCanvas::~TBandedCanvas() {
    if (workers_ && workers_->Busy()) {
        try {
            workers_->Wait();
        } catch (...) {
        }
    }
}

int TBandedCanvas::BandsFor(int width, int height) {
    if (std::int64_t(width) * height < kLeastBandedPixels) return 1;
    const int cores = int(std::min(std::thread::hardware_concurrency(), unsigned(kMostBands)));
    return std::max(1, std::min(cores, height / kLeastBandRows));
}

void TBandedCanvas::Begin(int bands) {
    bands = std::clamp(bands, 1, std::max(1, bitmap_.Height()));
    if (!workers_ || workers_->Count() != bands) {
        workers_.reset();
        workers_ = std::make_unique<TWorkers>(bitmap_, bands);
    }
    workers_->Prepare();
    if (!keeping_) keeping_ = std::make_unique<TBlock>();
    keeping_->Clear();
    Pen = direct_.Pen;
    Brush = direct_.Brush;
    Font = direct_.Font;
    TextAlign = direct_.TextAlign;
    penPos_ = direct_.PenPos();
    clipRect_ = direct_.ClipRect();
    bands_ = bands;
}

void TBandedCanvas::Finish() {
    if (!Active()) return;
    bands_ = 0;
    direct_.Pen = Pen;
    direct_.Brush = Brush;
    direct_.Font = Font;
    direct_.TextAlign = TextAlign;
    direct_.MoveTo(penPos_.X, penPos_.Y);
    if (clipRect_)
        direct_.SetClipRect(*clipRect_);
    else
        direct_.ClearClipRect();
    if (!keeping_->Empty()) Hand();
    if (workers_->Busy()) workers_->Wait();
}

void TBandedCanvas::Hand() {
    if (workers_->Busy()) workers_->Wait();
    // The block drawn last is cleared to be kept into; the one kept goes to the bands.
    if (!drawing_) drawing_ = std::make_unique<TBlock>();
    std::swap(drawing_, keeping_);
    keeping_->Clear();
    workers_->Start(*drawing_);
}

void TBandedCanvas::Sync() const {
    auto* self = const_cast<TBandedCanvas*>(this);
    if (!Active()) return;
    if (!keeping_->Empty()) self->Hand();
    if (workers_->Busy()) workers_->Wait();
}

TBandedCanvas::TCommand& TBandedCanvas::Add(int op) {
    if (keeping_->Full()) Hand();
    TBlock& block = *keeping_;
    bool same = !block.States.empty();
    if (same) {
        const TState& s = block.States.back();
        same = SamePen(s.Pen, Pen) && s.Brush.Style == Brush.Style &&
               s.Brush.Color == Brush.Color && s.TextAlign == TextAlign && s.Clip == clipRect_ &&
               SameFont(s.Font, Font);
    }
    if (!same) block.States.push_back({Pen, Brush, Font, TextAlign, clipRect_});
    TCommand& c = block.Commands.emplace_back();
    c.Op = std::uint8_t(op);
    c.State = std::uint32_t(block.States.size() - 1);
    return c;
}

namespace {

void KeepPoints(std::vector<TPoint>& store, std::span<const TPoint> points, std::uint32_t& data,
                std::uint32_t& count) {
    data = std::uint32_t(store.size());
    count = std::uint32_t(points.size());
    store.insert(store.end(), points.begin(), points.end());
}

} // namespace

void TBandedCanvas::LineTo(int x, int y) {
    TCommand& c = Add(opLineTo);
    c.A = penPos_.X, c.B = penPos_.Y, c.C = x, c.D = y;
    penPos_ = {x, y};
}

void TBandedCanvas::LineSegments(std::span<const TPoint> ends) {
    if (ends.size() < 2) return;
    TCommand& c = Add(opLineSegments);
    KeepPoints(keeping_->Points, ends, c.Data, c.Count);
    penPos_ = ends[(ends.size() & ~size_t(1)) - 1];
}

void TBandedCanvas::Polyline(std::span<const TPoint> points) {
    TCommand& c = Add(opPolyline);
    KeepPoints(keeping_->Points, points, c.Data, c.Count);
}

void TBandedCanvas::Polygon(std::span<const TPoint> points) {
    TCommand& c = Add(opPolygon);
    KeepPoints(keeping_->Points, points, c.Data, c.Count);
}

void TBandedCanvas::Rectangle(int left, int top, int right, int bottom) {
    TCommand& c = Add(opRectangle);
    c.A = left, c.B = top, c.C = right, c.D = bottom;
}

void TBandedCanvas::Ellipse(int left, int top, int right, int bottom) {
    TCommand& c = Add(opEllipse);
    c.A = left, c.B = top, c.C = right, c.D = bottom;
}

void TBandedCanvas::FillRect(const TRect& rect) {
    TCommand& c = Add(opFillRect);
    c.A = rect.Left, c.B = rect.Top, c.C = rect.Right, c.D = rect.Bottom;
}

void TBandedCanvas::FrameRect(const TRect& rect) {
    TCommand& c = Add(opFrameRect);
    c.A = rect.Left, c.B = rect.Top, c.C = rect.Right, c.D = rect.Bottom;
}

void TBandedCanvas::TextOut(int x, int y, const std::string& text) {
    TCommand& c = Add(opTextOut);
    c.A = x, c.B = y;
    c.Data = std::uint32_t(keeping_->Texts.size());
    c.Count = std::uint32_t(text.size());
    keeping_->Texts += text;
}

bool TBandedCanvas::TextPath(int x, int y, const std::string& text,
                             std::vector<TPathPoint>& points) {
    direct_.Pen = Pen;
    direct_.Brush = Brush;
    direct_.Font = Font;
    direct_.TextAlign = TextAlign;
    return direct_.TextPath(x, y, text, points);
}

void TBandedCanvas::BeginTextRun() {
    Add(opBeginTextRun);
}

void TBandedCanvas::EndTextRun() {
    Add(opEndTextRun);
}

TColor TBandedCanvas::Pixel(int x, int y) const {
    Sync();
    if (clipRect_) {
        const TRect r = ClipInBand(clipRect_, {x, y, x + 1, y + 1});
        if (r.Right <= r.Left) return 0;
    }
    return bitmap_.Pixel(x, y);
}

void TBandedCanvas::SetPixel(int x, int y, TColor color) {
    TCommand& c = Add(opSetPixel);
    c.A = x, c.B = y, c.Data = color;
}

void TBandedCanvas::Draw(int x, int y, const TBitmap& source) {
    TCommand& c = Add(opDraw);
    c.A = x, c.B = y;
    c.Data = std::uint32_t(keeping_->Bitmaps.size());
    keeping_->Bitmaps.push_back(source);
}

void TBandedCanvas::StretchDraw(const TRect& rect, const TBitmap& source) {
    TCommand& c = Add(opStretchDraw);
    c.A = rect.Left, c.B = rect.Top, c.C = rect.Right, c.D = rect.Bottom;
    c.Data = std::uint32_t(keeping_->Bitmaps.size());
    keeping_->Bitmaps.push_back(source);
}

void TBandedCanvas::CopyRect(const TRect& dest, const TBitmap& source, const TRect& sourceRect) {
    TCommand& c = Add(opCopyRect);
    c.A = dest.Left, c.B = dest.Top, c.C = dest.Right, c.D = dest.Bottom;
    c.Data = std::uint32_t(keeping_->Bitmaps.size());
    c.Count = std::uint32_t(keeping_->Rects.size());
    keeping_->Bitmaps.push_back(source);
    keeping_->Rects.push_back(sourceRect);
}

void TBandedCanvas::PaintLater(std::function<void(TDrawCanvas&)> paint) {
    TCommand& c = Add(opPaint);
    c.Data = std::uint32_t(keeping_->Paints.size());
    keeping_->Paints.push_back(std::move(paint));
}
