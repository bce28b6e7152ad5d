// The expression evaluator: a recursive-descent parser over CP932 bytes, one small parser object
// per evaluation (no shared state, so it may be entered again). Errors unwind as an exception to
// the entry point, which turns every one of them into the value 0.
#include "engine/Expression.h"

#include "platform/Cp932.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Signs the evaluator reads, as CP932 bytes.
constexpr unsigned char kSignLead = 0x81;          // lead byte of ×, ÷ and √
constexpr unsigned char kTimesTrail = 0x7E;        // × (\x81\x7E)
constexpr unsigned char kDivideTrail = 0x80;       // ÷ (\x81\x80)
constexpr std::string_view kPiWord = "\x83\xCE";   // π
constexpr std::string_view kRootWord = "\x81\xE3"; // √
constexpr unsigned char kMiddleDot = 0xA5;         // ･ half-width katakana middle dot: multiply
constexpr unsigned char kDegreeMark = 0xDF;        // ﾟ half-width semi-voiced mark: degrees

constexpr long double kRadiansPerDegree = 0.017453292519943295L;
constexpr size_t kMaxNameLetters = 14;
constexpr size_t kMaxWordBytes = 255;
// Brackets and parenthesised calls nest at most this deep; deeper text is an error instead of a
// stack overflow.
constexpr int kMaxNesting = 256;
// Exponents of ten beyond this give 0 or infinity in every floating type, so clamping a
// truncated argument to it changes no result and keeps the conversion to int defined.
constexpr long double kExponentClamp = 100000;

// Error codes carried by the exception; the caller only ever sees the value 0.
enum EvaluationErrorCode {
    kDivisionByZero = 5,
    kSyntaxError = 9, // also domain errors and overflow
};

struct EvaluationError {
    EvaluationErrorCode code;
};

[[noreturn]] void Fail(EvaluationErrorCode code) {
    throw EvaluationError{code};
}

// An overflowing or undefined intermediate value is an error, never a value that travels on.
long double Finite(long double value) {
    if (!std::isfinite(value)) Fail(kSyntaxError);
    return value;
}

// The steps taken in double precision; a value beyond its range is an overflow.
double ToDouble(long double value) {
    if (!(std::fabs(value) <= DBL_MAX)) Fail(kSyntaxError);
    return static_cast<double>(value);
}

int TruncateToInt(long double value) {
    value = std::trunc(value);
    if (!(value > -kExponentClamp)) return static_cast<int>(-kExponentClamp);
    if (value > kExponentClamp) return static_cast<int>(kExponentClamp);
    return static_cast<int>(value);
}

long double ZeroUnlessFinite(long double value) {
    return std::isfinite(value) ? value : 0;
}

