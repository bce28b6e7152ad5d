// The document's numeric header values as three numbered lists of slots: the 32 values of HEAD2,
// the 28 of HEAD3 and the 24 of HEAD4. Each slot names the canvas field a value lives in and its
// type. The native drawing file writes them as its sections of those names (NativeHeader) and
// the JW_CAD drawing file as its three header lines, in the same order; the text forms here are
// the JW_CAD ones: the general form of reals, and reals truncated where the lines hold them.
#pragma once

#include <array>
#include <string>
#include <string_view>

class TScaleCanvas;

enum class THeaderType {
    Int,      // a decimal integer
    IntTrunc, // read as a real and truncated toward zero, written as an integer
    Real,     // shortest text that reads back as the same float
    Real2,    // fixed notation with exactly two decimals
    Pointer,  // HEAD4 1 and 2: the JW_CAD string-area pointers, not a canvas field
};

struct THeaderSlot {
    THeaderType Type = THeaderType::Int;
    int* IntField = nullptr;    // Int and IntTrunc
    float* RealField = nullptr; // Real and Real2
};

using THead2Slots = std::array<THeaderSlot, 32>;
using THead3Slots = std::array<THeaderSlot, 28>;
using THead4Slots = std::array<THeaderSlot, 24>;

// The table of a canvas; they point into it and live as long as it does. HEAD2 1..4 are the
// element counts of lines, arcs, texts and points (refresh them before writing).
THead2Slots Head2Slots(TScaleCanvas& canvas);
THead3Slots Head3Slots(TScaleCanvas& canvas);
THead4Slots Head4Slots(TScaleCanvas& canvas);

// The value of a slot as text, without separator (a Pointer slot gives "0").
std::string FormatHeaderValue(const THeaderSlot& slot);
// The general form ("%g") of a float, with more digits where six do not read back as the same
// float ("1", "1.5", "0.1", "1234567").
std::string ShortestFloatText(float value);

// Stores a token into its slot: integers with a decimal string-to-long conversion, reals with a
// string-to-double conversion (text after the number is ignored, no number gives 0). False, and
// the slot untouched, for a real that is not finite or out of the float range.
bool StoreHeaderToken(const THeaderSlot& slot, std::string_view token);

// After HEAD2 was read: colour and line type below 1 become 1. The dot and dash lengths HEAD2
// carries are the printed line types' (millimetres); the screen's pattern (pixels) stays as the
// new document and the window set it.
void SettleHead2(TScaleCanvas& canvas);
