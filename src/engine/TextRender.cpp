// TScaleCanvas: drawing marked-up texts on the one-layer bitmap, on a given bitmap, and on a given
// bitmap with its underline and strike lines also on the control. Tags change the run state,
// runs are laid out by the byte widths of the text box, and every character gets a font sized
// from the view. The measures of the box itself are in TextBoxes.cpp.
#include "engine/Expression.h"
#include "engine/LineStyleState.h"
#include "engine/RunLayout.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextLeaders.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

using namespace TextLeaders;

namespace {

// The run with every "^u" and "^d" taken out, as far as its spread needs it.
struct TMarkerFreeRun {
    int Characters = 0;
    size_t Bytes = 0;
    bool LastIsDoubleByte = false;
};

TMarkerFreeRun WithoutMarkers(std::string_view run) {
    TMarkerFreeRun a;
    for (size_t i = 0; i < run.size();) {
        if (IsLeadByte(static_cast<unsigned char>(run[i]))) {
            // A lead byte cut off by the end of the run still stands for a full character.
            a.Bytes += 2;
            a.LastIsDoubleByte = true;
            ++a.Characters;
            i += 2;
        } else if (run[i] == '^' && i + 1 < run.size() &&
                   (run[i + 1] == 'u' || run[i + 1] == 'd')) {
            i += 2;
        } else {
            a.Bytes += 1;
            a.LastIsDoubleByte = false;
            ++a.Characters;
            ++i;
        }
    }
    return a;
}

// A device size from a world size: floor, with what is not a number giving 0 and what does not
// fit an int held at a size no surface reaches.
int FloorToInt(double v) {
    constexpr double kLimit = 1e9;
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::floor(std::clamp(v, -kLimit, kLimit)));
}

