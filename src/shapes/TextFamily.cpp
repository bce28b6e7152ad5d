// TScaleCanvas: the text family. Storing texts with a measured box and a rounded angle, the
// redraw passes, reads and deletions, picks by box containment, range selections by the four
// corners, highlights, work-buffer copies, pastes that re-measure the box, previews, naming and
// the sums of numbers written in texts and of the lengths of named lines.
#include "engine/Expression.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/Cp932.h"
#include "shapes/ShapeFamily.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>

using namespace ShapeFamily;

namespace {

// Drawing flags a stored text hands the renderer.
constexpr int kFormulaDrawFlag = 0x01;
constexpr int kNamedDrawFlag = 0x02;
// Bytes of a text read as a number.
constexpr size_t kSumBytes = 4094;
// Below this a group's scale counts as 1.
constexpr double kMinGroupScale = 1e-6;

struct TTextTraits : TKindTraitsBase {
    // Only searchable texts are cleared by the clearing variants.
    static constexpr bool kClearsAll = false;
    static int Coverage(const TAText& text, const TABox& box) {
        return TextInsideBox(text, box) ? kAllInside : 0;
    }
};

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

bool IsTextKind(const TScaleCanvas& sc, int kind) {
    return kind >= 0 && kind < static_cast<int>(sc.TextStyle().TextKindPen.size());
}

// The colour carried with a text: the palette entry of its index taken modulo 230; a negative
// index is the canvas colour, as everywhere else.
std::uint32_t StoredTextColor(const TScaleCanvas& sc, int color) {
    if (color < 0) return sc.Color;
    return sc.Palette[static_cast<size_t>(color % TScaleCanvas::cuFill)];
}

// The colour index of a text's kind; the text's own colour when its kind is none of 0..10.
int KindColorOf(const TScaleCanvas& sc, const TAText& text) {
    int color = text.COLOR;
    float width = 0, height = 0, spacing = 0;
    sc.GetTextKind(text.NO, color, width, height, spacing);
    return color;
}

int DrawFlagsOf(const TAText& text) {
    return (text.IsFormula == 1 ? kFormulaDrawFlag : 0) | (text.Name.empty() ? 0 : kNamedDrawFlag);
}

int VerticalOf(const TAText& text) {
    return (text.Flags & kVerticalFlag) != 0 ? 1 : 0;
}

// The flag byte of a copy: the source's vertical flag, plus the selected flag when asked.
TByte CopyFlags(const TAText& source, bool selected) {
    return static_cast<TByte>((source.Flags & kVerticalFlag) | (selected ? kSelectedFlag : 0));
}

// A whole number of degrees from a sum of angles, truncated toward zero; one an int cannot hold
// is reduced by whole turns first, and one that is not finite gives 0.
int TruncatedAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0;
    if (std::fabs(degrees) >= static_cast<double>(std::numeric_limits<int>::max()))
        degrees = std::fmod(degrees, 360.0);
    return static_cast<int>(std::trunc(degrees));
}

void SetCorners(TAText& text, const TTextCorners& c) {
    text.X1 = c[0].X, text.Y1 = c[0].Y;
    text.X2 = c[1].X, text.Y2 = c[1].Y;
    text.X3 = c[2].X, text.Y3 = c[2].Y;
    text.X4 = c[3].X, text.Y4 = c[3].Y;
}

template <class F> void ForEachCorner(TAText& text, F&& f) {
    f(text.X1, text.Y1);
    f(text.X2, text.Y2);
    f(text.X3, text.Y3);
    f(text.X4, text.Y4);
}

// What an add or a set is given.
struct TTextArgs {
    const std::string& Body;
    const std::string& Name;
    int Vertical;
    const std::string& Font;
    int Visible, Searchable, Layer;
    int Bold, Italic, Underline, StrikeOut;
    int Kind, Color, Anchor;
    float Angle, Width, Height, Spacing, X, Y;
};

