// Number fields of the native files. The float form works on the 18 significant digits of the
// exact value rounded half away from zero at the 15th, exactly as FloatToStr does, but in a
// fixed buffer: writing is dominated by it.
#include "files/NativeFields.h"

#include "engine/Expression.h"
#include "platform/Cp932.h"

#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr int kDigits = 15;

std::string Quote(std::string_view field) {
    // Messages show at most a short piece of a field: a damaged file may hold a huge one.
    constexpr size_t kShown = 40;
    std::string shown(field.substr(0, Cp932CutLength(field, kShown)));
    if (field.size() > shown.size()) shown += "...";
    return Cp932ToQString(shown).toStdString();
}

[[noreturn]] void NotANumber(std::string_view field) {
    throw EConvertError("'" + Quote(field) + "' は数値ではありません");
}
[[noreturn]] void NotAnInteger(std::string_view field) {
    throw EConvertError("'" + Quote(field) + "' は整数ではありません");
}

// Digits of |value| rounded to 15 significant digits (trailing zeros dropped) and the decimal
// exponent: value = 0.d1d2... x 10^exponent. False for zero (after rounding).
bool RoundedDigits(double value, char* digits, int& count, int& exponent) {
    std::array<char, 40> text{};
    // d.ddddddddddddddddde[+-]xx: 18 significant digits, correctly rounded.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                   std::chars_format::scientific, 17)
                         .ptr;
    char raw[18];
    raw[0] = text[0];
    for (int i = 1; i < 18; ++i)
        raw[i] = text[static_cast<size_t>(i) + 1];
    const char* e = text.data() + 19; // 'e'
    int sciExponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, sciExponent);
    exponent = sciExponent + 1;

    for (int i = 0; i < kDigits; ++i)
        digits[i] = raw[i];
    if (raw[kDigits] >= '5') {
        int i = kDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1'; // all nines carried: 1 followed by zeros
            ++exponent;
        }
    }
    count = kDigits;
    while (count > 0 && digits[count - 1] == '0')
        --count;
    return count > 0;
}

struct TColorName {
    const char* Name;
    std::uint32_t Value;
};
// The colour names the class library wrote into settings and drawings (0x00BBGGRR).
constexpr std::array<TColorName, 18> kColorNames = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
    {"clWhite", 0xFFFFFF},
}};

} // namespace

void AppendInt(std::string& out, std::int64_t value) {
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

void AppendFloat(std::string& out, double value) {
    if (value == 0) {
        out += '0';
        return;
    }
    if (!std::isfinite(value)) {
        out += FloatToStr(value);
        return;
    }
    // Whole numbers below 10^15 have no more than 15 digits: nothing to round.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        AppendInt(out, static_cast<std::int64_t>(value));
        return;
    }
    char digits[kDigits];
    int count = 0, exponent = 0;
    if (!RoundedDigits(value, digits, count, exponent)) {
        out += '0';
        return;
    }
    if (value < 0) out += '-';
    if (exponent > kDigits || exponent < -3) {
        out += digits[0];
        if (count > 1) out.append(".").append(digits + 1, static_cast<size_t>(count - 1));
        out += 'E';
        AppendInt(out, exponent - 1);
    } else if (exponent <= 0) {
        out.append("0.").append(static_cast<size_t>(-exponent), '0');
        out.append(digits, static_cast<size_t>(count));
    } else {
        for (int i = 0; i < exponent; ++i)
            out += i < count ? digits[i] : '0';
        if (count > exponent)
            out.append(".").append(digits + exponent, static_cast<size_t>(count - exponent));
    }
}

double FieldDouble(std::string_view field) {
    double value = 0;
    if (!TryStrToFloat(field, value)) NotANumber(field);
    return value;
}

float FieldFloat(std::string_view field) {
    const double value = FieldDouble(field);
    if (std::fabs(value) > std::numeric_limits<float>::max())
        throw EConvertError("'" + Quote(field) + "' は扱える範囲を超えています");
    return static_cast<float>(value);
}

int FieldInt(std::string_view field) {
    int value = 0;
    if (!TryStrToInt(field, value)) NotAnInteger(field);
    return value;
}

int FieldIntOr(std::string_view field, int fallback) {
    int value = 0;
    return TryStrToInt(field, value) ? value : fallback;
}

long double FieldExpression(std::string_view field) {
    // A plain number, the form the writer uses, needs no evaluator.
    double plain = 0;
    if (TryStrToFloat(field, plain)) return plain;
    return EvaluateExpression(field, kExpressionKey);
}

float FieldExpressionFloat(std::string_view field) {
    const long double value = FieldExpression(field);
    return std::fabs(value) <= std::numeric_limits<float>::max() ? static_cast<float>(value) : 0;
}

std::uint32_t FieldColor(std::string_view field) {
    int value = 0;
    if (TryStrToInt(field, value)) return static_cast<std::uint32_t>(value);
    for (const TColorName& color : kColorNames)
        if (Cp932SameText(field, color.Name)) return color.Value;
    throw EConvertError("'" + Quote(field) + "' は色ではありません");
}