// A colour value truncated toward zero, held within the int range.
TColor ColorOfNumber(long double value) {
    constexpr long double kLow = std::numeric_limits<int>::min();
    constexpr long double kHigh = std::numeric_limits<int>::max();
    return static_cast<TColor>(static_cast<int>(std::trunc(std::clamp(value, kLow, kHigh))));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two hexadecimal digits from at; -1 when they are not.
int HexPair(std::string_view value, size_t at) {
    const int high = HexDigit(value[at]), low = HexDigit(value[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && Cp932SameText(text.substr(0, prefix.size()), prefix);
}

// The full-width forms of the printable ASCII characters 0x20..0x7E and of the half-width
// katakana 0xA1..0xDF, as the Japanese locale's full-width mapping gives them.
constexpr const char* kFullWidthAscii =
    "　！＂＃＄％＆＇（）＊＋，－．／０１２３４５６７８９：；＜＝＞？"
    "＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［＼］＾＿"
    "｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～";
constexpr const char* kFullWidthKana =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

struct TFullWidthTable {
    std::array<std::array<char, 2>, 256> Pairs{};
    std::array<bool, 256> Mapped{};

    TFullWidthTable() {
        Fill(0x20, kFullWidthAscii);
        Fill(0xA1, kFullWidthKana);
    }
    // Each character of the UTF-8 list takes three bytes; one CP932 cannot hold stays unmapped.
    void Fill(int first, const char* utf8) {
        const std::string_view list(utf8);
        for (size_t i = 0; i + 3 <= list.size(); i += 3) {
            const std::string one(list.substr(i, 3));
            const std::string bytes = Cp932Literal(one.c_str());
            const size_t c = static_cast<size_t>(first) + i / 3;
            if (c < 256 && bytes.size() == 2 && IsLeadByte(static_cast<unsigned char>(bytes[0]))) {
                Pairs[c] = {bytes[0], bytes[1]};
                Mapped[c] = true;
            }
        }
    }
};

const TFullWidthTable& FullWidthTable() {
    static const TFullWidthTable table;
    return table;
}

} // namespace

// Where a text is drawn: the target of its glyphs and lines, and whether the lines go to the
// control as well.
struct TScaleCanvas::TTextTarget {
    TDrawTarget Target;
    bool AlsoControl = false;
};

// ---- Whole texts ----

void TScaleCanvas::DrawTextToLayerBitmap(std::string_view text, std::string_view face, float x,
                                         float y, float width, float height, float spacing,
                                         float angle, int vertical, int /*formulaFlags*/) {
    DrawMarkedText({LayerBitmapTarget(), false}, text, face, x, y, width, height, spacing, angle,
                   vertical);
}

void TScaleCanvas::DrawTextToBitmap(TBitmap* bitmap, std::string_view text, std::string_view face,
                                    float x, float y, float width, float height, float spacing,
                                    float angle, int vertical, int /*formulaFlags*/) {
    DrawMarkedText({BitmapTarget(bitmap), false}, text, face, x, y, width, height, spacing, angle,
                   vertical);
}

void TScaleCanvas::DrawTextToCanvasAndBitmap(TBitmap* bitmap, std::string_view text,
                                             std::string_view face, float x, float y, float width,
                                             float height, float spacing, float angle, int vertical,
                                             int /*formulaFlags*/) {
    DrawMarkedText({BitmapTarget(bitmap), true}, text, face, x, y, width, height, spacing, angle,
                   vertical);
}

void TScaleCanvas::DrawMarkedText(const TTextTarget& to, std::string_view text,
                                  std::string_view face, float x, float y, float width,
                                  float height, float spacing, float angle, int vertical) {
    View().Lpx = x;
    View().Lpy = y;
    TextStyle().FontName.assign(face);
    SaveFontState();
    // Tags never outlive their text, even when a drawing error passes through.
    struct TRestore {
        TScaleCanvas& Canvas;
        ~TRestore() { Canvas.RestoreFontState(); }
    } const restore{*this};

    TTokenReader& reader = textReader_;
    reader.SetSource(text);
    for (reader.NextToken(); reader.Kind != kTokenEnd;) {
        switch (reader.Kind) {
        case kTokenStartTag:
            ApplyStartTag(reader);
            break;
        case kTokenEndTag:
            ApplyEndTag(reader);
            break;
        case kTokenText:
            DrawTextRun(to, reader.Token, TextStyle().FontName, float(View().Lpx),
                        float(View().Lpy), width, height, spacing, angle, vertical);
            break;
        }
        const size_t before = reader.Position;
        reader.NextToken();
        // The reader always moves on; should it ever not, the text ends here instead of
        // drawing the same token forever.
        if (reader.Kind != kTokenEnd && reader.Position <= before) break;
    }
}

// ---- Run state and tags ----

void TScaleCanvas::SaveFontState() {
    TextStyle().SavedFontState.Weight = TextStyle().FontWeight;
    TextStyle().SavedFontState.Italic = TextStyle().FontItalic;
    TextStyle().SavedFontState.Underline = TextStyle().FontUnderline;
    TextStyle().SavedFontState.StrikeOut = TextStyle().FontStrikeOut;
    TextStyle().SavedFontState.Color = TextStyle().FontColor;
    TextStyle().SavedFontState.Width = TextStyle().FontWidth;
    TextStyle().SavedFontState.Height = TextStyle().FontHeight;
    TextStyle().SavedFontState.Space = TextStyle().TextSpace;
    TextStyle().SavedFontState.Name = TextStyle().FontName;
    TextStyle().SavedFontState.TextColor = TextStyle().TextColor;
    TextStyle().TextColorSet = 0;
}

void TScaleCanvas::RestoreFontState() {
    TextStyle().FontWeight = TextStyle().SavedFontState.Weight;
    TextStyle().FontItalic = TextStyle().SavedFontState.Italic;
    TextStyle().FontUnderline = TextStyle().SavedFontState.Underline;
    TextStyle().FontStrikeOut = TextStyle().SavedFontState.StrikeOut;
    TextStyle().FontColor = TextStyle().SavedFontState.Color;
    TextStyle().FontWidth = TextStyle().SavedFontState.Width;
    TextStyle().FontHeight = TextStyle().SavedFontState.Height;
    TextStyle().TextSpace = TextStyle().SavedFontState.Space;
    TextStyle().FontName = TextStyle().SavedFontState.Name;
    TextStyle().TextColor = TextStyle().SavedFontState.TextColor;
    TextStyle().TextColorSet = 0;
}

bool TScaleCanvas::ColorOfValue(std::string_view value, TColor& color) {
    if (StartsWithIgnoringCase(value, "rgb") || value.size() < 6) {
        color = ColorOfNumber(EvaluateExpression(value, kExpressionKey));
        return true;
    }
    // "#RRGGBB" and longer skip their first character; six characters are the pairs alone.
    const size_t at = value.size() > 6 ? 1 : 0;
    const int red = HexPair(value, at), green = HexPair(value, at + 2),
              blue = HexPair(value, at + 4);
    if (red < 0 || green < 0 || blue < 0) return false;
    color = RGBColor(red, green, blue);
    return true;
}

void TScaleCanvas::ApplyStartTag(const TTokenReader& reader) {
    for (const std::string& attribute : reader.Attributes) {
        const std::string_view a = attribute;
        const size_t equals = a.find('=');
        if (equals == std::string_view::npos) {
            if (Cp932SameText(a, "B"))
                TextStyle().FontWeight = 700;
            else if (Cp932SameText(a, "I"))
                TextStyle().FontItalic = 1;
            else if (Cp932SameText(a, "U"))
                TextStyle().FontUnderline = 1;
            else if (Cp932SameText(a, "S"))
                TextStyle().FontStrikeOut = 1;
            continue;
        }
        const std::string_view name = a.substr(0, equals), value = a.substr(equals + 1);
        if (Cp932SameText(name, "fill") || Cp932SameText(name, "color")) {
            TColor color = 0;
            if (ColorOfValue(value, color)) {
                TextStyle().TextColor = color;
                TextStyle().TextColorSet = 1;
            }
        } else if (Cp932SameText(name, "face") || Cp932SameText(name, "font-family")) {
            TextStyle().FontName.assign(value);
        }
    }
}

void TScaleCanvas::ApplyEndTag(const TTokenReader& reader) {
    for (const std::string& attribute : reader.Attributes) {
        const std::string_view a = attribute;
        if (Cp932SameText(a, "/B"))
            TextStyle().FontWeight = TextStyle().SavedFontState.Weight;
        else if (Cp932SameText(a, "/I"))
            TextStyle().FontItalic = TextStyle().SavedFontState.Italic;
        else if (Cp932SameText(a, "/U"))
            TextStyle().FontUnderline = TextStyle().SavedFontState.Underline;
        else if (Cp932SameText(a, "/S"))
            TextStyle().FontStrikeOut = TextStyle().SavedFontState.StrikeOut;
        else if (Cp932SameText(a, "/fill") || Cp932SameText(a, "/color")) {
            TextStyle().TextColor = TextStyle().SavedFontState.TextColor;
            TextStyle().TextColorSet = 0;
        } else if (Cp932SameText(a, "/face") || Cp932SameText(a, "/font-family")) {
            TextStyle().FontName = TextStyle().SavedFontState.Name;
        }
    }
}

// ---- Leaders and full-width forms ----

int TScaleCanvas::LengthWithoutLeaders(std::string_view text) {
    return FindTrailingLeaders(text).Before;
}

std::pair<std::string_view, int> TScaleCanvas::SplitLeaders(std::string_view text) {
    const TLeaderSplit split = FindTrailingLeaders(text);
    if (split.Before >= 2) return {text.substr(0, split.BeforeBytes), split.Before};
    return {text, 0};
}

std::string_view TScaleCanvas::ToFullWidth(std::string_view text) {
    if (text.size() == 1) {
        const TFullWidthTable& table = FullWidthTable();
        const auto c = static_cast<unsigned char>(text[0]);
        if (table.Mapped[c]) return {table.Pairs[c].data(), 2};
    }
    return text.substr(0, Cp932CutLength(text, 2));
}

std::pair<std::string_view, double> TScaleCanvas::SpreadRun(std::string_view run, float width,
                                                            float spacing, size_t maxBytes) {
    const auto [withoutLeaders, kept] = SplitLeaders(run);
    if (kept == FindTrailingLeaders(run).Characters) return {run, spacing};
    const std::string_view drawn =
        withoutLeaders.substr(0, Cp932CutLength(withoutLeaders, maxBytes));
    const double total = MeasureRunWidth(run, width, spacing);
    const TMarkerFreeRun a = WithoutMarkers(drawn);
    if (a.Characters <= 1) return {drawn, 0.0};
    const double last = a.LastIsDoubleByte ? width : width / 2.0;
    const double before = double(a.Bytes - (a.LastIsDoubleByte ? 2 : 1)) * width / 2.0;
    return {drawn, (total - last - before) / (a.Characters - 1)};
}

// ---- Runs ----

void TScaleCanvas::DrawTextRunToLayerBitmap(std::string_view run, std::string_view face, float x,
                                            float y, float width, float height, float spacing,
                                            float angle, int vertical, int /*formulaFlags*/) {
    DrawTextRun({LayerBitmapTarget(), false}, run, face, x, y, width, height, spacing, angle,
                vertical);
}

void TScaleCanvas::DrawTextRunToBitmap(TBitmap* bitmap, std::string_view run, std::string_view face,
                                       float x, float y, float width, float height, float spacing,
                                       float angle, int vertical, int /*formulaFlags*/) {
    DrawTextRun({BitmapTarget(bitmap), false}, run, face, x, y, width, height, spacing, angle,
                vertical);
}

void TScaleCanvas::DrawTextRunToCanvasAndBitmap(TBitmap* bitmap, std::string_view run,
                                                std::string_view face, float x, float y,
                                                float width, float height, float spacing,
                                                float angle, int vertical, int /*formulaFlags*/) {
    DrawTextRun({BitmapTarget(bitmap), true}, run, face, x, y, width, height, spacing, angle,
                vertical);
}

void TScaleCanvas::DrawTextRun(const TTextTarget& to, std::string_view run, std::string_view face,
                               float x, float y, float width, float height, float spacing,
                               float angle, int vertical) {
    if (run.empty()) return;
    // A run whose place, size or turn is not a number has no box to fill: nothing is drawn,
    // where a turn by NaN would leave the glyphs wherever the arithmetic happens to put them.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(spacing) || !std::isfinite(angle))
        return;
    if (to.AlsoControl) SetBitmapPenMode(to.Target.Given, pmCopy);

    // A run ending in leaders is drawn without them, its characters spread so that the last
    // one ends where the leaders would have ended; a run of one character gets no spacing.
    const auto [drawn, sp] = SpreadRun(run, width, spacing, kLongestSpreadRun);

    // Nothing but glyphs reaches the target until the run's lines: it may keep its state.
    struct TTextRunBracket {
        TDrawCanvas* Canvas;
        explicit TTextRunBracket(TDrawCanvas* canvas) : Canvas(canvas) {
            if (Canvas) Canvas->BeginTextRun();
        }
        ~TTextRunBracket() {
            if (Canvas) Canvas->EndTextRun();
        }
        TTextRunBracket(const TTextRunBracket&) = delete;
        TTextRunBracket& operator=(const TTextRunBracket&) = delete;
    };
    std::optional<TTextRunBracket> bracket(std::in_place, TargetCanvas(to.Target));

    WalkRun(drawn, x, y, width, height, sp, angle, View().DirY,
            [&](std::string_view character, float px, float py, double advance, double h) {
                DrawTextChar(to.Target, character, face, px, py, static_cast<float>(advance),
                             static_cast<float>(h), angle, vertical);
            });

    bracket.reset();

    // The box of what was drawn: the leaders' width is already spread over the spacing.
    const float drawnWidth = MeasureRunWidth(drawn, width, static_cast<float>(sp));
    if (TextStyle().FontUnderline != 0 || TextStyle().FontStrikeOut != 0)
        DrawRunLines(to, ComputeTextBox(2, x, y, drawnWidth, height, angle));
    const TTextCorners next =
        ComputeTextBox(2, x, y, static_cast<float>(drawnWidth + sp), height, angle);
    View().Lpx = next[3].X;
    View().Lpy = next[3].Y;
}

void TScaleCanvas::DrawRunLines(const TTextTarget& to, const TTextCorners& box) {
    auto line = [&](TFloatPoint from, TFloatPoint end) {
        if (to.AlsoControl) {
            SetPenColor(TextStyle().FontColor, 0);
            SetPenStyle(1);
            LinePattern().Offset = 0;
            DrawLine(from.X, from.Y, end.X, end.Y);
        }
        SetTargetPenColor(to.Target, TextStyle().FontColor, 0);
        SetTargetPenStyle(to.Target, 1);
        LinePattern().Offset = 0;
        DrawTargetLine(to.Target, from.X, from.Y, end.X, end.Y);
    };
    auto middle = [](TFloatPoint a, TFloatPoint b) {
        return TFloatPoint{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    };
    if (TextStyle().FontUnderline != 0) line(box[3], box[0]);
    if (TextStyle().FontStrikeOut != 0) line(middle(box[3], box[2]), middle(box[0], box[1]));
}

// ---- Characters ----

void TScaleCanvas::DrawCharToLayerBitmap(std::string_view character, std::string_view face, float x,
                                         float y, float advance, float height, float angle,
                                         int vertical) {
    DrawTextChar(LayerBitmapTarget(), character, face, x, y, advance, height, angle, vertical);
}

void TScaleCanvas::DrawCharToBitmap(TBitmap* bitmap, std::string_view character,
                                    std::string_view face, float x, float y, float advance,
                                    float height, float angle, int vertical) {
    DrawTextChar(BitmapTarget(bitmap), character, face, x, y, advance, height, angle, vertical);
}

TColor TScaleCanvas::CurrentFontColor() const {
    if (TextStyle().TextColorSet != 0 && !TextStyle().FontColorIsRed) return TextStyle().TextColor;
    if (TextStyle().FontColor < 0) return Color;
    return Palette[static_cast<size_t>(TextStyle().FontColor % cuFill)];
}

// The face a character's font gets: "@" + face for vertical writing; an empty face takes the
// control font's name.
std::string_view TScaleCanvas::CharFaceName(std::string_view face, int vertical) {
    std::string_view name = face;
    if (vertical == 1 && !face.empty()) {
        // Sized first and filled by copy: GCC 12 takes assign-then-append for a possible
        // overlap and warns.
        charFaceName_.resize(face.size() + 1);
        charFaceName_[0] = '@';
        std::copy(face.begin(), face.end(), charFaceName_.begin() + 1);
        name = charFaceName_;
    }
    if (face.empty()) name = controlCanvas_.Font.Name;
    return name;
}

bool TScaleCanvas::DescribeCharFont(TFont& font, std::string_view name, float advance, float height,
                                    float angle) const {
    // The characters of a run mostly share their sizes and turn: the last ones are remembered.
    struct TCellSizes {
        double Fact = 0;
        float Advance = 0, Height = 0, Angle = 0;
        int FontHeight = 0, FontWidth = 0, Escapement = 0;
    };
    thread_local TCellSizes last;
    const double fact = View().Fact;
    if (fact != last.Fact || advance != last.Advance || height != last.Height ||
        angle != last.Angle) {
        // Fact is negative in the usual upward view, so both sizes come out positive.
        last = {fact,
                advance,
                height,
                angle,
                -FloorToInt(fact * height),
                -FloorToInt(fact * advance * 0.5),
                FloorToInt(angle * 10.0 + 0.5) % 3600};
    }
    font.Name.assign(name);
    font.Height = last.FontHeight;
    font.Width = last.FontWidth;
    font.Escapement = last.Escapement;
    font.Weight = TextStyle().FontWeight;
    font.Italic = TextStyle().FontItalic != 0;
    // A cell of no height or width is below one pixel: the face's default size would be wrong.
    return font.Height != 0 && font.Width != 0;
}

void TScaleCanvas::DrawTextChar(TDrawTarget target, std::string_view character,
                                std::string_view face, float x, float y, float advance,
                                float height, float angle, int vertical) {
    View().Lpx = x;
    View().Lpy = y;
    TDrawCanvas* canvas = TargetCanvas(target);
    if (canvas == nullptr || character.empty()) return;
    const std::string_view name = CharFaceName(face, vertical);
    if (vertical == 1) SetTargetTextAnchor(target, 2);

    TFont& font = canvas->Font;
    const bool sized = DescribeCharFont(font, name, advance, height, angle);
    font.Underline = false; // the run draws its underline and strike lines itself
    font.StrikeOut = false;
    font.Color = CurrentFontColor();
    canvas->Brush.Style = bsClear;
    if (!sized) return;

    const bool doubleByte = IsLeadByte(static_cast<unsigned char>(character[0]));
    glyphBuffer_.assign(doubleByte ? character : ToFullWidth(character));
    float sx = x, sy = y;
    View().WorldToScreen(sx, sy);
    canvas->TextOut(RoundToPixel(sx), RoundToPixel(sy), glyphBuffer_);
}