// The measured box, the attributes and the kind's colour and sizes (when takeKind) of a text,
// written to the record, all but its text, font and name; false (and the record untouched) for
// a text of no width or a value that is not finite.
bool FillTextAttributes(const TScaleCanvas& sc, TAText& r, const TTextArgs& a, bool takeKind) {
    if (!AllFinite({a.Angle, a.Width, a.Height, a.Spacing, a.X, a.Y})) return false;
    const float w = sc.MeasureTextWidth(a.Body, a.Width, a.Height, a.Spacing, a.Angle);
    if (!(w != 0) || !std::isfinite(w)) return false;
    const TTextCorners box = sc.ComputeTextBox(2, a.X, a.Y, w, a.Height, a.Angle);
    int color = a.Color;
    float width = a.Width, height = a.Height, spacing = a.Spacing;
    if (takeKind) sc.GetTextKind(a.Kind, color, width, height, spacing);
    SetCorners(r, box);
    r.COLOR = color;
    r.NO = a.Kind;
    r.Bold = static_cast<TByte>(a.Bold);
    r.Italic = static_cast<TByte>(a.Italic);
    r.Underline = static_cast<TByte>(a.Underline);
    r.StrikeOut = static_cast<TByte>(a.StrikeOut);
    r.Anchor = a.Anchor;
    r.WIDTH = width, r.HEIGHT = height, r.DISTANCE = spacing;
    r.Angle = RoundTextAngle(a.Angle);
    r.LAYAR = a.Layer;
    r.Show = static_cast<TByte>(a.Visible);
    r.Search = static_cast<TByte>(a.Searchable);
    r.Flags =
        static_cast<TByte>(a.Vertical != 0 ? r.Flags | kVerticalFlag : r.Flags & ~kVerticalFlag);
    r.RGBColor = StoredTextColor(sc, color);
    return true;
}

// The same with the text, font and name.
bool FillText(const TScaleCanvas& sc, TAText& r, const TTextArgs& a, bool takeKind) {
    if (!FillTextAttributes(sc, r, a, takeKind)) return false;
    r.TEXT = a.Body;
    r.Font = a.Font;
    r.Name = a.Name;
    return true;
}

// A new record for the list or the buffer: every other flag bit clear, no formula.
int AddNewText(TScaleCanvas& sc, TShapeList<TAText>& list, TAText*& cursor, const TTextArgs& a,
               TByte flags) {
    TAText text;
    text.Flags = flags;
    if (!FillText(sc, text, a, true)) return kRefused;
    sc.Modified = true;
    return AddRecord(list, cursor, [&](TAText& r) { r = std::move(text); });
}

// The cells PointInPolygon reads: the four corners in cells 1..4, room for the closing copies.
bool BoxHolds(const TAText& t, float x, float y) {
    std::array<PolyPoint, 6> cells{};
    cells[1] = {t.X1, t.Y1, 0};
    cells[2] = {t.X2, t.Y2, 0};
    cells[3] = {t.X3, t.Y3, 0};
    cells[4] = {t.X4, t.Y4, 0};
    return PointInPolygon(cells.data(), 4, PolyPoint{x, y, 0}) == 1;
}

// The walk of picks and finds: the cursor follows every text considered, and the walk stops at
// the first one whose box holds the click. The 0-based position of the hit, or -1.
template <class Considered>
int WalkToFirstHit(const TScaleCanvas& sc, const TShapeList<TAText>& texts, TAText*& cursor, int x,
                   int y, Considered&& considered) {
    float wx = 0, wy = 0;
    PixelToWorld(sc, x, y, wx, wy);
    for (int i = 0, n = texts.Count(); i < n; ++i) {
        TAText* text = texts[i];
        if (!text) continue;
        cursor = text;
        if (considered(*text) && BoxHolds(*text, wx, wy)) return i;
    }
    return -1;
}

// Appends a copy, vertical flag kept and not selected, of every selected text to the buffer;
// adjust may move it. 0, or -1 after an exception.
template <class Adjust> int CopySelectedTexts(TScaleCanvas& sc, Adjust&& adjust) {
    return RanWithinMemory([&] {
        ForEachRecord(sc.Texts, sc.CurrentText, [&](const TAText& t) {
            if (!IsSelected(t)) return;
            auto copy = std::make_unique<TAText>(t);
            copy->Flags = CopyFlags(t, false);
            copy->Flags2 = 0;
            adjust(*copy);
            sc.CurrentBufferText = sc.TextBuffer.Add(std::move(copy));
        });
    })
               ? kDone
               : kStopped;
}

// The base point of a buffer text scaled and turned about the centre (no move).
void PlaceBasePoint(const TAText& b, const TPlacement& p, float& x, float& y) {
    x = b.X1, y = b.Y1;
    p.WithoutMove().Apply(x, y);
}

