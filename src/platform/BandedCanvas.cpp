// The banded drawing target: commands kept in blocks, and a pool of one thread per band, each
// drawing the blocks in turn into its band through a raster canvas of its own. A band's canvas
// (with its fonts and glyph masks) stays with its thread for the canvas's life, so that a
// redraw finds the glyphs of the last one made.
#include "platform/BandedCanvas.h"

#include "platform/RasterCanvas.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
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

// A wait for the bands asks whether to stop as often as the Esc poll pumps the events, so that
// Esc stops a redraw as soon whether the bands are quick or starved of the processor.
constexpr std::chrono::milliseconds kStopPollPace{20};

// A full block waits for its slot within the drawing calls, without a poll, only at this many
// times its size: until then it grows, and the caller's next pause waits, polling.
constexpr size_t kOverfullBlocks = 4;

std::mutex bandHookMutex;
std::function<void()>& BandHook() {
    static std::function<void()> hook;
    return hook;
}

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

// How far beyond its points a shape's pixels reach: a wide pen's half width and the rounding
// of its outline, with room to spare.
std::int64_t PenReach(const TPen& pen) {
    return std::int64_t(std::max(pen.Width, 1)) + 2;
}

// How far from its point a text output's pixels reach: its cell, however turned or stretched,
// lies within its height and advance of the point; an advance is taken as at most twice the
// height (or the stretched width) a byte, with the font's overhangs well inside the margin.
std::int64_t TextReach(const TFont& font, size_t bytes) {
    const std::int64_t height = std::abs(std::int64_t(font.Height));
    const std::int64_t width = std::abs(std::int64_t(font.Width));
    return 4 * (height + 2 * width + 2) * std::int64_t(std::max<size_t>(bytes, 1)) + 16;
}

std::function<void()> CurrentBandHook() {
    std::lock_guard lock(bandHookMutex);
    return BandHook();
}

} // namespace

void SetBandHook(std::function<void()> hook) {
    std::lock_guard lock(bandHookMutex);
    BandHook() = std::move(hook);
}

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
    // Rows the command can reach, at least: a band it does not reach skips it.
    std::int64_t Top = INT64_MIN, Bottom = INT64_MAX;
};

struct TBandedCanvas::TBlock {
    std::vector<TState> States;
    std::vector<TCommand> Commands;
    std::vector<TPoint> Points;
    std::string Texts;
    std::vector<TBitmap> Bitmaps;
    std::vector<TRect> Rects;
    std::vector<std::function<void(TDrawCanvas&)>> Paints;

