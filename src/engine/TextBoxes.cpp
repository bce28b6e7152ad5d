// TScaleCanvas: the box a text occupies. The width of a marked-up text, the four corners of its
// box for each anchor type, and the device text alignment that matches an anchor type.
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/Tknread.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kNothingToDraw = 1e-6;

// Where the anchor point lies along one side of the box.
enum class TPlace { Start, Middle, End };

struct TAnchorPlace {
    TPlace Horizontal; // Start: left side, End: right side
    TPlace Vertical;   // Start: bottom side, End: top side
};

// Indexed by anchor type 0..8; any other value is placed as 0, at the top-left corner.
constexpr TAnchorPlace kAnchorPlaces[9] = {
    {TPlace::Start, TPlace::End},     {TPlace::Start, TPlace::Middle},
    {TPlace::Start, TPlace::Start},   {TPlace::Middle, TPlace::Start},
    {TPlace::End, TPlace::Start},     {TPlace::End, TPlace::Middle},
    {TPlace::End, TPlace::End},       {TPlace::Middle, TPlace::End},
    {TPlace::Middle, TPlace::Middle},
};

struct TSpan {
    double Low, High;
};

// The side from Low to High of the given size whose anchor place is at base. The two ends are
// computed from base each, so an anchor on a corner keeps its coordinate exactly.
TSpan SpanAt(double base, double size, TPlace place) {
    switch (place) {
    case TPlace::Start:
        return {base, base + size};
    case TPlace::Middle:
        return {base - size / 2, base + size / 2};
    case TPlace::End:
        break;
    }
    return {base - size, base};
}

// Width state of the byte walk. A half-size marker "^u" or "^d" takes no room, so a "^" waits
// for the next byte before it is counted.
struct TWidthWalk {
    double Total = 0;
    bool AfterCaret = false;
    bool SkipTrail = false; // the lead byte before was counted with its trail byte

    void Walk(std::string_view run, double width, double spacing) {
        for (char c : run) {
            if (SkipTrail) {
                SkipTrail = false;
                continue;
            }
            if (IsLeadByte(static_cast<unsigned char>(c))) {
                AfterCaret = false;
                SkipTrail = true;
                Total += width + spacing;
            } else if (c == '^' && !AfterCaret) {
                AfterCaret = true;
            } else if ((c == 'u' || c == 'd') && AfterCaret) {
                AfterCaret = false;
            } else {
                AfterCaret = false;
                Total += width * 0.5 + spacing;
            }
        }
    }
};

} // namespace

float TScaleCanvas::MeasureTextWidth(std::string_view text, float width, float /*height*/,
                                     float spacing, float /*angle*/) const {
    // The text runs are walked in order with one state, as if joined: a "^" that ends one run
    // still pairs with a "u" after a tag. A text without tags, entities or line breaks is one
    // run as it stands (none of these bytes is a trail byte), and is walked without the reader.
    TWidthWalk walk;
    if (text.find_first_of("<&\r\n") == std::string_view::npos) {
        walk.Walk(text, width, spacing);
    } else {
        TTokenReader reader;
        reader.SetSource(text);
        for (reader.NextToken(); reader.Kind != kTokenEnd; reader.NextToken())
            if (reader.Kind == kTokenText) walk.Walk(reader.Token, width, spacing);
    }

    const double result = walk.Total - spacing;
    // A size that is not a number or infinite gives no box that could be drawn or picked.
    if (!(result >= kNothingToDraw) || !std::isfinite(result)) return 0;
    return static_cast<float>(result);
}

float TScaleCanvas::MeasureRunWidth(std::string_view run, float width, float spacing) {
    TWidthWalk walk;
    walk.Walk(run, width, spacing);
    const double result = walk.Total - spacing;
    if (!(result >= kNothingToDraw) || !std::isfinite(result)) return 0;
    return static_cast<float>(result);
}

TTextCorners TScaleCanvas::ComputeTextBox(int anchor, float x, float y, float width, float height,
                                          float angle) const {
    double theta = angle * std::numbers::pi / 180.0;
    // With y pointing down on the world axes, a counter-clockwise turn on screen is clockwise.
    if (!View().DirY) theta = -theta;
    const TAnchorPlace place =
        anchor >= 0 && anchor <= 8 ? kAnchorPlaces[anchor] : kAnchorPlaces[0];
    const double bx = x, by = y;
    const TSpan h = SpanAt(bx, width, place.Horizontal);
    const TSpan v = SpanAt(by, height, place.Vertical);

    const TCosSin turn = CosSinOf(theta);
    const double c = turn.Cos, s = turn.Sin;
    auto turned = [&](double u, double w) {
        return TFloatPoint{static_cast<float>(bx + (u - bx) * c - (w - by) * s),
                           static_cast<float>(by + (u - bx) * s + (w - by) * c)};
    };
    return {turned(h.Low, v.Low), turned(h.Low, v.High), turned(h.High, v.High),
            turned(h.High, v.Low)};
}

void TScaleCanvas::DrawTextFrame(std::string_view text, float x, float y, float width, float height,
                                 float spacing, float angle) {
    const float w = MeasureTextWidth(text, width, height, spacing, angle);
    if (w >= 1e-6f) DrawAnchoredBox(2, x, y, w, height, angle);
}

int TScaleCanvas::TextAlignOfAnchor(int anchor) {
    constexpr int kAligns[9] = {
        TA_LEFT + TA_TOP,      TA_LEFT + TA_TOP,     TA_LEFT + TA_BOTTOM,
        TA_CENTER + TA_BOTTOM, TA_RIGHT + TA_BOTTOM, TA_RIGHT + TA_TOP,
        TA_RIGHT + TA_TOP,     TA_CENTER + TA_TOP,   TA_CENTER + TA_TOP,
    };
    const int a = anchor % 9;
    return a < 0 ? -1 : kAligns[a];
}

void TScaleCanvas::SetTargetTextAnchor(TDrawTarget target, int anchor) {
    const int align = TextAlignOfAnchor(anchor);
    TDrawCanvas* canvas = TargetCanvas(target);
    if (canvas != nullptr && align >= 0) canvas->TextAlign = align;
    TextStyle().TextAnchor = anchor % 9;
}

void TScaleCanvas::SetTextAnchor(int anchor) {
    SetTargetTextAnchor(ControlTarget(), anchor);
}

void TScaleCanvas::SetLayerBitmapTextAnchor(int anchor) {
    SetTargetTextAnchor(LayerBitmapTarget(), anchor);
}

void TScaleCanvas::SetBitmapTextAnchor(TBitmap* bitmap, int anchor) {
    SetTargetTextAnchor(BitmapTarget(bitmap), anchor);
}

int TScaleCanvas::TextAlignOf(TBitmap& target) {
    const TDrawCanvas* canvas = CanvasOfBitmap(&target);
    return canvas != nullptr ? canvas->TextAlign : TA_LEFT + TA_TOP;
}
