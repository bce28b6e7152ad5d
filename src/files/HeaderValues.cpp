// The numbered header values of a drawing: which canvas field each one is, and its text form.
#include "files/HeaderValues.h"

#include "engine/DocumentSettings.h"
#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Slots hold the address of the field, not its value: a table built once shows later changes of
// the canvas, and storing through it writes straight into the document.
THeaderSlot I(int& field) {
    return {THeaderType::Int, &field, nullptr};
}
// Shares IntField with the plain integers; the type matters only on reading, where "1e3" stores
// 1000 here but 1 through an Int slot.
THeaderSlot T(int& field) {
    return {THeaderType::IntTrunc, &field, nullptr};
}
THeaderSlot R(float& field) {
    return {THeaderType::Real, nullptr, &field};
}

} // namespace

// The position in the list is the position in the file, so entries must not be moved: index 11 is
// the paper size and index 30 the paper divisions, the same token numbers the preview reads. An
// entry left out would still compile, shift those after it and leave the last slot an Int with a
// null pointer.
THead2Slots Head2Slots(TScaleCanvas& c) {
    TJwHeaderValues& v = c.JwHeaderState().JwValues;
    TElementCounts& n = c.JwHeaderState().ElementCounts;
    auto& p = v.AfterPrintSettings;
    return {{
        I(n.Lines),
        I(n.Arcs),
        I(n.Texts),
        I(n.Points),
        I(v.AfterElementCounts),
        I(c.TextStyle().TextNo),
        I(v.AfterTextNo[0]),
        I(v.AfterTextNo[1]),
        I(v.AfterTextNo[2]),
        R(c.Layers().CurrentScale),
        I(c.Layers().CurrentLayer),
        I(c.DocumentSettings().PaperSize),
        I(c.DocumentSettings().CurrentColor),
        I(c.DocumentSettings().CurrentLineType),
        R(c.PrintSettings().PrintFramePos.X),
        R(c.PrintSettings().PrintFramePos.Y),
        R(c.DocumentSettings().DocumentDot),
        R(c.DocumentSettings().DocumentDash),
        I(p[0]),
        T(p[1]),
        T(p[2]),
        T(p[3]),
        T(p[4]),
        T(p[5]),
        T(p[6]),
        R(c.View().Grid_dx),
        R(c.View().Grid_dy),
        R(c.View().Grid_x0),
        R(c.View().Grid_y0),
        R(v.AfterGridFloat),
        I(v.PaperDivisions),
        I(v.AfterGridInt),
    }};
}

// The dimension style: four floats, then the six ints of the file (the area unit is not in the
// file), then the kept values.
THead3Slots Head3Slots(TScaleCanvas& c) {
    TJwHeaderValues& v = c.JwHeaderState().JwValues;
    auto& f = c.DocumentSettings().DimensionSettings.Floats;
    // The integers are picked by named index, so the order in the file does not depend on how the
    // array is laid out.
    auto& d = c.DocumentSettings().DimensionSettings.Ints;
    auto& k = v.Head3Floats;
    auto& t = v.Head3Tail;
    // clang-format off
    return {{
        R(f[0]), R(f[1]), R(f[2]), R(f[3]),
        I(d[kDimKeptInt1]), I(d[kDimComma]), I(d[kDimKeptInt2]), I(d[kDimArrowEnds]),
        I(d[kDimLengthUnit]), I(d[kDimDecimals]),
        R(k[0]), R(k[1]), R(k[2]), R(k[3]), R(k[4]), R(k[5]),
        T(v.Head3Ints[0]), I(v.Head3Ints[1]), I(v.Head3Ints[2]),
        R(t[0]), R(t[1]), R(t[2]), R(t[3]), R(t[4]), R(t[5]), R(t[6]), R(t[7]), R(t[8]),
    }};
    // clang-format on
}

// Filled by index, and the sizes of the kept arrays must fit the gaps: the floats take 2 to 16 and
// the integers 20 to 22. An index left unset would be an Int slot with a null pointer, which
// FormatHeaderValue dereferences.
THead4Slots Head4Slots(TScaleCanvas& c) {
    TJwHeaderValues& v = c.JwHeaderState().JwValues;
    THead4Slots table;
    table[0] = table[1] = {THeaderType::Pointer, nullptr, nullptr};
    for (size_t i = 0; i < v.Head4Floats.size(); ++i)
        table[2 + i] = R(v.Head4Floats[i]);
    table[17] = R(v.Head4Kept[0]);
    // The one slot of the three tables written with two fixed decimals.
    table[18] = {THeaderType::Real2, nullptr, &v.Head4Kept[1]};
    table[19] = R(v.Head4Kept[2]);
    for (size_t i = 0; i < v.Head4Ints.size(); ++i)
        table[20 + i] = I(v.Head4Ints[i]);
    table[23] = R(v.Head4Last);
    return table;
}

std::string ShortestFloatText(float value) {
    // The general form of six digits when it holds the value, as the files always had it;
    // more digits only where the float needs them.
    char text[64];
    // Nine significant digits are enough for any finite float. 1234567 gives "1.23457e+06" at six
    // digits, which reads back as 1234570, so the seven-digit "1234567" is taken.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        // Compared as floats: read as a double, "0.1" would not equal the float 0.1 and the loop
        // would run on to nine digits.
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
        // Even the largest float, 39 digits before the point, fits the buffer.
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
        // Checked before narrowing, since long can be wider than int.
        if (value < INT32_MIN || value > INT32_MAX) return false;
        *slot.IntField = static_cast<int>(value);
        return true;
    }
    case THeaderType::IntTrunc: {
        // Truncation comes before the range check, so "-2.9" stores -2 and "2147483647.5" still
        // fits.
        const double value = std::trunc(std::strtod(text.c_str(), nullptr));
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(value >= INT32_MIN && value <= INT32_MAX)) return false;
        *slot.IntField = static_cast<int>(value);
        return true;
    }
    case THeaderType::Real:
    case THeaderType::Real2: {
        const double value = std::strtod(text.c_str(), nullptr);
        // "1e39" is finite as a double but beyond a float, so it is refused before the cast.
        if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return false;
        *slot.RealField = static_cast<float>(value);
        return true;
    }
    // The token is accepted and dropped, as there is no field to hold it.
    case THeaderType::Pointer:
        return true;
    }
    return true;
}

void SettleHead2(TScaleCanvas& canvas) {
    if (canvas.DocumentSettings().CurrentColor < 1) canvas.DocumentSettings().CurrentColor = 1;
    if (canvas.DocumentSettings().CurrentLineType < 1)
        canvas.DocumentSettings().CurrentLineType = 1;
}
