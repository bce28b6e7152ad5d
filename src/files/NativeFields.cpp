// Number fields of the native files. The float form works on the 18 significant digits of the
// exact value rounded half away from zero at the 15th, exactly as FloatToStr does, but in a
// fixed buffer and in integers from the float's own bits: writing is dominated by it.
#include "files/NativeFields.h"

#include "engine/Expression.h"
#include "platform/Cp932.h"

#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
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
[[noreturn]] void OutOfRange(std::string_view field) {
    throw EConvertError("'" + Quote(field) + "' は扱える範囲を超えています");
}

using TUint128 = unsigned __int128;

constexpr std::uint64_t kTen17 = 100000000000000000ull;
constexpr std::uint64_t kTen18 = 1000000000000000000ull;

constexpr std::array<TUint128, 41> PowersOfFive() {
    std::array<TUint128, 41> powers{};
    powers[0] = 1;
    for (size_t i = 1; i < powers.size(); ++i)
        powers[i] = powers[i - 1] * 5;
    return powers;
}
constexpr std::array<TUint128, 41> kPowersOfFive = PowersOfFive();

// The 18 significant digits of |value| rounded to nearest, ties to even (what the C library
// prints), as an integer in [10^17, 10^18) with value ~ digits x 10^(exponent - 18), computed
// exactly in integers for a value that is a normal 32-bit float of ordinary size. False when the
// value is none (the caller then asks the library).
bool ExactDigits18(double value, std::uint64_t& digits, int& exponent) {
    const float f = static_cast<float>(value);
    if (static_cast<double>(f) != value) return false;
    // The float's own fields: value = m x 2^e with m of 24 bits, the top one set.
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const int field = static_cast<int>((bits >> 23) & 0xFF);
    if (field == 0) return false; // subnormal: far below the range taken here
    const std::uint64_t m = (bits & 0x7FFFFFu) | 0x800000u;
    const int binaryExponent = field - 126; // value = (m / 2^24) x 2^binaryExponent
    const int e = binaryExponent - 24;
    // floor(log10(value)) is k0 or k0 + 1, k0 from the binary exponent (78913 / 2^18 ~
    // log10(2)), so value x 10^p holds 18 digits or 19 (below 2 x 10^18, since value < 2^binary
    // exponent < 2 x 10^(k0 + 1)): one multiplication for either, the 19 rounded at their last.
    const int k0 = ((binaryExponent - 1) * 78913) >> 18;
    const int p = 17 - k0;
    if (p < 0 || p >= static_cast<int>(kPowersOfFive.size())) return false;
    // value x 10^p = m x 5^p x 2^(e + p): its whole part q and the rest below the binary point
    const TUint128 scaled = static_cast<TUint128>(m) * kPowersOfFive[static_cast<size_t>(p)];
    const int shift = e + p;
    TUint128 q, rest = 0, half = 0;
    if (shift >= 0) {
        if (shift > 40) return false;
        q = scaled << shift;
    } else {
        const int s = -shift;
        if (s >= 120) return false;
        q = scaled >> s;
        rest = scaled & ((static_cast<TUint128>(1) << s) - 1);
        half = static_cast<TUint128>(1) << (s - 1);
    }
    exponent = 18 - p;
    if (q >= kTen18) {
        auto d = static_cast<std::uint64_t>(q) / 10; // below 2 x 10^18: a 64-bit division
        const auto r = static_cast<std::uint64_t>(q) - d * 10;
        if (r > 5 || (r == 5 && (rest != 0 || (d & 1) != 0))) ++d;
        ++exponent;
        q = d;
    } else if (rest > half || (rest == half && rest != 0 && (q & 1) != 0)) {
        ++q;
    }
    if (q == kTen18) { // rounded up to a further digit
        q = kTen17;
        ++exponent;
    }
    if (q < kTen17) return false;
    digits = static_cast<std::uint64_t>(q);
    return true;
}

