// Pen, brush and colour state of the three drawing targets: the colour index rule, the tables
// from line types and fill kinds to plain pen and brush styles, the per-target setters and the
// text-kind and run-style state read by the text renderer.
#include "engine/BandedRedraw.h"
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"

#include <algorithm>

namespace {

constexpr int kExplicitColor = 999;

// Plain pen style of a line type mod 9; the patterns the canvas draws itself are elsewhere.
constexpr TPenStyle kLineTypePenStyles[9] = {
    psSolid, psSolid, psDot, psDot, psDash, psDashDot, psDashDot, psDashDotDot, psDashDotDot,
};

// Brush style of a fill kind's lowest three bits.
constexpr TBrushStyle kFillKindBrushStyles[8] = {
    bsSolid, bsSolid, bsBDiagonal, bsFDiagonal, bsCross, bsDiagCross, bsHorizontal, bsVertical,
};

// Pen colours of the one-layer bitmap follow the fill modulus, unlike the other pens.
TScaleCanvas::TColorUse PenUse(TScaleCanvas::TDrawTarget target) {
    return target.Kind == TScaleCanvas::TTargetKind::LayerBitmap ? TScaleCanvas::cuFill
                                                                 : TScaleCanvas::cuScreenPen;
}

} // namespace

TColor TScaleCanvas::IndexColor(int index, TColor rgb, TColorUse use) const {
    if (index < 0) return Color;
    if (index == kExplicitColor) return rgb;
    return Palette[static_cast<size_t>(index % static_cast<int>(use))];
}

TPenStyle TScaleCanvas::PenStyleOfLineType(int lineType) {
    // Negative types never occur in drawings; they draw solid rather than index outside.
    return lineType < 0 ? psSolid : kLineTypePenStyles[lineType % 9];
}

TBrushStyle TScaleCanvas::BrushStyleOfFillKind(int kind) {
    return kind < 0 ? bsClear : kFillKindBrushStyles[kind & 7];
}

TDrawCanvas* TScaleCanvas::TargetCanvas(TDrawTarget target) {
    switch (target.Kind) {
    case TTargetKind::Control:
        return &controlCanvas_;
    case TTargetKind::LayerBitmap:
        return CanvasOfBitmap(LayerBitmap.get());
    case TTargetKind::Bitmap:
        return CanvasOfBitmap(target.Given);
    }
    return nullptr;
}

// The back buffer and the control surface keep their canvases for the canvas's life. The
// one-layer bitmap lives for one render, so its canvas is made afresh (default pen and brush) when
// a new bitmap appears. Other bitmaps share a few slots kept in order of use; a bitmap pushed out
// of them starts again from the default pen and brush.
TDrawCanvas* TScaleCanvas::CanvasOfBitmap(TBitmap* bitmap) {
    if (bitmap == nullptr) return nullptr;
    if (bitmap == &BackBuffer) {
        if (TDrawCanvas* banded = ActiveBandedBackBuffer(*this)) return banded;
        return &backBufferCanvas_;
    }
    if (bitmap == &ControlSurface) return &controlCanvas_;
    if (bitmap == LayerBitmap.get()) {
        if (layerCanvas_.Bitmap != bitmap || !layerCanvas_.Canvas) {
            layerCanvas_.Bitmap = bitmap;
            layerCanvas_.Canvas = std::make_unique<TRasterCanvas>(*bitmap);
        }
        return layerCanvas_.Canvas.get();
    }
    if (givenCanvases_[0].Bitmap == bitmap) return givenCanvases_[0].Canvas.get();
    auto hit = std::find_if(givenCanvases_.begin(), givenCanvases_.end(),
                            [bitmap](const TBitmapCanvas& slot) { return slot.Bitmap == bitmap; });
    if (hit == givenCanvases_.end()) {
        hit = givenCanvases_.end() - 1;
        hit->Bitmap = bitmap;
        hit->Canvas = std::make_unique<TRasterCanvas>(*bitmap);
    }
    std::rotate(givenCanvases_.begin(), hit, hit + 1);
    return givenCanvases_[0].Canvas.get();
}

void TScaleCanvas::SetPenMode(int mode) {
    SetBitmapPenMode(&ControlSurface, mode);
}

