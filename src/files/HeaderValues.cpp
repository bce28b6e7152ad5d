// The numbered header values of a drawing: which canvas field each one is, and its text form.
#include "files/HeaderValues.h"

#include "engine/ScaleCanvas.h"
#include "files/NativeHeader.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Values the JW_CAD header lines read as reals truncated toward zero (1-based): HEAD2 20..25
// and HEAD3 17.
bool TruncatedOnRead(std::span<const THeaderValue> values, size_t i) {
    if (values.size() == 32) return i >= 19 && i <= 24;
    if (values.size() == 28) return i == 16;
    return false;
}

// The native file's value tables, which say where the canvas keeps each value, as slots.
template <size_t N>
std::array<THeaderSlot, N> SlotsOf(std::span<const THeaderValue> values, TScaleCanvas& canvas) {
    std::array<THeaderSlot, N> table{};
    for (size_t i = 0; i < N && i < values.size(); ++i) {
        const THeaderValue& v = values[i];
        void* place = v.Place ? v.Place(canvas) : nullptr;
        THeaderSlot& slot = table[i];
        if (!place) {
            slot.Type = THeaderType::Pointer;
        } else if (v.Type == THeaderValueType::Int) {
            slot.Type = TruncatedOnRead(values, i) ? THeaderType::IntTrunc : THeaderType::Int;
            slot.IntField = static_cast<int*>(place);
        } else {
            slot.Type = v.Type == THeaderValueType::Fixed2 ? THeaderType::Real2 : THeaderType::Real;
            slot.RealField = static_cast<float*>(place);
        }
    }
    return table;
}

} // namespace

THead2Slots Head2Slots(TScaleCanvas& canvas) {
    return SlotsOf<32>(Head2Values(), canvas);
}

THead3Slots Head3Slots(TScaleCanvas& canvas) {
    return SlotsOf<28>(Head3Values(), canvas);
}

THead4Slots Head4Slots(TScaleCanvas& canvas) {
    return SlotsOf<24>(Head4Values(), canvas);
}

std::string ShortestFloatText(float value) {
    // The general form of six digits when it holds the value, as the files always had it;
    // more digits only where the float needs them.
    char text[64];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::string FormatHeaderValue(const THeaderSlot& slot) {
    char text[64];
    switch (slot.Type) {
    case THeaderType::Int:
    case THeaderType::IntTrunc:
        return std::to_string(*slot.IntField);
    case THeaderType::Real:
        return ShortestFloatText(*slot.RealField);
    case THeaderType::Real2:
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*slot.RealField));
        return text;
    case THeaderType::Pointer:
        break;
    }
    return "0";
}

bool StoreHeaderToken(const THeaderSlot& slot, std::string_view token) {
    const std::string text(token); // the conversions need a terminated string
    switch (slot.Type) {
    case THeaderType::Int: {
        const long value = std::strtol(text.c_str(), nullptr, 10);
        if (value < INT32_MIN || value > INT32_MAX) return false;
        *slot.IntField = static_cast<int>(value);
        return true;
    }
    case THeaderType::IntTrunc: {
        const double value = std::trunc(std::strtod(text.c_str(), nullptr));
        if (!(value >= INT32_MIN && value <= INT32_MAX)) return false;
        *slot.IntField = static_cast<int>(value);
        return true;
    }
    case THeaderType::Real:
    case THeaderType::Real2: {
        const double value = std::strtod(text.c_str(), nullptr);
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
        *slot.RealField = static_cast<float>(value);
        return true;
    }
    case THeaderType::Pointer:
        return true;
    }
    return true;
}

void SettleHead2(TScaleCanvas& canvas) {
    if (canvas.CurrentColor < 1) canvas.CurrentColor = 1;
    if (canvas.CurrentLineType < 1) canvas.CurrentLineType = 1;
    canvas.Dot = canvas.DocumentDot;
    canvas.Dash = canvas.DocumentDash;
}