    // Full at size 1; beyond its size at a larger one.
    bool Full(size_t size = 1) const {
        return Commands.size() >= size * kBlockCommands || Points.size() >= size * kBlockPoints ||
               Texts.size() >= size * kBlockText || Bitmaps.size() >= size * kBlockBitmaps ||
               Paints.size() >= size * kBlockPaints;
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
            if (c.Bottom < band.Top || c.Top >= band.Bottom) continue;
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

// One thread per band, each going through the handed blocks in order at its own pace: a band
// with more to draw lags behind the others by up to kDepth blocks before the keeping waits. A
// block's slot is kept into again once every band has drawn it.
class TBandedCanvas::TWorkers {
  public:
    static constexpr size_t kDepth = 16;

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

    // Fits the bands to the bitmap as it is now; no block may be on its way.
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

    // The block to keep into next, empty, once every band has drawn what its slot held; null
    // when stop stopped the wait.
    TBlock* Free(const std::function<bool()>& stop) {
        const size_t slot = size_t(handed_ % kDepth);
        {
            std::unique_lock lock(mutex_);
            if (!WaitDone(lock, stop, [&] { return remaining_[slot] == 0; })) return nullptr;
        }
        if (!slots_[slot]) slots_[slot] = std::make_unique<TBlock>();
        slots_[slot]->Clear();
        return slots_[slot].get();
    }
    // Whether Free would give the next block at once once this one is handed.
    bool NextSlotFree() {
        std::lock_guard lock(mutex_);
        return remaining_[size_t((handed_ + 1) % kDepth)] == 0;
    }
    // Hands the block Free gave to the bands.
    void Hand() {
        {
            std::lock_guard lock(mutex_);
            remaining_[size_t(handed_ % kDepth)] = Count();
            ++handed_;
        }
        start_.notify_all();
    }
    // Waits for every band to draw every block handed; throws what a band's drawing threw.
    // False when stop stopped the wait.
    bool Wait(const std::function<bool()>& stop) {
        std::unique_lock lock(mutex_);
        if (!WaitDone(lock, stop, [&] { return AllDrawn(); })) return false;
        if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
        return true;
    }
    // Waits, without a stop, for every band to draw every block handed; what a band threw stays
    // for the wait that asks.
    void AwaitDrawn() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return AllDrawn(); });
    }
    // Whether every band has left every block handed, without waiting.
    bool Ended() {
        std::lock_guard lock(mutex_);
        return AllDrawn();
    }

    // Tells the bands to draw no more blocks. A band within a block goes on into the bitmap's
    // pixels, which are kept here for it: the bitmap takes new ones, with the rows of the other
    // bands, which no band writes any more, and the rows of a band still drawing in blank.
    void Drop(TBitmap& bitmap, TColor blank) {
        std::vector<bool> drawing(bands_.size());
        {
            std::lock_guard lock(mutex_);
            dropping_ = true;
            for (size_t k = 0; k < bands_.size(); ++k)
                drawing[k] = bands_[k].Drawing;
        }
        if (std::find(drawing.begin(), drawing.end(), true) == drawing.end()) return;
        kept_ = bitmap.Image();
        QImage fresh(kept_.size(), kept_.format());
        const std::uint32_t blankWord = ColorToPixel(blank);
        for (size_t k = 0; k < bands_.size(); ++k) {
            for (int y = bands_[k].Rect.Top; y < bands_[k].Rect.Bottom; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(fresh.scanLine(y));
                const auto* from = reinterpret_cast<const std::uint32_t*>(kept_.constScanLine(y));
                if (drawing[k])
                    std::fill_n(row, fresh.width(), blankWord);
                else
                    std::copy_n(from, fresh.width(), row);
            }
        }
        bitmap.Image() = std::move(fresh);
    }

  private:
    struct TBand {
        std::thread Thread;
        TBitmap View;
        TRect Rect;
        bool Drawing = false; // within a block
    };

    bool AllDrawn() const {
        return std::all_of(remaining_.begin(), remaining_.end(), [](int n) { return n == 0; });
    }

    // Waits on done_ until done holds. With a stop, the wait wakes at the poll's pace to ask
    // it, the lock let go meanwhile (the poll pumps the events), and ends, false, when it
    // answers true.
    template <class Done>
    bool WaitDone(std::unique_lock<std::mutex>& lock, const std::function<bool()>& stop,
                  Done done) {
        if (!stop) {
            done_.wait(lock, done);
            return true;
        }
        while (!done_.wait_for(lock, kStopPollPace, done)) {
            lock.unlock();
            const bool stopped = stop();
            lock.lock();
            if (stopped) return false;
        }
        return true;
    }

    void Serve(size_t k) {
        // The canvas lives and dies on its thread, with the font engine's caches of the thread.
        std::optional<TRasterCanvas> canvas;
        std::uint64_t next = 0;
        for (;;) {
            const TBlock* block;
            {
                std::unique_lock lock(mutex_);
                start_.wait(lock, [&] { return stop_ || handed_ > next; });
                if (stop_) break;
                block = dropping_ ? nullptr : slots_[size_t(next % kDepth)].get();
                bands_[k].Drawing = block != nullptr;
            }
            std::exception_ptr error;
            if (block) {
                try {
                    if (const std::function<void()> hook = CurrentBandHook()) hook();
                    if (!canvas) canvas.emplace(bands_[k].View);
                    block->DrawOn(*canvas, bands_[k].Rect);
                } catch (...) {
                    error = std::current_exception();
                }
            }
            std::lock_guard lock(mutex_);
            bands_[k].Drawing = false;
            if (error && !error_) error_ = error;
            if (--remaining_[size_t(next % kDepth)] == 0) done_.notify_all();
            ++next;
        }
    }

    TBitmap& bitmap_;
    std::vector<TBand> bands_;
    std::array<std::unique_ptr<TBlock>, kDepth> slots_;
    std::array<int, kDepth> remaining_{}; // bands yet to draw the slot's block
    std::uint64_t handed_ = 0;            // blocks handed so far
    std::mutex mutex_;
    std::condition_variable start_, done_;
    bool stop_ = false;
    bool dropping_ = false; // the drawing stopped: blocks are counted off, not drawn
    std::exception_ptr error_;
    QImage kept_; // the pixels the bands draw into, once the bitmap has given them up
};

