// TTextState: the text kinds, the current text style and the run state of the text renderers.
// The canvas hands it out as canvas.TextStyle() (canvas.TextStyle().TextKindFont[k],
// canvas.TextStyle().FontHeight).
#pragma once

#include "engine/ShapeRecords.h"
#include "platform/Bitmap.h"

#include <array>
#include <cstdint>
#include <string>

struct TTextState {
    // The text kinds 0..10: colour index, sizes in 0.1 mm and font.
    std::array<std::int16_t, 11> TextKindPen{};
    std::array<std::int16_t, 11> TextKindWidth{};  // 0.1 mm
    std::array<std::int16_t, 11> TextKindHeight{}; // 0.1 mm
    std::array<std::int16_t, 11> TextKindSpace{};  // 0.1 mm
    std::array<std::string, 11> TextKindFont;

    // Run style of the next text run and the face name of the current run.
    int FontWeight = 0;
    TByte FontItalic = 0, FontUnderline = 0, FontStrikeOut = 0;
    std::string FontName;

    // The current text kind, colour and sizes (millimetres) and how texts are shown.
    int TextNo = 0;
    int FontColor = 1;
    float FontHeight = 3.0f;
    float FontWidth = 3.0f;
    float TextSpace = 0;
    float FontShowHeight = 2.0f;
    bool VectorText = false;
    int TextPosition = 0;
    int TabSpace = 2;
    bool FontColorIsRed = false;
    int TextIndex = 0;

    // The anchor type last given to SetTextAnchor or one of its bitmap forms.
    int TextAnchor = 0;

    // A colour given by a tag, in force while TextColorSet is 1 (and FontColorIsRed is false).
    TColor TextColor = 0;
    TByte TextColorSet = 0;
    // The run state a text starts with; end tags return to it.
    struct TSavedFontState {
        int Weight = 0;
        TByte Italic = 0, Underline = 0, StrikeOut = 0;
        int Color = 0;
        float Width = 0, Height = 0, Space = 0;
        std::string Name;
        TColor TextColor = 0;
    };
    TSavedFontState SavedFontState;
};