// Places a copy as the plain pastes do: a scale moves the base point and rebuilds the box at the
// text's own size, a turn turns the corners, then the move.
void PlaceText(const TScaleCanvas& sc, const TAText& b, TAText& c, const TPlacement& p) {
    if (!(p.Sx == 1 && p.Sy == 1)) {
        const float angle = static_cast<float>(b.Angle);
        const float w = sc.MeasureTextWidth(b.TEXT, b.WIDTH, b.HEIGHT, b.DISTANCE, angle);
        float x = b.X1, y = b.Y1;
        ScalePointAbout(x, y, p.Cx, p.Cy, p.Sx, p.Sy);
        SetCorners(c, sc.ComputeTextBox(2, x, y, w, b.HEIGHT, angle));
    }
    if (p.Angle != 0)
        ForEachCorner(c, [&](float& x, float& y) { RotatePoint(x, y, p.Cx, p.Cy, p.Angle); });
    ForEachCorner(c, [&](float& x, float& y) { MovePoint(x, y, p.Dx, p.Dy); });
    c.Angle = TruncatedAngle(static_cast<double>(b.Angle) + p.Angle);
}

// The transforming pastes: every buffer text copied, selected with its vertical flag, placed
// by place. 0, or -1 for a transform that is not finite or after an exception.
template <class Place> int PasteTexts(TScaleCanvas& sc, const TPlacement& p, Place&& place) {
    if (!p.IsFinite()) return kStopped;
    return PasteEach(sc.TextBuffer, sc.Texts, sc.CurrentText, [&](const TAText& b, TAText& c) {
        c.Flags = CopyFlags(b, true);
        c.Flags2 = 0;
        place(b, c);
    });
}

// The corners put back into order after a mirror: corner 1 below corner 2, then left of
// corner 4.
void PutCornersInOrder(TTextCorners& c) {
    if (c[0].Y > c[1].Y) {
        std::swap(c[0], c[1]);
        std::swap(c[2], c[3]);
    }
    if (c[0].X > c[3].X) {
        std::swap(c[0], c[3]);
        std::swap(c[1], c[2]);
    }
}

// The full-width digits and comma a text may be written in, and their ASCII readings.
const std::array<std::pair<std::string, std::string>, 11>& FullWidthNumberChars() {
    static const std::array<std::pair<std::string, std::string>, 11> table = {{
        {Cp932Literal("１"), "1"},
        {Cp932Literal("２"), "2"},
        {Cp932Literal("３"), "3"},
        {Cp932Literal("４"), "4"},
        {Cp932Literal("５"), "5"},
        {Cp932Literal("６"), "6"},
        {Cp932Literal("７"), "7"},
        {Cp932Literal("８"), "8"},
        {Cp932Literal("９"), "9"},
        {Cp932Literal("０"), "0"},
        {Cp932Literal("，"), ","},
    }};
    return table;
}

long double ValueOfText(std::string_view text) {
    return EvaluateExpression(text.substr(0, Cp932CutLength(text, kSumBytes)), kExpressionKey);
}

} // namespace

// --- Drawing -------------------------------------------------------------------------------

void TScaleCanvas::PrepareTextDrawing(TTextSurface surface, TBitmap* bitmap, const TAText& text) {
    if (surface == TTextSurface::LayerBitmap)
        SetLayerBitmapTextAnchor(2);
    else
        SetBitmapTextAnchor(bitmap, 2);
    SetFontStyle(text.Bold, text.Italic, text.Underline, text.StrikeOut);
    SelectTextKind(text.NO);
}

void TScaleCanvas::RenderText(TTextSurface surface, TBitmap* bitmap, const TAText& text, float x,
                              float y, float angle, int flags) {
    // The one place the text family reaches the text renderer: the kind's sizes SelectTextKind
    // made current, the text's face and vertical flag.
    const int vertical = VerticalOf(text);
    switch (surface) {
    case TTextSurface::LayerBitmap:
        DrawTextToLayerBitmap(text.TEXT, text.Font, x, y, TextStyle().FontWidth,
                              TextStyle().FontHeight, TextStyle().TextSpace, angle, vertical,
                              flags);
        break;
    case TTextSurface::Bitmap:
        DrawTextToBitmap(bitmap, text.TEXT, text.Font, x, y, TextStyle().FontWidth,
                         TextStyle().FontHeight, TextStyle().TextSpace, angle, vertical, flags);
        break;
    case TTextSurface::CanvasAndBitmap:
        DrawTextToCanvasAndBitmap(bitmap, text.TEXT, text.Font, x, y, TextStyle().FontWidth,
                                  TextStyle().FontHeight, TextStyle().TextSpace, angle, vertical,
                                  flags);
        break;
    }
}

