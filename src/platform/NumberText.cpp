// Float formatting works on a decimal digit string rounded half away from zero from the 18
// significant digits of the exact value, so ties round as the class library this replaces did.
// std::to_chars and std::from_chars do the binary conversions; they never look at the locale.
#include "platform/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// ToDecimal cuts its digit string to this length, and FloatToStrF clamps to it both the precision
// and, for the fixed forms, the number of decimals.
constexpr int kMaxPrecision = 18;

// value = 0.d1d2d3... * 10^exponent; no digits means zero.
struct TDecimal {
    // Zero carries no sign: ToDecimal clears this wherever it returns no digits, so the formatters
    // can print the minus without testing for "-0".
    bool negative = false;
    std::string digits;
    // The point stands before the first digit: 1234.5 is digits "12345" with exponent 4, and 0.05
    // is "5" with exponent -1. For a positive exponent it is the number of integer digits.
    int exponent = 0;
};

// Rounds |value| to at most `precision` significant digits and at most `decimals` digits
// after the point, then drops trailing zeros.
TDecimal ToDecimal(double value, int precision, int decimals) {
    TDecimal result;
    result.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0) {
        result.negative = false;
        return result;
    }
    // The longest text takes 24 characters: 18 digits, the point and an exponent such as "e-308".
    char buffer[64];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                             kMaxPrecision - 1)
                   .ptr;
    std::string_view text(buffer, static_cast<size_t>(end - buffer)); // d.ddd...e+XX
    size_t ePos = text.find('e');
    std::string digits;
    digits.reserve(kMaxPrecision + 1);
    for (char c : text.substr(0, ePos))
        if (c != '.') digits += c;
    int sciExponent = 0;
    std::string_view expText = text.substr(ePos + 1);
    // from_chars reads a leading '-' but no '+', so the plus has to go first.
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), sciExponent);
    // Moves the point from after the first digit to before it: 1.2345e+03 becomes 0.12345 with
    // exponent 4.
    int exponent = sciExponent + 1;

    int keep = std::min<int>(precision, static_cast<int>(digits.size()));
    // The digits up to the last wanted decimal number exponent + decimals: 1234.5 with 2 decimals
    // allows 6. For numbers below 1 this can reach zero or less.
    keep = std::min(keep, exponent + decimals);
    // The first digit lies at least one place beyond the first dropped one, so the value is under
    // half a unit and rounds to zero: 0.004 with 1 decimal gives keep -1. A keep of exactly 0 goes
    // on, because the first digit can still round up.
    if (keep < 0) {
        result.negative = false;
        return result;
    }
    bool roundUp = static_cast<size_t>(keep) < digits.size() && digits[keep] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
        int i = keep - 1;
        // Carries through the nines: 9.96 to 1 decimal keeps "99", which turns to "00" here. The
        // carry then runs off the front and leaves "10" with exponent 2, which is 10.0.
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back(); // the carried digit replaces the last, now zero
            // Reached when keep was 0: 0.05 to 1 decimal keeps no digit but rounds up, giving "1"
            // with exponent 0, which is 0.1.
            if (digits.empty()) digits = "1";
            ++exponent;
        }
    }
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    // Only a keep of 0 that did not round up gets here, as -0.001 to 2 decimals does; dropping the
    // sign makes it print as "0.00".
    if (digits.empty()) {
        result.negative = false;
        return result;
    }
    result.digits = std::move(digits);
    result.exponent = exponent;
    return result;
}