// The same digits from the library, for values ExactDigits18 does not take.
void LibraryDigits18(double value, std::uint64_t& digits, int& exponent) {
    std::array<char, 40> text{};
    // d.ddddddddddddddddde[+-]xx: 18 significant digits, correctly rounded.
    const auto end = std::to_chars(text.data(), text.data() + text.size(), std::fabs(value),
                                   std::chars_format::scientific, 17)
                         .ptr;
    digits = static_cast<std::uint64_t>(text[0] - '0');
    for (size_t i = 2; i < 19; ++i)
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    const char* e = text.data() + 19; // 'e'
    int sciExponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, sciExponent);
    exponent = sciExponent + 1;
}

// The eight decimal digits of n < 10^8 as characters, the first in the lowest byte: the
// divisions by 10 000, 100 and 10 are done in all lanes of the word at once, by multiplying with
// reciprocals that are exact for the lanes' ranges (10486 / 2^20 below 10 000, 103 / 2^10
// below 100).
std::uint64_t EightDigits(std::uint32_t n) {
    static_assert(std::endian::native == std::endian::little);
    const std::uint64_t fours = (n / 10000) | (static_cast<std::uint64_t>(n % 10000) << 32);
    const std::uint64_t hundreds = ((fours * 10486) >> 20) & 0x0000007F0000007Full;
    const std::uint64_t pairs = hundreds | ((fours - hundreds * 100) << 16);
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    return (tens | ((pairs - tens * 10) << 8)) + 0x3030303030303030ull;
}

// Digits of |value| rounded to 15 significant digits and the decimal exponent: value =
// 0.d1d2... x 10^exponent. `digits` gets all 15 as characters, the first in the lowest byte and
// '0' in the 16th: they stay in registers until stored whole. `count` leaves out the trailing
// zeros. The 18 correctly rounded digits are rounded half away from zero at the 15th, as
// FloatToStr rounds. False for zero.
bool RoundedDigits(double value, TUint128& digits, int& count, int& exponent) {
    std::uint64_t d18 = 0;
    if (!ExactDigits18(value, d18, exponent)) LibraryDigits18(value, d18, exponent);
    std::uint64_t d15 = d18 / 1000;
    if ((d18 / 100) % 10 >= 5) ++d15;
    if (d15 >= 1000000000000000ull) { // all nines carried
        d15 /= 10;
        ++exponent;
    }
    if (d15 == 0) return false;
    // "0" and the first seven digits, then the last eight.
    constexpr std::uint32_t kTen8 = 100000000;
    const std::uint64_t high = EightDigits(static_cast<std::uint32_t>(d15 / kTen8));
    const std::uint64_t low = EightDigits(static_cast<std::uint32_t>(d15 % kTen8));
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    digits = (static_cast<TUint128>(low) << 56) | (high >> 8) | (static_cast<TUint128>('0') << 120);
    // The last digit that is not '0': the highest byte of the word that differs from '0'.
    const std::uint64_t lowRest = low ^ kZeros;
    count = lowRest != 0 ? kDigits - std::countl_zero(lowRest) / 8
                         : 7 - std::countl_zero(high ^ kZeros) / 8;
    return true;
}

