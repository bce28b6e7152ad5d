// TScaleCanvas: texts turned into selected lines along their glyph outlines. The run is laid out
// as the text renderer lays it out (TextRender.cpp); every outline segment is added through the
// line family, which is why this stands in shapes/ above the renderer.
#include "engine/RunLayout.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextLeaders.h"
#include "engine/TextState.h"
#include "engine/Transforms.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/UserQuestions.h"

#include <cmath>

using namespace TextLeaders;

int TScaleCanvas::TextToOutlineLines(std::string_view text, std::string_view face, float x, float y,
                                     float width, float height, float spacing, float angle,
                                     int vertical, int color, int lineType, int layer, int visible,
                                     int searchable) {
    if (text.empty()) return 0;
    const TLeaderSplit leaders = FindTrailingLeaders(text);
    if (leaders.Characters > 0 && leaders.BeforeBytes >= kLongestSpreadRun) return 0;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        !std::isfinite(spacing) || !std::isfinite(angle))
        return 0;
    const auto [drawn, sp] = SpreadRun(text, width, spacing, kLongestSpreadRun);
    // The run is walked from its bottom-left corner, as the renderer walks it, and each glyph
    // traced at the bottom-left corner of its own cell, as the renderer draws it.
    const TTextCorners unit = ComputeTextBox(2, 0, 0, 1, 1, angle);
    const float upX = unit[1].X - unit[0].X, upY = unit[1].Y - unit[0].Y;
    int added = 0;
    WalkRun(drawn, x - upX * height, y - upY * height, width, height, sp, angle, View().DirY,
            [&](std::string_view character, float px, float py, double advance, double h) {
                added += CharToOutlineLines(character, face, px, py, static_cast<float>(advance),
                                            static_cast<float>(h), angle, vertical, color, lineType,
                                            layer, visible, searchable);
            });
    View().Lpx = x;
    View().Lpy = y;
    return added;
}

int TScaleCanvas::CharToOutlineLines(std::string_view character, std::string_view face, float x,
                                     float y, float advance, float height, float angle,
                                     int vertical, int color, int lineType, int layer, int visible,
                                     int searchable) {
    constexpr size_t kPathCapacity = 10000, kMostPoints = 1000;
    View().Lpx = x;
    View().Lpy = y;
    if (character.empty()) return 0;
    // Every glyph is traced with the alignment the renderer draws it with (the bottom-left corner
    // of its cell on the point), whatever alignment the control had: a font's cell is taller
    // than its em, so a glyph hung from the top would lie off the drawn one.
    SetTextAnchor(2);
    TFont& font = controlCanvas_.Font;
    const bool sized = DescribeCharFont(font, CharFaceName(face, vertical), advance, height, angle);
    font.Underline = TextStyle().FontUnderline != 0;
    font.StrikeOut = TextStyle().FontStrikeOut != 0;
    font.Color = CurrentFontColor();
    controlCanvas_.Brush.Style = bsClear;

    const bool doubleByte = IsLeadByte(static_cast<unsigned char>(character[0]));
    glyphBuffer_.assign(doubleByte ? character : ToFullWidth(character));
    // The glyph is written at the pixel of the world origin; its points are taken back to world
    // offsets from that same pixel.
    float sx = 0, sy = 0;
    View().WorldToScreen(sx, sy);
    const int px0 = static_cast<int>(sx), py0 = static_cast<int>(sy);
    float wx0 = static_cast<float>(px0), wy0 = static_cast<float>(py0);
    View().ScreenToWorld(wx0, wy0);
    outline_.clear();
    if (sized) controlCanvas_.TextPath(px0, py0, glyphBuffer_, outline_);
    const size_t n = outline_.size();
    // A blank has no outline: nothing to convert, nothing lost.
    if (sized && n == 0) return 0;
    if (n == 0 || n > kPathCapacity) {
        // The system error code of the original has no counterpart here: it is always 0.
        UserQuestions().ShowMessage(QString(),
                                    QStringLiteral("一部変換できませんでした。\n\rエラーコード:0"),
                                    TMessageKind::Error);
        return 0;
    }
    if (n > kMostPoints) {
        UserQuestions().ShowMessage(QString(), QStringLiteral("要素が多すぎます"),
                                    TMessageKind::Warning);
        return 0;
    }
    int added = 0;
    TFloatPoint start, previous;
    auto line = [&](TFloatPoint a, TFloatPoint b) {
        added += AddSelectedLineAndDraw(color, lineType, a.X, a.Y, b.X, b.Y, layer, visible,
                                        searchable) == 0;
    };
    for (const TPathPoint& p : outline_) {
        float wx = p.X, wy = p.Y;
        View().ScreenToWorld(wx, wy);
        const TFloatPoint here{x + (wx - wx0), y + (wy - wy0)};
        if (p.Type == PT_MOVETO) {
            start = here;
        } else if (p.Type == (PT_LINETO | PT_CLOSEFIGURE)) {
            line(previous, here);
            line(here, start);
        } else {
            line(previous, here);
        }
        previous = here;
    }
    return added;
}