void TScaleCanvas::SetBitmapPenMode(TBitmap* bitmap, int mode) {
    if (mode < pmBlack || mode > pmNotXor) return;
    if (TDrawCanvas* canvas = CanvasOfBitmap(bitmap))
        canvas->Pen.Mode = static_cast<TPenMode>(mode);
}

void TScaleCanvas::SetTargetPenStyle(TDrawTarget target, int lineType) {
    LinePattern().LineStyle = lineType;
    if (TDrawCanvas* canvas = TargetCanvas(target))
        canvas->Pen.Style = PenStyleOfLineType(lineType);
}

void TScaleCanvas::SetTargetPenColor(TDrawTarget target, int index, TColor rgb) {
    if (TDrawCanvas* canvas = TargetCanvas(target))
        canvas->Pen.Color = IndexColor(index, rgb, PenUse(target));
}

void TScaleCanvas::SetTargetBrushColor(TDrawTarget target, int index, TColor rgb) {
    if (TDrawCanvas* canvas = TargetCanvas(target))
        canvas->Brush.Color = IndexColor(index, rgb, cuFill);
}

void TScaleCanvas::SetTargetBrushStyle(TDrawTarget target, int kind) {
    if (TDrawCanvas* canvas = TargetCanvas(target))
        canvas->Brush.Style = BrushStyleOfFillKind(kind);
}

void TScaleCanvas::SetPenStyle(int lineType) {
    SetTargetPenStyle(ControlTarget(), lineType);
}
void TScaleCanvas::SetLayerBitmapPenStyle(int lineType) {
    SetTargetPenStyle(LayerBitmapTarget(), lineType);
}
void TScaleCanvas::SetBitmapPenStyle(TBitmap* bitmap, int lineType) {
    SetTargetPenStyle(BitmapTarget(bitmap), lineType);
}

void TScaleCanvas::SetPenColor(int index, TColor rgb) {
    SetTargetPenColor(ControlTarget(), index, rgb);
}
void TScaleCanvas::SetLayerBitmapPenColor(int index, TColor rgb) {
    SetTargetPenColor(LayerBitmapTarget(), index, rgb);
}
void TScaleCanvas::SetBitmapPenColor(TBitmap* bitmap, int index, TColor rgb) {
    SetTargetPenColor(BitmapTarget(bitmap), index, rgb);
}

void TScaleCanvas::SetBrushColor(int index, TColor rgb) {
    SetTargetBrushColor(ControlTarget(), index, rgb);
}
void TScaleCanvas::SetLayerBitmapBrushColor(int index, TColor rgb) {
    SetTargetBrushColor(LayerBitmapTarget(), index, rgb);
}
void TScaleCanvas::SetBitmapBrushColor(TBitmap* bitmap, int index, TColor rgb) {
    SetTargetBrushColor(BitmapTarget(bitmap), index, rgb);
}

void TScaleCanvas::SetBrushStyle(int kind) {
    SetTargetBrushStyle(ControlTarget(), kind);
}
void TScaleCanvas::SetLayerBitmapBrushStyle(int kind) {
    SetTargetBrushStyle(LayerBitmapTarget(), kind);
}
void TScaleCanvas::SetBitmapBrushStyle(TBitmap* bitmap, int kind) {
    SetTargetBrushStyle(BitmapTarget(bitmap), kind);
}

bool TScaleCanvas::GetTextKind(int kind, int& color, float& width, float& height,
                               float& spacing) const {
    if (kind < 0 || kind >= static_cast<int>(TextStyle().TextKindPen.size())) return false;
    const auto k = static_cast<size_t>(kind);
    color = TextStyle().TextKindPen[k];
    width = static_cast<float>(TextStyle().TextKindWidth[k] * 0.1L);
    height = static_cast<float>(TextStyle().TextKindHeight[k] * 0.1L);
    spacing = static_cast<float>(TextStyle().TextKindSpace[k] * 0.1L);
    return true;
}

void TScaleCanvas::SetFontStyle(int bold, int italic, int underline, int strikeout) {
    TextStyle().FontWeight = bold != 0 ? 700 : 0;
    TextStyle().FontItalic = italic != 0 ? 1 : 0;
    TextStyle().FontUnderline = underline != 0 ? 1 : 0;
    TextStyle().FontStrikeOut = strikeout != 0 ? 1 : 0;
}