void TScaleCanvas::PaintTextToBackBuffer(const TAText& text, int color, bool ignoreTags) {
    PaintTextToBackBuffer(text, color, ignoreTags, text.X1, text.Y1);
}

void TScaleCanvas::PaintTextToBackBuffer(const TAText& text, int color, bool ignoreTags, float x,
                                         float y) {
    PrepareTextDrawing(TTextSurface::CanvasAndBitmap, &BackBuffer, text);
    TextStyle().FontColor = color;
    TextStyle().FontColorIsRed = ignoreTags;
    // Cleared however the rendering ends, an exception included.
    struct TClearRed {
        TScaleCanvas& Canvas;
        ~TClearRed() { Canvas.TextStyle().FontColorIsRed = false; }
    } clearRed{*this};
    RenderText(TTextSurface::CanvasAndBitmap, &BackBuffer, text, x, y,
               static_cast<float>(text.Angle), DrawFlagsOf(text));
}

int TScaleCanvas::DrawTexts(TBitmap* bitmap) {
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Texts, CurrentText,
        [&](const TAText& t) { return IsVisible(t) && TextMeetsBox(t, view); },
        [&](const TAText& t) {
            PrepareTextDrawing(TTextSurface::Bitmap, bitmap, t);
            if (!IsSearchable(t)) TextStyle().FontColor = NoSearchShapeColor;
            RenderText(TTextSurface::Bitmap, bitmap, t, t.X1, t.Y1, static_cast<float>(t.Angle),
                       DrawFlagsOf(t));
        });
}

int TScaleCanvas::DrawTextsOfLayer(int layer) {
    const TABox view = ViewBox(*this);
    return RunPass(
        *this, Texts, CurrentText,
        [&](const TAText& t) { return t.LAYAR == layer && TextMeetsBox(t, view); },
        [&](const TAText& t) {
            PrepareTextDrawing(TTextSurface::LayerBitmap, nullptr, t);
            if (!IsSearchable(t)) TextStyle().FontColor = NoSearchShapeColor;
            RenderText(TTextSurface::LayerBitmap, nullptr, t, t.X1, t.Y1,
                       static_cast<float>(t.Angle), DrawFlagsOf(t));
        });
}

int TScaleCanvas::RedrawText(TAText* text, int color) {
    return PaintAndPresentText(text, color, color == -1);
}

int TScaleCanvas::HighlightText(TAText* text, int color) {
    return PaintAndPresentText(text, color, true);
}

int TScaleCanvas::PaintAndPresentText(TAText* text, int color, bool ignoreTags) {
    int result = 0;
    if (text && !Texts.Empty()) {
        if (!DrawnToTheEnd([&] { PaintTextToBackBuffer(*text, color, ignoreTags); })) result = -1;
    }
    Redraw(false, true);
    return result;
}

int TScaleCanvas::RedrawCurrentText() {
    if (!CurrentText) return 0;
    return DrawnToTheEnd([&] {
        PaintTextToBackBuffer(*CurrentText, KindColorOf(*this, *CurrentText), false);
    })
               ? 0
               : -1;
}

int TScaleCanvas::ShowCurrentTextSelection(int color) {
    if (!CurrentText) return 0;
    if (IsSelected(*CurrentText)) {
        PaintTextToBackBuffer(*CurrentText, color, false);
        return 0;
    }
    return RedrawCurrentText();
}

// --- Storing -------------------------------------------------------------------------------

int TScaleCanvas::SetText(TAText* text, const std::string& body, const std::string& name,
                          int vertical, const std::string& font, int visible, int searchable,
                          int layer, int bold, int italic, int underline, int strikeout, int kind,
                          int color, int anchor, float angle, float width, float height,
                          float spacing, float x, float y) {
    if (!text) return kRefused;
    const TTextArgs a{body,  name,   vertical,  font,      visible, searchable, layer,
                      bold,  italic, underline, strikeout, kind,    color,      anchor,
                      angle, width,  height,    spacing,   x,       y};
    // Filled in a scratch copy, so that a refused text leaves the record as it was.
    TAText set = *text;
    if (!FillText(*this, set, a, !Texts.Empty() && CurrentText != nullptr)) return kRefused;
    Modified = true;
    *text = std::move(set);
    return kStored;
}