// Reads zeros on both sides of the stored digits, which lets the formatters ask for places before
// the first digit or after the trimmed trailing zeros.
char DigitAt(const TDecimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

void AppendExponent(std::string& out, int exponent, int minDigits, bool forceSign) {
    out += 'E';
    if (exponent < 0)
        out += '-';
    else if (forceSign)
        out += '+';
    std::string number = std::to_string(std::abs(exponent));
    // The test also keeps the unsigned subtraction from wrapping when the exponent already has
    // more digits than asked for.
    if (static_cast<int>(number.size()) < minDigits) out.append(minDigits - number.size(), '0');
    out += number;
}

std::string FormatGeneral(const TDecimal& d, int precision, int expDigits) {
    if (d.digits.empty()) return "0";
    std::string out = d.negative ? "-" : "";
    int count = static_cast<int>(d.digits.size());
    // With 15 digits, 1E14 (exponent 15) is written out in full and 1E15 (exponent 16) takes the
    // exponent form. At the small end 0.0001 (exponent -3) stays plain and 0.00001 becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3) {
        out += d.digits[0];
        if (count > 1) out.append(".").append(d.digits, 1);
        AppendExponent(out, d.exponent - 1, expDigits, false);
    } else if (d.exponent <= 0) {
        out.append("0.").append(-d.exponent, '0').append(d.digits);
    } else {
        // Trailing zeros were trimmed, so 1200 is "12" with exponent 4 and DigitAt supplies the
        // last two digits.
        for (int i = 0; i < d.exponent; ++i)
            out += DigitAt(d, i);
        if (count > d.exponent) out.append(".").append(d.digits, d.exponent);
    }
    return out;
}

std::string FormatExponent(const TDecimal& d, int precision, int expDigits) {
    std::string out = d.negative ? "-" : "";
    out += DigitAt(d, 0);
    if (precision > 1) {
        out += '.';
        for (int i = 1; i < precision; ++i)
            out += DigitAt(d, i);
    }
    // The stored exponent counts from before the first digit, the printed one from after it, hence
    // the 1 less. Zero has no digits and prints exponent 0, not -1.
    AppendExponent(out, d.digits.empty() ? 0 : d.exponent - 1, expDigits, true);
    return out;
}

std::string FormatFixed(const TDecimal& d, int decimals, bool thousands) {
    std::string out = d.negative ? "-" : "";
    // Numbers below 1 still get one integer digit, the '0' before the point.
    int intDigits = std::max(d.exponent, 1);
    for (int i = 0; i < intDigits; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before i = 1 (6 left) and one before i = 4 (3 left).
        if (thousands && i > 0 && (intDigits - i) % 3 == 0) out += ',';
        out += d.exponent > 0 ? DigitAt(d, i) : '0';
    }
    if (decimals > 0) {
        out += '.';
        // Starts at the first digit after the point. For 0.05 (exponent -1) the indexes are -1 and
        // 0, which read '0' and '5'.
        for (int i = 0; i < decimals; ++i)
            out += DigitAt(d, d.exponent + i);
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// True when the number's text (already checked as one) lies beyond the largest double by no more
// than rounding it to a single significant digit adds (2E308).
bool WrittenLargestDouble(std::string_view text) {
    static_assert(std::numeric_limits<long double>::max_exponent10 > 309,
                  "needs a type wider than double to compare");
    long double wide = 0;
    // A number too large even for long double sets ec and is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), wide);
    return ec == std::errc() && std::fabs(wide) <= 2e308L;
}

} // namespace

std::string FloatToStr(double value) {
    return FloatToStrF(value, ffGeneral, 15, 0);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    // ToDecimal needs digits and an exponent to take apart, which NaN and infinity do not have, so
    // both are answered before it is called.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, kMaxPrecision);
    switch (format) {
    case ffExponent:
        // 9999 decimals is more than a double's smallest exponent can use up, so precision alone
        // limits the digits here and in the general form.
        return FormatExponent(ToDecimal(value, precision, 9999), precision,
                              std::clamp(digits, 0, 4));
    case ffFixed:
    case ffNumber: {
        digits = std::clamp(digits, 0, kMaxPrecision);
        TDecimal d = ToDecimal(value, precision, digits);
        // Tested after rounding, since a carry can add an integer digit: 999.5 with precision 3
        // rounds to exponent 4 and comes out as "1E3".
        if (d.exponent > precision) return FormatGeneral(d, precision, 0);
        return FormatFixed(d, digits, format == ffNumber);
    }
    case ffGeneral:
    default:
        return FormatGeneral(ToDecimal(value, precision, 9999), precision,
                             std::clamp(digits, 0, 4));
    }
}

std::string IntToStr(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

bool TryStrToFloat(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        // Once the plus is stripped, "+-5" would otherwise read as -5.
        if (!text.empty() && text[0] == '-') return false;
    }
    // Check the shape first: from_chars would also take "inf", "nan" and hex forms.
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    int mantissaDigits = 0, intDigits = 0;
    // Leading zeros stay out of intDigits: "0012.5" has 5 mantissaDigits but 2 intDigits.
    bool seenNonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits)
        if (seenNonZero || text[i] != '0') seenNonZero = true, ++intDigits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i)
            ++mantissaDigits;
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (mantissaDigits == 0) return false;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        size_t start = i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent mark needs at least one digit after it, so "1E" and "1E+" are refused.
        if (i == text.size() || !IsDigit(text[i])) return false;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        std::string_view expText = text.substr(start, i - start);
        if (expText[0] == '+') expText.remove_prefix(1);
        if (std::from_chars(expText.data(), expText.data() + expText.size(), exponent).ec !=
            std::errc())
            exponent = expText[0] == '-' ? -100000 : 100000;
    }
    if (i != text.size()) return false;
    double parsed = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero. Too large is no number, except what the largest double
        // becomes when written with fewer digits ("1.79769313486232E308", or "2E+308" with one):
        // that is the largest double, so that every number written reads back.
        if (static_cast<long long>(intDigits) + exponent > 0) {
            if (!WrittenLargestDouble(text)) return false;
            parsed = text[0] == '-' ? -DBL_MAX : DBL_MAX;
        } else {
            // The sign survives underflow: "-1E-400" gives -0.0, which FloatToStr writes as "0".
            parsed = text[0] == '-' ? -0.0 : 0.0;
        }
    } else if (ec != std::errc() || ptr != text.data() + text.size()) {
        return false;
    }
    // The caller's variable is written only here, so a refused text leaves it as it was.
    value = parsed;
    return true;
}