TBandedCanvas::TBandedCanvas(TBitmap& bitmap, TDrawCanvas& direct)
    : bitmap_(bitmap), direct_(direct) {}

TBandedCanvas::~TBandedCanvas() {
    if (workers_) {
        try {
            workers_->Wait({});
        } catch (...) {
        }
    }
}

int TBandedCanvas::BandsFor(int width, int height) {
    if (std::int64_t(width) * height < kLeastBandedPixels) return 1;
    const int cores = int(std::min(std::thread::hardware_concurrency(), unsigned(kMostBands)));
    return std::max(1, std::min(cores, height / kLeastBandRows));
}

void TBandedCanvas::Begin(int bands, TStop stop) {
    bands = std::clamp(bands, 1, std::max(1, bitmap_.Height()));
    std::erase_if(stoppedWorkers_, [](const auto& workers) { return workers->Ended(); });
    if (!workers_ || workers_->Count() != bands) {
        workers_.reset();
        workers_ = std::make_unique<TWorkers>(bitmap_, bands);
    }
    workers_->Prepare();
    keeping_ = workers_->Free({});
    stop_ = std::move(stop);
    stopped_ = false;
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
    struct TEnd {
        TBandedCanvas& Canvas;
        ~TEnd() { Canvas.GiveStateBack(); }
    } end{*this};
    if (!stopped_) DrawAllKept();
}

void TBandedCanvas::GiveStateBack() {
    bands_ = 0;
    keeping_ = nullptr;
    direct_.Pen = Pen;
    direct_.Brush = Brush;
    direct_.Font = Font;
    direct_.TextAlign = TextAlign;
    direct_.MoveTo(penPos_.X, penPos_.Y);
    if (clipRect_)
        direct_.SetClipRect(*clipRect_);
    else
        direct_.ClearClipRect();
}

template <class Wait> bool TBandedCanvas::Polled(Wait wait) {
    if (!between_) between_ = std::make_unique<TBlock>();
    struct TEnd {
        TBandedCanvas& Canvas;
        TBlock* Kept;
        ~TEnd() {
            Canvas.waiting_ = false;
            Canvas.keeping_ = Kept;
        }
    } end{*this, keeping_};
    keeping_ = between_.get();
    waiting_ = true;
    return wait();
}

void TBandedCanvas::KeepInto(TBlock* block) {
    keeping_ = block;
    if (!between_ || between_->Empty()) return;
    std::swap(*keeping_, *between_);
    between_->Clear();
}

void TBandedCanvas::Hand() {
    if (stopped_) return keeping_->Clear();
    // Within a wait's poll no wait starts: the block grows until the wait has ended.
    if (waiting_) return;
    if (!workers_->NextSlotFree() && !keeping_->Full(kOverfullBlocks)) return;
    workers_->Hand();
    KeepInto(workers_->Free({}));
}

void TBandedCanvas::WaitBetweenShapes() {
    if (!Active() || stopped_ || waiting_ || !keeping_->Full()) return;
    workers_->Hand();
    keeping_ = nullptr;
    TBlock* free = nullptr;
    if (!Polled([&] { return (free = workers_->Free(stop_.Asked)) != nullptr; })) return Stop();
    KeepInto(free);
}