int TScaleCanvas::SetTextBody(TAText* text, const std::string& body) {
    if (!text) return kRefused;
    const TAText& t = *text;
    return SetText(text, body, t.Name, (t.Flags & kVerticalFlag) ? 1 : 0, t.Font, t.Show, t.Search,
                   t.LAYAR, t.Bold, t.Italic, t.Underline, t.StrikeOut, t.NO, t.COLOR, t.Anchor,
                   static_cast<float>(t.Angle), t.WIDTH, t.HEIGHT, t.DISTANCE, t.X1, t.Y1);
}

int TScaleCanvas::AddText(const std::string& body, int anchor, const std::string& name,
                          int vertical, const std::string& font, int visible, int searchable,
                          int layer, int bold, int italic, int underline, int strikeout, int kind,
                          int color, float angle, float width, float height, float spacing, float x,
                          float y) {
    const TTextArgs a{body,  name,   vertical,  font,      visible, searchable, layer,
                      bold,  italic, underline, strikeout, kind,    color,      anchor,
                      angle, width,  height,    spacing,   x,       y};
    if (AddNewText(*this, Texts, CurrentText, a, NewShapeFlags(*this)) != kStored) return kRefused;
    ++TextStyle().TextIndex;
    return kStored;
}

bool TScaleCanvas::MakeNewText(TAText& t, float angle) const {
    const std::string noName;
    const TTextArgs a{t.TEXT,      noName,      (t.Flags & kVerticalFlag) != 0 ? 1 : 0,
                      t.Font,      t.Show,      t.Search,
                      t.LAYAR,     t.Bold,      t.Italic,
                      t.Underline, t.StrikeOut, t.NO,
                      t.COLOR,     2,           angle,
                      t.WIDTH,     t.HEIGHT,    t.DISTANCE,
                      t.X1,        t.Y1};
    TAText made;
    made.Flags = NewShapeFlags(*this);
    if (!FillTextAttributes(*this, made, a, true)) return false;
    // The strings move over instead of being copied.
    made.TEXT = std::move(t.TEXT);
    made.Font = std::move(t.Font);
    made.Name = std::move(t.Name);
    made.Formula = std::move(t.Formula);
    made.IsFormula = t.IsFormula;
    t = std::move(made);
    return true;
}

void TScaleCanvas::AdoptNew(std::span<std::unique_ptr<TAText>> records) {
    const int adopted = AdoptRecords(Texts, CurrentText, records);
    if (adopted == 0) return;
    Modified = true;
    TextStyle().TextIndex += adopted;
}

int TScaleCanvas::AddTextToBuffer(const std::string& body, int anchor, const std::string& name,
                                  int vertical, const std::string& font, int visible,
                                  int searchable, int layer, int bold, int italic, int underline,
                                  int strikeout, int kind, int color, float angle, float width,
                                  float height, float spacing, float x, float y) {
    const TTextArgs a{body,  name,   vertical,  font,      visible, searchable, layer,
                      bold,  italic, underline, strikeout, kind,    color,      anchor,
                      angle, width,  height,    spacing,   x,       y};
    return AddNewText(*this, TextBuffer, CurrentBufferText, a, kSelectedFlag);
}

int TScaleCanvas::AddTextAndDraw(const std::string& body, int anchor, const std::string& name,
                                 int vertical, const std::string& font, int visible, int searchable,
                                 int layer, int bold, int italic, int underline, int strikeout,
                                 int kind, int color, float angle, float width, float height,
                                 float spacing, float x, float y) {
    const std::string& face = font.empty() && IsTextKind(*this, kind)
                                  ? TextStyle().TextKindFont[static_cast<size_t>(kind)]
                                  : font;
    if (AddText(body, anchor, name, vertical, face, visible, searchable, layer, bold, italic,
                underline, strikeout, kind, color, angle, width, height, spacing, x, y) != kStored)
        return kRefused;
    const TAText& added = *CurrentText;
    SetTextAnchor(anchor);
    PrepareTextDrawing(TTextSurface::CanvasAndBitmap, &BackBuffer, added);
    RenderText(TTextSurface::CanvasAndBitmap, &BackBuffer, added, added.X1, added.Y1,
               static_cast<float>(added.Angle), 0);
    // The glyphs go to the back buffer only; the control gets them as well, over whatever it
    // shows (a band or a guide stays), so the new text is on the screen when the caller returns.
    PrepareTextDrawing(TTextSurface::Bitmap, &ControlSurface, added);
    RenderText(TTextSurface::Bitmap, &ControlSurface, added, added.X1, added.Y1,
               static_cast<float>(added.Angle), 0);
    Invalidate();
    return kStored;
}