double StrToFloat(std::string_view text) {
    double value;
    if (!TryStrToFloat(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

double StrToFloatDef(std::string_view text, double defaultValue) {
    double value;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

bool TryStrToInt(std::string_view text, int& value) {
    // Up to 9 plain digits, the form files hold by the million, cannot overflow: read directly.
    if (!text.empty() && text.size() <= 9) {
        int digits = 0;
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            digits = digits * 10 + (text[i] - '0');
        // Anything but plain digits, such as "-5" or "$1F", falls through to the full parse below
        // with the text still whole.
        if (i == text.size()) {
            value = digits;
            return true;
        }
    }
    // Only leading blanks are skipped. A trailing one stops from_chars early and the text is
    // refused, unlike in TryStrToFloat.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text[0] == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches a bare "-" or "$", and a second sign as in "--5" or "$-5".
    if (text.empty() || text[0] == '+' || text[0] == '-') return false;
    // 64 bits hold values past the int range, so the limits below can be compared directly; longer
    // numbers already fail in from_chars.
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    if (base == 16) {
        // Hexadecimal is a 32-bit pattern, negated as such: "$FFFFFFFF" and "-$1" are both -1.
        if (magnitude > 0xFFFFFFFFu) return false;
        auto bits = static_cast<std::uint32_t>(magnitude);
        // Unsigned subtraction wraps, so "-$80000000" is well defined and gives -2147483648.
        value = static_cast<std::int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    // The negative side reaches one further, which lets "-2147483648" through. The negation below
    // is done in 64 bits because 2147483648 does not fit an int.
    if (magnitude > (negative ? 2147483648u : 2147483647u)) return false;
    value = static_cast<int>(negative ? -static_cast<std::int64_t>(magnitude)
                                      : static_cast<std::int64_t>(magnitude));
    return true;
}

int StrToInt(std::string_view text) {
    int value;
    // The message quotes the text as the caller passed it, blanks included, since TryStrToInt
    // trims only its own view.
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

int StrToIntDef(std::string_view text, int defaultValue) {
    int value;
    return TryStrToInt(text, value) ? value : defaultValue;
}