// White space as the C library knows it: space, tab, line feed, vertical tab, form feed, CR.
bool IsBlank(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Bytes of a unit or a word: printable ASCII from '@' and the upper half below 0xFD.
bool IsWordByte(unsigned char c) {
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}
// Bytes passed over between the factors of a term (units, letters), except the brackets that
// close an enclosing expression.
bool IsPassedOverInTerm(unsigned char c) {
    return IsWordByte(c) && c != '{' && c != '}' && c != '|';
}

// True when a numeral whose conversion is out of range lies below 1 in magnitude, so that it
// underflowed (to 0, as the run-time conversion gives) rather than overflowed.
bool NumeralBelowOne(std::string_view numeral) {
    size_t mark = numeral.find_first_of("eE");
    std::string_view mantissa = numeral.substr(0, mark);
    size_t point = std::min(mantissa.find('.'), mantissa.size());
    // Decimal exponent of the first significant digit of the mantissa.
    long long lead = 0;
    bool significant = false;
    for (size_t i = 0; i < mantissa.size() && !significant; ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        significant = true;
        lead =
            i < point ? static_cast<long long>(point - i) - 1 : -static_cast<long long>(i - point);
    }
    if (!significant) return true;
    long long exponent = 0;
    if (mark != std::string_view::npos) {
        size_t i = mark + 1;
        bool negative = i < numeral.size() && numeral[i] == '-';
        if (i < numeral.size() && (numeral[i] == '-' || numeral[i] == '+')) ++i;
        for (; i < numeral.size() && IsDigit(numeral[i]); ++i)
            exponent = std::min(exponent * 10 + (numeral[i] - '0'), 1000000000LL);
        if (negative) exponent = -exponent;
    }
    return lead + exponent < 0;
}

// The gathered number text as the run-time conversion reads it: up to the first byte it cannot
// use, 0 when nothing converts, 0 on underflow; an overflow is an error.
long double ConvertNumeral(std::string_view numeral) {
    double value = 0;
    auto [end, ec] = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
    if (ec == std::errc::invalid_argument) return 0;
    if (ec == std::errc::result_out_of_range) {
        if (NumeralBelowOne(numeral.substr(0, end - numeral.data()))) return 0;
        Fail(kSyntaxError);
    }
    return value;
}

// Functions of one argument, the following atom; angles in radians.
struct UnaryFunction {
    std::string_view name;
    long double (*apply)(long double);
    bool (*inDomain)(long double); // null: every value
};

constexpr UnaryFunction kUnaryFunctions[] = {
    {"sin", [](long double x) { return std::sin(x); }, nullptr},
    {"cos", [](long double x) { return std::cos(x); }, nullptr},
    {"tan", [](long double x) { return std::tan(x); }, nullptr},
    {"ln", [](long double x) { return std::log(x); }, [](long double x) { return x > 0; }},
    {"log", [](long double x) { return std::log10(x); }, [](long double x) { return x > 0; }},
    {"sqrt", [](long double x) { return std::sqrt(x); }, [](long double x) { return x >= 0; }},
    {"asin", [](long double x) { return std::asin(x); },
     [](long double x) { return x >= -1 && x <= 1; }},
    {"acos", [](long double x) { return std::acos(x); },
     [](long double x) { return x >= -1 && x <= 1; }},
    {"atan", [](long double x) { return std::atan(x); }, nullptr},
    {"sinh", [](long double x) { return std::sinh(x); },
     [](long double x) { return x >= -40 && x <= 40; }},
    {"cosh", [](long double x) { return std::cosh(x); },
     [](long double x) { return x >= -40 && x <= 40; }},
    {"tanh", [](long double x) { return std::tanh(x); }, nullptr},
    {"exp", [](long double x) { return std::exp(x); }, nullptr},
    {"u", [](long double x) -> long double { return x > 0 ? 1 : 0; }, nullptr},
};

// A colour component: the value modulo 256 truncated to a byte, so that -1 gives 255.
long double ColorByte(long double value) {
    int truncated = static_cast<int>(std::fmod(value, 256.0L)); // within -255..255
    return static_cast<unsigned char>(truncated);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// One evaluation of one text. Grammar, lowest precedence first: comparison, sum, term, power,
// signed factor, function, atom, number; every binary level is a left-associative loop.
class ExpressionParser {
  public:
    explicit ExpressionParser(std::string_view text) : EvalBuffer(text) {}

    long double Evaluate() {
        NextChar();
        return ParseComparison(); // text left over after the expression is ignored
    }

  private:
    unsigned char ByteAt(size_t i) const {
        return i < EvalBuffer.size() ? static_cast<unsigned char>(EvalBuffer[i]) : 0;
    }

    // Moves to the next character that is not white space; comments are passed over.
    void NextChar() {
        do {
            EvalChar = ByteAt(EvalPos++);
            SkipComment();
        } while (IsBlank(EvalChar));
    }

    // Like NextChar, also passing over ASCII letters (units after a decimal point, a % or a ﾟ).
    void NextCharSkipLetters() {
        do {
            EvalChar = ByteAt(EvalPos++);
            SkipComment();
        } while (IsBlank(EvalChar) || IsAsciiLetter(EvalChar));
    }

    // A comment "[...]" may stand between any two characters; the byte after its "]" becomes
    // the current character. Double-byte pairs are stepped over whole, so a trail byte 0x5D is
    // no closing bracket.
    void SkipComment() {
        if (EvalChar != '[') return;
        for (;;) {
            unsigned char c = ByteAt(EvalPos);
            if (c == 0) Fail(kSyntaxError); // unterminated comment
            ++EvalPos;
            if (c == ']') break;
            if (IsLeadByte(c) && ByteAt(EvalPos) != 0) ++EvalPos;
        }
        EvalChar = ByteAt(EvalPos++);
    }

    // The trail byte of the double-byte character whose lead byte is current; read as it
    // stands (it may look like "[" or "]"). 0 when the text ends after the lead byte.
    unsigned char TakeTrailByte() {
        unsigned char trail = ByteAt(EvalPos);
        if (trail != 0) ++EvalPos;
        return trail;
    }

    void Expect(unsigned char sign) {
        if (EvalChar != sign) Fail(kSyntaxError);
        NextChar();
    }

    long double ParseComparison() {
        if (++nesting > kMaxNesting) Fail(kSyntaxError);
        long double value = ParseSum();
        for (;;) {
            // "<=" and "=<" compare like "<", ">=" and "=>" like ">": strictly.
            int comparison = 0; // -1 less, 1 greater, 2 equal
            if (EvalChar == '<' || EvalChar == '>') {
                comparison = EvalChar == '<' ? -1 : 1;
                NextChar();
                if (EvalChar == '=') NextChar();
            } else if (EvalChar == '=') {
                NextChar();
                comparison = 2;
                if (EvalChar == '<' || EvalChar == '>') {
                    comparison = EvalChar == '<' ? -1 : 1;
                    NextChar();
                }
            } else {
                break;
            }
            long double right = ParseSum();
            bool holds = comparison == -1  ? value < right
                         : comparison == 1 ? value > right
                                           : value == right;
            value = holds ? 1 : 0;
        }
        --nesting;
        return value;
    }

    long double ParseSum() {
        long double value = ParseTerm();
        while (EvalChar == '+' || EvalChar == '-') {
            bool subtract = EvalChar == '-';
            NextChar();
            long double right = ParseTerm();
            value = Finite(subtract ? value - right : value + right);
        }
        return value;
    }

    long double ParseTerm() {
        long double value = ParsePower();
        for (;;) {
            unsigned char c = EvalChar;
            if (IsLeadByte(c)) {
                unsigned char trail = TakeTrailByte();
                NextChar();
                if (c == kSignLead && trail == kTimesTrail) {
                    value = Multiply(value, ParsePower());
                } else if (c == kSignLead && trail == kDivideTrail) {
                    value = Divide(value, ParsePower());
                } // any other double-byte character (a full-width unit) is passed over
            } else if (c == '*' || c == kMiddleDot) {
                NextChar();
                value = Multiply(value, ParsePower());
            } else if (c == '/') {
                NextChar();
                value = Divide(value, ParsePower());
            } else if (IsPassedOverInTerm(c)) {
                NextChar();
            } else {
                return value;
            }
        }
    }

    static long double Multiply(long double left, long double right) {
        return Finite(left * right);
    }

    static long double Divide(long double left, long double right) {
        if (right == 0) Fail(kDivisionByZero);
        return Finite(left / right);
    }

    // The exponent is a signed factor, not a further power, so a chain is taken from the left.
    long double ParsePower() {
        long double value = ParseSigned();
        while (EvalChar == '^') {
            NextChar();
            long double exponent = ParseSigned();
            value = RaisePower(value, exponent);
        }
        return value;
    }

    // Powers are taken in double precision; an overflow or an undefined power is an error.
    static long double RaisePower(long double base, long double exponent) {
        return Finite(std::pow(ToDouble(base), ToDouble(exponent)));
    }

    // The sign binds tighter than "^": -2^2 is 4.
    long double ParseSigned() {
        if (EvalChar == '-') {
            NextChar();
            return -ParseFunction();
        }
        if (EvalChar == '+') NextChar();
        return ParseFunction();
    }

    long double ParseFunction() {
        if (IsLeadByte(EvalChar)) return ParseDoubleByteWord();
        std::string name; // at most 14 letters: no allocation
        while (IsAsciiLetter(EvalChar) && name.size() < kMaxNameLetters) {
            name += static_cast<char>(EvalChar);
            NextChar();
        }
        if (name.empty()) return ParseAtom();
        return CallFunction(name);
    }

    // A word of double-byte characters (and the letters or signs right after them): π and √
    // are known, any other word is dropped.
    long double ParseDoubleByteWord() {
        std::string word;
        for (;;) {
            unsigned char c = EvalChar;
            if (IsLeadByte(c)) {
                if (word.size() + 2 > kMaxWordBytes) break;
                word += static_cast<char>(c);
                if (unsigned char trail = TakeTrailByte()) word += static_cast<char>(trail);
            } else if (IsWordByte(c) && word.size() < kMaxWordBytes) {
                word += static_cast<char>(c);
            } else {
                break;
            }
            NextChar();
        }
        if (word == kPiWord) return std::numbers::pi_v<long double>;
        if (word == kRootWord) {
            long double x = ParseAtom();
            if (x < 0) Fail(kSyntaxError);
            return std::sqrt(x);
        }
        return ParseAtom();
    }

    long double CallFunction(std::string_view name) {
        if (name == "PI") return std::numbers::pi_v<long double>;
        if (name == "e" || name == "E") return std::numbers::e_v<long double>;
        for (const UnaryFunction& function : kUnaryFunctions) {
            if (name != function.name) continue;
            long double x = ParseAtom();
            if (function.inDomain && !function.inDomain(x)) Fail(kSyntaxError);
            return Finite(function.apply(x));
        }
        if (name == "round" || name == "rounddown" || name == "roundcasedown") {
            Expect('(');
            long double x = ParseComparison();
            Expect(':');
            long double n = ParseComparison();
            Expect(')');
            if (name == "round") return RoundToDecimals(TruncateToInt(n), x);
            if (name == "rounddown") return RoundDownToDecimals(TruncateToInt(std::floor(n)), x);
            return RoundDownSignificant(TruncateToInt(n), x);
        }
        bool isRgb = EqualsIgnoringCase(name, "rgb");
        if (isRgb || name == "if") {
            // From here to the end of this evaluation a comma separates arguments.
            EvalCommaIsSeparator = true;
            Expect('(');
            long double a = ParseComparison();
            Expect(',');
            long double b = ParseComparison();
            Expect(',');
            long double c = ParseComparison();
            Expect(')');
            if (isRgb) return ColorByte(a) + 256 * ColorByte(b) + 65536 * ColorByte(c);
            return std::trunc(a) != 0 ? b : c;
        }
        return ParseAtom(); // an unknown name is dropped
    }

    long double ParseAtom() {
        unsigned char open = EvalChar;
        if (IsDigit(open) || open == '.') return ParseNumber();
        unsigned char close = open == '(' ? ')' : open == '{' ? '}' : open == '|' ? '|' : 0;
        if (close == 0) return 0; // nothing here: 0, and the character stays current
        NextChar();
        long double value = ParseComparison();
        Expect(close);
        if (open == '|') return std::fabs(ToDouble(value));
        return value;
    }

    // Digits with an optional point and exponent; white space, comments and thousands commas
    // may stand inside. A "%" or "ﾟ" ends the number and scales it.
    long double ParseNumber() {
        std::string numeral;
        bool exponentSeen = false;
        bool pointSeen = false;
        long double scale = 1;
        for (;;) {
            unsigned char c = EvalChar;
            if (IsDigit(c)) {
                numeral += static_cast<char>(c);
                NextChar();
            } else if (!exponentSeen && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
                exponentSeen = true;
                numeral += static_cast<char>(c);
                NextChar();
                if (EvalChar == '+' || EvalChar == '-' || IsDigit(EvalChar)) {
                    numeral += static_cast<char>(EvalChar);
                    NextChar();
                }
            } else if (c == '.') {
                if (pointSeen) Fail(kSyntaxError);
                pointSeen = true;
                numeral += '.';
                NextCharSkipLetters();
            } else if (c == ',' && !EvalCommaIsSeparator) {
                NextCharSkipLetters(); // thousands separator
            } else if (c == '%' || c == kDegreeMark) {
                scale = c == '%' ? 0.01L : kRadiansPerDegree;
                NextCharSkipLetters();
                break;
            } else {
                break;
            }
        }
        return ConvertNumeral(numeral) * scale;
    }

    std::string_view EvalBuffer;
    size_t EvalPos = 0;
    unsigned char EvalChar = 0;
    bool EvalCommaIsSeparator = false; // false: a comma inside a number is a thousands separator
    int nesting = 0;
};

} // namespace

long double EvaluateExpression(std::string_view text, int key) {
    if (key != kExpressionKey) return 0;
    text = text.substr(0, text.find('\0')); // the text ends at a zero byte
    text = text.substr(0, Cp932CutLength(text, kExpressionMaxBytes));
    if (text.empty()) return 0;
    try {
        return ZeroUnlessFinite(ExpressionParser(text).Evaluate());
    } catch (const EvaluationError&) {
        return 0;
    }
}

long double RoundToDecimals(int n, long double x) {
    double p = std::pow(10.0, n);
    if (p == 0) return 0;
    return ZeroUnlessFinite(std::floor(x * p + 0.5L) / p);
}

long double RoundDownToDecimals(int n, long double x) {
    double p = std::pow(10.0, n);
    if (p == 0) return 0;
    return ZeroUnlessFinite(std::floor(x * p) / p);
}

long double RoundDownSignificant(int n, long double x) {
    if (!(x > 0) || !std::isfinite(x)) return 0;
    long double digits = std::trunc(std::log10(x) + 1); // within a few thousand
    long double p = std::pow(10.0L, static_cast<long double>(n) - digits);
    if (p == 0) return 0;
    return ZeroUnlessFinite(std::floor(x * p) / p);
}

void StrReplaceAll(std::string& buffer, std::string_view find, std::string_view replacement) {
    size_t first = FindSubstring(buffer, find);
    if (first == std::string::npos) return;
    std::string result(buffer, 0, first);
    std::string_view rest = std::string_view(buffer).substr(first);
    while (!rest.empty()) {
        if (rest.starts_with(find)) {
            result += replacement;
            rest.remove_prefix(find.size());
            continue;
        }
        size_t step = IsLeadByte(static_cast<unsigned char>(rest[0])) && rest.size() > 1 ? 2 : 1;
        result += rest.substr(0, step);
        rest.remove_prefix(step);
    }
    buffer = std::move(result);
}

size_t FindSubstring(std::string_view text, std::string_view find) {
    if (find.empty()) return std::string_view::npos;
    for (size_t i = 0; i + find.size() <= text.size();) {
        if (text.substr(i).starts_with(find)) return i;
        i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    }
    return std::string_view::npos;
}