// --- Reading and removing ------------------------------------------------------------------

int TScaleCanvas::GetTextCount() {
    return PackedCount(Texts);
}

TAText* TScaleCanvas::GetText(int position) {
    if (Texts.Empty() || position < 1) return CurrentText;
    return GetAt(Texts, position, CurrentText);
}

TAText* TScaleCanvas::GetBufferText(int position) {
    if (TextBuffer.Empty() || position < 1) return CurrentBufferText;
    return GetAt(TextBuffer, position, CurrentBufferText);
}

std::unique_ptr<TAText> TScaleCanvas::DeleteText(TAText* text) {
    Modified = true;
    return Unlink(*this, Texts, text);
}

int TScaleCanvas::DeleteTextByIndex(int position) {
    Modified = true;
    Texts.Pack();
    TAText* text = Texts.Get(position - 1);
    if (!text) return -1;
    // Nobody else holds the record: it is freed here rather than left to no owner.
    DeleteText(text);
    --TextStyle().TextIndex;
    return 0;
}

int TScaleCanvas::DeleteSelectedTexts() {
    Modified = true;
    return DeleteWhere(*this, Texts, [](const TAText& t) { return IsSelected(t); });
}

int TScaleCanvas::ClearTextBuffer() {
    Modified = true;
    return ClearList(*this, TextBuffer);
}

void TScaleCanvas::NameSelectedTexts(const std::string& name) {
    NameSelected(Texts, CurrentText, name);
}

// --- Picking and finding -------------------------------------------------------------------

void TScaleCanvas::SetTextPosition(int position) {
    TextStyle().TextPosition = position;
}
int TScaleCanvas::GetTextPosition() const {
    return TextStyle().TextPosition;
}

bool TScaleCanvas::PickText(int x, int y) {
    const int hit = WalkToFirstHit(*this, Texts, CurrentText, x, y, IsSearchable<TAText>);
    if (hit < 0) return false;
    SetSelected(*CurrentText, !IsSelected(*CurrentText));
    TextStyle().TextPosition = hit;
    return true;
}

bool TScaleCanvas::FindTextAt(int x, int y) {
    return WalkToFirstHit(*this, Texts, FoundText, x, y, IsVisible<TAText>) >= 0;
}

// --- Rectangle selections ------------------------------------------------------------------

void TScaleCanvas::SelectTextsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TTextTraits>(Texts, CurrentText, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Select);
}

void TScaleCanvas::IncludeTextsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TTextTraits>(Texts, CurrentText, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Include);
}

void TScaleCanvas::ExcludeTextsInRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TTextTraits>(Texts, CurrentText, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Exclude);
}

void TScaleCanvas::SelectTextsOutsideRect(int x1, int y1, int x2, int y2) {
    SelectInBox<TTextTraits>(Texts, CurrentText, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Outside);
}

void TScaleCanvas::SelectTextsInRectByAttributes(int x1, int y1, int x2, int y2, int layer,
                                                 int kind) {
    SelectInBox<TTextTraits>(Texts, CurrentText, SelectionBox(*this, x1, y1, x2, y2),
                             TRectOp::Filtered,
                             [&](const TAText& t) { return t.NO == kind || t.LAYAR == layer; });
}

// --- Highlighting --------------------------------------------------------------------------

void TScaleCanvas::HighlightSelectedTexts(int color) {
    Texts.Pack();
    ForEachRecord(Texts, CurrentText, [&](const TAText& t) {
        if (IsVisible(t) && IsSelected(t)) PaintTextToBackBuffer(t, color, true);
    });
}

void TScaleCanvas::UnhighlightSelectedTexts() {
    Texts.Pack();
    ForEachRecord(Texts, CurrentText, [&](const TAText& t) {
        if (IsVisible(t) && IsSelected(t)) PaintTextToBackBuffer(t, KindColorOf(*this, t), false);
    });
}

// --- Work buffer ---------------------------------------------------------------------------