void TBandedCanvas::DrawAllKept() {
    for (;;) {
        if (!keeping_->Empty()) {
            workers_->Hand();
            keeping_ = nullptr;
        }
        bool drawn = false;
        try {
            drawn = Polled([this] { return workers_->Wait(stop_.Asked); });
        } catch (...) {
            KeepInto(keeping_ ? keeping_ : workers_->Free({}));
            throw;
        }
        if (!drawn) return Stop();
        // Every block is drawn, so every slot is free.
        KeepInto(keeping_ ? keeping_ : workers_->Free({}));
        if (keeping_->Empty()) return;
    }
}

void TBandedCanvas::Sync() const {
    auto* self = const_cast<TBandedCanvas*>(this);
    if (!Active() || stopped_) return;
    if (!waiting_ && !keeping_->Empty()) {
        workers_->Hand();
        self->KeepInto(workers_->Free({}));
    }
    workers_->AwaitDrawn();
}

void TBandedCanvas::Stop() {
    workers_->Drop(bitmap_, stop_.Blank);
    stoppedWorkers_.push_back(std::move(workers_));
    if (!discard_) discard_ = std::make_unique<TBlock>();
    discard_->Clear();
    if (between_) between_->Clear();
    keeping_ = discard_.get();
    stopped_ = true;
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

// The rows top..bottom widened by margin, as the rows the command reaches.
template <class Command>
void Reach(Command& c, std::int64_t top, std::int64_t bottom, std::int64_t margin) {
    c.Top = top - margin;
    c.Bottom = bottom + margin;
}

template <class Command>
void ReachPoints(Command& c, std::span<const TPoint> points, std::int64_t margin) {
    if (points.empty()) return;
    int top = INT_MAX, bottom = INT_MIN;
    for (const TPoint& p : points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    Reach(c, top, bottom, margin);
}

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
    Reach(c, std::min(c.B, y), std::max(c.B, y), PenReach(Pen));
    penPos_ = {x, y};
}

void TBandedCanvas::LineSegments(std::span<const TPoint> ends) {
    if (ends.size() < 2) return;
    TCommand& c = Add(opLineSegments);
    KeepPoints(keeping_->Points, ends, c.Data, c.Count);
    ReachPoints(c, ends, PenReach(Pen));
    penPos_ = ends[(ends.size() & ~size_t(1)) - 1];
}

void TBandedCanvas::Polyline(std::span<const TPoint> points) {
    TCommand& c = Add(opPolyline);
    KeepPoints(keeping_->Points, points, c.Data, c.Count);
    ReachPoints(c, points, PenReach(Pen));
}

void TBandedCanvas::Polygon(std::span<const TPoint> points) {
    TCommand& c = Add(opPolygon);
    KeepPoints(keeping_->Points, points, c.Data, c.Count);
    ReachPoints(c, points, PenReach(Pen));
}

void TBandedCanvas::Rectangle(int left, int top, int right, int bottom) {
    TCommand& c = Add(opRectangle);
    c.A = left, c.B = top, c.C = right, c.D = bottom;
    Reach(c, std::min(top, bottom), std::max(top, bottom), PenReach(Pen));
}

void TBandedCanvas::Ellipse(int left, int top, int right, int bottom) {
    TCommand& c = Add(opEllipse);
    c.A = left, c.B = top, c.C = right, c.D = bottom;
    Reach(c, std::min(top, bottom), std::max(top, bottom), PenReach(Pen));
}

void TBandedCanvas::FillRect(const TRect& rect) {
    TCommand& c = Add(opFillRect);
    c.A = rect.Left, c.B = rect.Top, c.C = rect.Right, c.D = rect.Bottom;
    Reach(c, std::min(rect.Top, rect.Bottom), std::max(rect.Top, rect.Bottom), 2);
}

void TBandedCanvas::FrameRect(const TRect& rect) {
    TCommand& c = Add(opFrameRect);
    c.A = rect.Left, c.B = rect.Top, c.C = rect.Right, c.D = rect.Bottom;
    Reach(c, std::min(rect.Top, rect.Bottom), std::max(rect.Top, rect.Bottom), 2);
}

void TBandedCanvas::TextOut(int x, int y, const std::string& text) {
    TCommand& c = Add(opTextOut);
    c.A = x, c.B = y;
    Reach(c, y, y, TextReach(Font, text.size()));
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
    Reach(c, y, y, 0);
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