// Stores the 16 characters of `text` at `to`.
void Store16(char* to, TUint128 text) {
    std::memcpy(to, &text, 16);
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

char* FormatInt(char* to, std::int64_t value) {
    return std::to_chars(to, to + 20, value).ptr; // the longest: -9223372036854775808
}

char* FormatFloat(char* to, double value) {
    if (value == 0) {
        *to = '0';
        return to + 1;
    }
    const double magnitude = std::fabs(value);
    if (!(magnitude <= std::numeric_limits<double>::max())) { // infinite or not a number
        const std::string text = FloatToStr(value);
        return std::copy(text.begin(), text.end(), to);
    }
    // Whole numbers below 10^15 have no more than 15 digits: nothing to round.
    if (magnitude < 1e15) {
        const auto whole = static_cast<std::int64_t>(value);
        if (static_cast<double>(whole) == value) return FormatInt(to, whole);
    }
    // The digits are stored in blocks of 16 characters whatever their count (the buffers have
    // room for it), and the end is set after the digits that count.
    TUint128 digits = 0;
    int count = 0, exponent = 0;
    if (!RoundedDigits(value, digits, count, exponent)) {
        *to = '0';
        return to + 1;
    }
    if (value < 0) *to++ = '-';
    if (exponent > kDigits || exponent < -3) { // d.ddddE-x
        *to = static_cast<char>(digits);
        to[1] = '.';
        Store16(to + 2, digits >> 8);
        to += count > 1 ? count + 1 : 1;
        *to++ = 'E';
        return FormatInt(to, exponent - 1);
    }
    if (exponent <= 0) { // 0.00ddd
        std::memcpy(to, "0.000", 5);
        Store16(to + 2 - exponent, digits);
        return to + 2 - exponent + count;
    }
    // ddd.ddd, or ddd000 (the zeros are the digits' own)
    Store16(to, digits);
    if (count <= exponent) return to + exponent;
    to[exponent] = '.';
    Store16(to + exponent + 1, digits >> (8 * exponent));
    return to + count + 1;
}

void AppendInt(std::string& out, std::int64_t value) {
    char buffer[kNumberTextSize];
    out.append(buffer, FormatInt(buffer, value));
}

void AppendFloat(std::string& out, double value) {
    char buffer[kNumberTextSize];
    out.append(buffer, FormatFloat(buffer, value));
}

namespace {

// 10^0 .. 10^22, all held exactly in a double.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The commonest form a drawing holds by the million: an optional minus, digits, at most one
// point and more digits, no exponent. When the digits make an integer below 2^53 and stand at
// most 22 places behind the point, integer and power of ten are both held exactly and the one
// division rounds exactly as the general conversion rounds the decimal value. False for
// anything else, which the general conversion then judges.
bool PlainDecimal(std::string_view field, double& value) {
    const char* p = field.data();
    const char* const end = p + field.size();
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    if (p == end || *p < '0' || *p > '9' || end - p > 19) return false;
    std::uint64_t digits = 0;
    int places = -1; // behind the point; -1 before it
    for (; p < end; ++p) {
        if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            if (places >= 0) ++places;
        } else if (*p == '.' && places < 0) {
            places = 0;
        } else {
            return false;
        }
    }
    if (digits > (std::uint64_t{1} << 53) || places > 22) return false;
    value = static_cast<double>(digits);
    if (places > 0) value /= kPowersOfTen[static_cast<size_t>(places)];
    if (negative) value = -value;
    return true;
}

} // namespace

double FieldDouble(std::string_view field) {
    double value = 0;
    if (PlainDecimal(field, value)) return value;
    // The writer's own forms (a digit or a minus and a digit first, read whole) take the short
    // way; anything else, blanks, a plus sign or an exponent out of range included, is judged
    // by the general conversion.
    const char* begin = field.data();
    const char* end = begin + field.size();
    const char* digits = !field.empty() && field[0] == '-' ? begin + 1 : begin;
    if (digits < end && *digits >= '0' && *digits <= '9') {
        const auto [ptr, ec] = std::from_chars(begin, end, value);
        if (ec == std::errc() && ptr == end) return value;
    }
    if (!TryStrToFloat(field, value)) NotANumber(field);
    return value;
}

float FieldFloat(std::string_view field) {
    const double value = FieldDouble(field);
    if (std::fabs(value) > std::numeric_limits<float>::max()) OutOfRange(field);
    return static_cast<float>(value);
}

int FieldInt(std::string_view field) {
    int value = 0;
    if (!TryStrToInt(field, value)) NotAnInteger(field);
    return value;
}

int FieldIntWithin(std::string_view field, int least, int most) {
    const int value = FieldInt(field);
    if (value < least || value > most) OutOfRange(field);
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
    // A colour is 24 bits of RGB: a negative number (-1, $FFFFFFFF) keeps its low 24 bits, so
    // that what is read is written back as a number this reads again.
    if (TryStrToInt(field, value)) return static_cast<std::uint32_t>(value) & 0xFFFFFFu;
    for (const TColorName& color : kColorNames)
        if (Cp932SameText(field, color.Name)) return color.Value;
    throw EConvertError("'" + Quote(field) + "' は色ではありません");
}