int TScaleCanvas::CopySelectedTextsToBuffer() {
    Modified = true;
    return CopySelectedTexts(*this, [](TAText&) {});
}

int TScaleCanvas::CopySelectedTextsToBufferOffset(float& minX, float& minY, float dx, float dy,
                                                  float& maxX, float& maxY) {
    Modified = true;
    return CopySelectedTexts(*this, [&](TAText& c) {
        ForEachCorner(c, [&](float& x, float& y) {
            MovePoint(x, y, dx, dy);
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        });
    });
}

int TScaleCanvas::PasteTextBuffer(float dx, float dy, float cx, float cy, float angle, float sx,
                                  float sy) {
    return PasteTextBuffer(TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteTextBuffer(const TPlacement& p) {
    Modified = true;
    return PasteTexts(*this, p, [&](const TAText& b, TAText& c) { PlaceText(*this, b, c, p); });
}

int TScaleCanvas::PasteTextBufferToLayer(int layer, float dx, float dy, float cx, float cy,
                                         float angle, float sx, float sy) {
    return PasteTextBufferToLayer(layer, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy));
}

int TScaleCanvas::PasteTextBufferToLayer(int layer, const TPlacement& p) {
    Modified = true;
    return PasteTexts(*this, p, [&](const TAText& b, TAText& c) {
        PlaceText(*this, b, c, p);
        PutOnLayer(*this, c, layer);
    });
}

int TScaleCanvas::PasteTextBufferWithAttributes(int kind, int layer, int bold, int italic,
                                                int underline, int strikeout,
                                                const std::string& font, float dx, float dy,
                                                float cx, float cy, float angle, float sx,
                                                float sy) {
    Modified = true;
    const TPlacement p = TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy);
    return PasteTexts(*this, p, [&](const TAText& b, TAText& c) {
        int k = kind >= 0 ? kind : b.NO;
        if (!IsTextKind(*this, k) || (kind < 0 && k == 0)) k = 1;
        int color = c.COLOR;
        float width = c.WIDTH, height = c.HEIGHT, spacing = c.DISTANCE;
        GetTextKind(k, color, width, height, spacing);
        const float turned = static_cast<float>(b.Angle) + angle;
        const float w = MeasureTextWidth(b.TEXT, width, height, spacing, turned);
        // A text that measures 0 wide at the new sizes (an empty one) has no box to build: it
        // comes back as it was rather than as an unreadable point.
        if (!(w > 0)) return;
        c.COLOR = color, c.WIDTH = width, c.HEIGHT = height, c.DISTANCE = spacing;
        c.NO = k;
        // Only the base point matters: the box is built again around it at the new size.
        float x = 0, y = 0;
        PlaceBasePoint(b, p, x, y);
        SetCorners(c, ComputeTextBox(2, x, y, w, c.HEIGHT, turned));
        ForEachCorner(c, [&](float& px, float& py) { MovePoint(px, py, dx, dy); });
        c.Angle = RoundTextAngle(turned);
        c.Bold = static_cast<TByte>(bold);
        c.Italic = static_cast<TByte>(italic);
        c.Underline = static_cast<TByte>(underline);
        c.StrikeOut = static_cast<TByte>(strikeout);
        if (layer >= 0) c.LAYAR = layer;
        TakeLayerState(*this, c);
        if (!font.empty()) c.Font = font;
    });
}

int TScaleCanvas::PasteTextBufferMirrored(const TALine& axis) {
    Modified = true;
    return PasteEach(TextBuffer, Texts, CurrentText, [&](const TAText& b, TAText& c) {
        c.Flags = CopyFlags(b, true);
        c.Flags2 = 0;
        float x1 = 0, y1 = 0, x4 = 0, y4 = 0;
        MirrorPoint(axis, x1, y1, b.X1, b.Y1);
        MirrorPoint(axis, x4, y4, b.X4, b.Y4);
        const float a = DirectionAngle(x1, y1, x4, y4);
        const float w = MeasureTextWidth(b.TEXT, b.WIDTH, b.HEIGHT, b.DISTANCE, a);
        // Anchor 0: the former base line becomes the top edge of the new box.
        TTextCorners box = ComputeTextBox(0, x1, y1, w, b.HEIGHT, a);
        PutCornersInOrder(box);
        SetCorners(c, box);
        // Read off corners that carry rounding noise: a direction a hair below a whole turn
        // is the upright text it stands for, not one turned by 359 degrees.
        c.Angle = RoundTextAngle(DirectionAngle(c.X1, c.Y1, c.X4, c.Y4)) % 360;
    });
}

