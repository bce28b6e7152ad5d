// The banded targets of the canvases, by canvas, and the one standing in while a redraw runs.
#include "engine/BandedRedraw.h"

#include "engine/ScaleCanvas.h"
#include "platform/BandedCanvas.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

struct TBanding {
    int Bands = 0;
    std::unique_ptr<TBandedCanvas> Canvas;
};

std::mutex bandingMutex;
std::unordered_map<const TScaleCanvas*, TBanding>& Bandings() {
    static std::unordered_map<const TScaleCanvas*, TBanding> bandings;
    return bandings;
}

// The redraw running on this thread in bands: its canvas and target.
thread_local const TScaleCanvas* activeOwner = nullptr;
thread_local TBandedCanvas* activeCanvas = nullptr;

} // namespace

void SetRedrawBands(TScaleCanvas& sc, int bands) {
    std::lock_guard lock(bandingMutex);
    Bandings()[&sc].Bands = bands;
}

TBandedBackBuffer::TBandedBackBuffer(TScaleCanvas& sc) : sc_(sc) {
    if (activeOwner != nullptr) return; // a redraw within a redraw draws as it comes
    TDrawCanvas* direct = sc.TargetCanvas(TScaleCanvas::BitmapTarget(&sc.BackBuffer));
    if (!direct) return;
    TBandedCanvas* canvas = nullptr;
    int bands = 0;
    {
        std::lock_guard lock(bandingMutex);
        const auto kept = Bandings().find(&sc);
        const int asked = kept != Bandings().end() ? kept->second.Bands : 0;
        bands = asked > 0 ? asked
                          : TBandedCanvas::BandsFor(sc.BackBuffer.Width(), sc.BackBuffer.Height());
        if (bands <= 1) return;
        TBanding& banding = Bandings()[&sc];
        if (!banding.Canvas)
            banding.Canvas = std::make_unique<TBandedCanvas>(sc.BackBuffer, *direct);
        canvas = banding.Canvas.get();
    }
    // Esc is heard while the passes wait for the bands as between shapes; a band that has not
    // ended then leaves its rows in the background colour.
    canvas->Begin(bands, {[&sc] { return sc.CheckEsc(); }, sc.Palette[0]});
    activeOwner = &sc;
    activeCanvas = canvas;
    active_ = true;
}

TBandedBackBuffer::~TBandedBackBuffer() {
    try {
        Finish();
    } catch (...) {
    }
}

void TBandedBackBuffer::Finish() {
    if (!active_) return;
    active_ = false;
    // The banded canvas stands in until the bands have ended: what the last wait's poll draws
    // on the back buffer goes to them, and no redraw begins on it within that poll.
    struct TEnd {
        ~TEnd() {
            activeOwner = nullptr;
            activeCanvas = nullptr;
        }
    } end;
    activeCanvas->Finish();
}

TDrawCanvas* ActiveBandedBackBuffer(const TScaleCanvas& sc) {
    return activeOwner == &sc ? activeCanvas : nullptr;
}

void WaitForBandsBetweenShapes(const TScaleCanvas& sc) {
    if (activeOwner == &sc) activeCanvas->WaitBetweenShapes();
}

void ForgetBandedRedraw(const TScaleCanvas& sc) {
    std::unique_ptr<TBandedCanvas> ending;
    {
        std::lock_guard lock(bandingMutex);
        const auto kept = Bandings().find(&sc);
        if (kept == Bandings().end()) return;
        ending = std::move(kept->second.Canvas);
        Bandings().erase(kept);
    }
}