void TScaleCanvas::PreviewTextBufferMoved(int penMode, int lineType, float dx, float dy, float cx,
                                          float cy, float angle, float sx, float sy, int color) {
    PreviewTextBufferMoved(penMode, lineType, TPlacement::MoveFirst(dx, dy, cx, cy, angle, sx, sy),
                           color);
}

void TScaleCanvas::PreviewTextBufferMoved(int penMode, int lineType, const TPlacement& p,
                                          int color) {
    Modified = true;
    TextBuffer.Pack();
    if (!p.IsFinite()) return;
    SetPenMode(penMode);
    SetPenStyle(lineType);
    SetPenColor(color, 0);
    for (const auto& slot : TextBuffer) {
        const TAText& b = *slot;
        float x = 0, y = 0;
        PlaceBasePoint(b, p, x, y);
        int kindColor = 0;
        float width = b.WIDTH, height = b.HEIGHT, spacing = b.DISTANCE;
        GetTextKind(b.NO, kindColor, width, height, spacing);
        DrawTextFrame(b.TEXT, x + p.Dx, y + p.Dy, width, height, spacing,
                      std::fmod(static_cast<float>(b.Angle) + p.Angle, 360.0f));
    }
    Invalidate();
}

void TScaleCanvas::PreviewTextBuffer(int penMode, int lineType, float cx, float cy, float angle,
                                     float sx, float sy, int color) {
    PreviewTextBuffer(penMode, lineType, TPlacement::MoveFirst(0, 0, cx, cy, angle, sx, sy), color);
}

// The texts themselves at their placed base points; pen mode and line type play no part.
void TScaleCanvas::PreviewTextBuffer(int, int, const TPlacement& p, int color) {
    Modified = true;
    TextBuffer.Pack();
    if (!p.IsFinite()) return;
    for (const auto& slot : TextBuffer) {
        const TAText& b = *slot;
        float x = 0, y = 0;
        PlaceBasePoint(b, p, x, y);
        PaintTextToBackBuffer(b, color != 0 ? color : KindColorOf(*this, b), true, x, y);
    }
    Invalidate();
}

// --- Sums ----------------------------------------------------------------------------------

long double TScaleCanvas::SumSelectedTexts() {
    long double sum = 0;
    std::string number;
    ForEachRecord(Texts, CurrentText, [&](const TAText& t) {
        if (!IsSelected(t)) return;
        number = t.TEXT;
        for (const auto& [full, ascii] : FullWidthNumberChars())
            StrReplaceAll(number, full, ascii);
        sum += ValueOfText(number);
    });
    return sum;
}

long double TScaleCanvas::TextSumOf(const std::string& name) {
    long double sum = 0;
    ForEachRecord(Texts, CurrentText, [&](const TAText& t) {
        if (Cp932SameText(t.Name, name)) sum += ValueOfText(t.TEXT);
    });
    return sum;
}

long double TScaleCanvas::LineSumOf(const std::string& name) {
    long double sum = 0;
    ForEachRecord(Lines, CurrentLine, [&](const TALine& l) {
        if (!Cp932SameText(l.Name, name)) return;
        // A layer outside the tables has no group scale and counts at 1.
        long double scale = 1;
        if (l.LAYAR >= 0 && l.LAYAR < static_cast<int>(Layers().ShowLayer.size())) {
            const auto group = static_cast<size_t>(l.LAYAR / 16);
            scale = Layers().GroupScaleKind == 2 ? Layers().GroupScales[group]
                                                 : Layers().GroupScalesInt[group];
        }
        if (scale < kMinGroupScale) scale = 1;
        sum += static_cast<long double>(Distance(l.X1, l.Y1, l.X2, l.Y2)) * scale;
    });
    return sum;
}

// --- Removing given texts ------------------------------------------------------------------

void TScaleCanvas::RemoveTexts(std::span<TAText* const> records) {
    if (records.empty()) return;
    // As every deletion by record, this leaves the text counter: only the deletion by position
    // lowers it.
    Modified = true;
    const std::unordered_set<const TAText*> doomed(records.begin(), records.end());
    DeleteWhere(*this, Texts, [&](const TAText& t) { return doomed.contains(&t); });
}
