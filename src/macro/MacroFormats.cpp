// The date and float patterns of `today` and `format`.
#include "macro/MacroFormats.h"

#include "platform/Cp932.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The eras from the Meiji era on, each with its first day.
constexpr std::array<TEraRow, 5> kEras = {{
    {"明治", 1868, 9, 8},
    {"大正", 1912, 7, 30},
    {"昭和", 1926, 12, 25},
    {"平成", 1989, 1, 8},
    {"令和", 2019, 5, 1},
}};

// Indexed by what Weekday returns, so Sunday has to stay first.
constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};

// 0 Sunday .. 6 Saturday (Sakamoto's rule).
int Weekday(int y, int m, int d) {
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as the end of the year before, so that a leap day moves only the
    // dates from March on.
    if (m < 3) y -= 1;
    // For 2019-05-01 the sum is 2019 + 504 - 20 + 5 + 0 + 1 = 2509, and 2509 % 7 = 3, a Wednesday.
    // The second remainder keeps the index from going negative.
    return ((y + y / 4 - y / 100 + y / 400 + t[(m - 1) % 12] + d) % 7 + 7) % 7;
}

// The width is a minimum: 7 in two places gives "07", while a longer value keeps all its digits.
std::string Number(int value, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    return buffer;
}

// The first character of a CP932 text.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) return text;
    return text.substr(0, IsLeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1);
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// How many times the letter repeats from position i (ASCII case ignored).
size_t RunOf(std::string_view text, size_t i) {
    size_t n = 1;
    while (i + n < text.size() && Lower(text[i + n]) == Lower(text[i]))
        ++n;
    return n;
}

// Copies a quoted literal starting at text[i] (the quote); returns the position after it.
size_t CopyLiteral(std::string_view text, size_t i, std::string& out) {
    const char quote = text[i];
    size_t j = i + 1;
    while (j < text.size() && text[j] != quote) {
        const size_t step =
            IsLeadByte(static_cast<unsigned char>(text[j])) && j + 1 < text.size() ? 2 : 1;
        out.append(text.substr(j, step));
        j += step;
    }
    // A literal without its closing quote runs to the end of the text; the clamp then keeps the
    // returned position within it.
    return std::min(text.size(), j + 1);
}

constexpr size_t kMaxResult = 255;

std::string CutResult(std::string text) {
    text.resize(Cp932CutLength(text, kMaxResult));
    return text;
}

} // namespace

// The rows ascend by date, so the last one that has started wins. 2019-04-30 fails the month test
// of the 2019 row and stays in the 1989 era; a date before the first row gives null.
const TEraRow* EraOf(int year, int month, int day) {
    const TEraRow* found = nullptr;
    for (const TEraRow& era : kEras) {
        const bool started = year != era.Year     ? year > era.Year
                             : month != era.Month ? month > era.Month
                                                  : day >= era.Day;
        if (started) found = &era;
    }
    return found;
}

std::string FormatMacroDate(std::string_view pattern, int year, int month, int day) {
    if (pattern.empty())
        return FormatMacroDate(Cp932Literal("gge'年'm'月'd'日'"), year, month, day);
    const TEraRow* era = EraOf(year, month, day);
    const std::string eraName = era ? Cp932Literal(era->Name) : std::string();
    // The year an era starts in is its year 1, so 2019 in the era begun that May gives 1. Before
    // the first era the calendar year stands in, and the era name is empty.
    const int eraYear = era ? year - era->Year + 1 : year;
    std::string out;
    size_t i = 0;
    while (i < pattern.size() && out.size() < kMaxResult) {
        const char c = pattern[i];
        // Double-byte characters are copied whole before letters are looked at: a trail byte can
        // have the value of an ASCII letter, which would otherwise be taken for a placeholder.
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < pattern.size()) {
            out.append(pattern.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            i = CopyLiteral(pattern, i, out);
            continue;
        }
        const size_t n = RunOf(pattern, i);
        switch (Lower(c)) {
        case 'y':
            // One or two letters give the last two digits (2005 as "05"), a longer run the full
            // year.
            out += n <= 2 ? Number(year % 100, 2) : Number(year, 4);
            break;
        case 'm':
            if (n <= 2)
                out += Number(month, int(n));
            else
                out += std::to_string(month) + Cp932Literal("月");
            break;
        case 'd':
            if (n <= 2)
                out += Number(day, int(n));
            else {
                // Three letters give the short weekday name, four or more the long one; 2019-05-01
                // gives "水" or "水曜日".
                const std::string name = Cp932Literal(kWeekdays[Weekday(year, month, day)]);
                out += n == 3 ? name : name + Cp932Literal("曜日");
            }
            break;
        case 'e':
            out += Number(eraYear, int(std::min<size_t>(n, 2)));
            break;
        case 'g':
            out += n == 1 ? FirstCharacter(eraName) : eraName;
            break;
        case 'h':
        case 'n':
        case 's':
            // Only a date is passed in, so the time letters come out as zeros: "hh:nn" gives
            // "00:00".
            out += Number(0, int(std::min<size_t>(n, 2)));
            break;
        default:
            out.append(pattern.substr(i, n));
            break;
        }
        i += n;
    }
    return CutResult(std::move(out));
}

namespace {

// One section of a float pattern, taken apart.
struct TFloatSection {
    std::string Prefix, Suffix; // literals before the first and after the last placeholder
    int IntegerPlaces = 0;      // '0' and '#' before the point
    int ForcedInteger = 0;      // '0' before the point
    int Decimals = 0;           // '0' and '#' after the point
    int ForcedDecimals = 0;     // up to the last '0' after the point
    bool Point = false, Groups = false;
    int ExponentDigits = -1; // -1: no exponent; else the '0's after E+ / E-
    bool ExponentPlus = false;
    char ExponentLetter = 'E';
};

// Reads a section from left to right, holding literals back until it is known which side of the
// placeholders they belong to. "#,##0.0#" gives four integer places with one forced, two decimals
// with one forced, and grouping.
TFloatSection ParseSection(std::string_view text) {
    TFloatSection s;
    bool seenPlace = false;
    std::string pending; // literals since the last placeholder
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
            pending.append(text.substr(i, 2));
            i += 2;
        } else if (c == '"' || c == '\'') {
            i = CopyLiteral(text, i, pending);
        } else if ((c == 'E' || c == 'e') && i + 1 < text.size() &&
                   (text[i + 1] == '+' || text[i + 1] == '-') && s.ExponentDigits < 0) {
            s.ExponentLetter = c;
            s.ExponentPlus = text[i + 1] == '+';
            i += 2;
            // Zero already means that an exponent is wanted; FormatSection then writes at least
            // one digit for it.
            s.ExponentDigits = 0;
            while (i < text.size() && text[i] == '0')
                ++s.ExponentDigits, ++i;
            pending.clear();
        } else if (c == '0' || c == '#') {
            if (!seenPlace) s.Prefix += pending;
            // Once a placeholder has been seen, literals between it and the next one are dropped:
            // "0-0" is read as two integer places.
            pending.clear();
            seenPlace = true;
            if (s.Point) {
                ++s.Decimals;
                // The position is taken, not a count of zeros, so in "0.#0" the '#' before the '0'
                // is forced too and both decimals are kept.
                if (c == '0') s.ForcedDecimals = s.Decimals;
            } else {
                ++s.IntegerPlaces;
                if (c == '0') ++s.ForcedInteger;
            }
            ++i;
        } else if (c == '.' && !s.Point) {
            s.Point = true;
            ++i;
        } else if (c == ',') {
            s.Groups = true;
            ++i;
        } else {
            pending += c;
            ++i;
        }
    }
    if (seenPlace)
        s.Suffix = pending;
    else
        s.Prefix = pending;
    return s;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: "1234567" becomes "1,234,567". The test of i keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// |x| by one section; `negative` puts a minus in front of the digits.
std::string FormatSection(const TFloatSection& s, double magnitude, bool negative) {
    int exponent = 0;
    // Zero keeps the exponent 0, as its logarithm is not finite.
    if (s.ExponentDigits >= 0 && magnitude != 0) {
        const int places = std::max(1, s.IntegerPlaces);
        // The mantissa fills the integer places: 12345 by "00.0E+00" has two, so the exponent is 4
        // - 1 = 3 and the text "12.3E+03".
        exponent = static_cast<int>(std::floor(std::log10(magnitude))) - (places - 1);
        magnitude /= std::pow(10.0, exponent);
        // Rounding may carry the mantissa up to one place more.
        const double limit = std::pow(10.0, places) - 0.5 * std::pow(10.0, -s.Decimals);
        // With "0.00E+00" the limit is 9.995, so 9.996 becomes 0.9996 with exponent 1 and prints
        // as "1.00E+01" instead of "10.00E+00".
        if (magnitude >= limit) magnitude /= 10, ++exponent;
    }
    // The first call only measures, since a large double can print hundreds of digits; the extra
    // byte is for the terminator.
    std::vector<char> buffer(
        static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", s.Decimals, magnitude)) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%.*f", s.Decimals, magnitude);
    std::string fixed(buffer.data());
    const size_t point = fixed.find('.');
    std::string integer = fixed.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : fixed.substr(point + 1);
    while (static_cast<int>(fraction.size()) > s.ForcedDecimals && fraction.back() == '0')
        fraction.pop_back();
    // A lone zero before the point goes too, so 0.5 by "#.00" gives ".50". For all zeros the
    // search returns npos, which the clamp turns into the whole length.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    // Padding comes before grouping, so that the added zeros are grouped as well: 7 by "0,000"
    // gives "0,007".
    if (static_cast<int>(integer.size()) < s.ForcedInteger)
        integer.insert(0, static_cast<size_t>(s.ForcedInteger) - integer.size(), '0');
    if (s.Groups) integer = Grouped(integer);
    std::string out = s.Prefix;
    // The minus follows the prefix and is left out when no digit remains, as for -0.3 by "#".
    if (negative && (!integer.empty() || !fraction.empty())) out += '-';
    out += integer;
    if (!fraction.empty()) out += '.' + fraction;
    if (s.ExponentDigits >= 0) {
        out += s.ExponentLetter;
        if (exponent < 0)
            out += '-';
        else if (s.ExponentPlus)
            out += '+';
        out += Number(std::abs(exponent), std::max(1, s.ExponentDigits));
    }
    return out + s.Suffix;
}

// The sections of a pattern, split at ';' outside literals and double-byte characters.
std::vector<std::string_view> Sections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0, i = 0;
    char quote = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';' && sections.size() < 2) {
            // At most two splits are made, so a further ';' stays in the third section. The views
            // point into the pattern, which must outlive them.
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
        i += IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < pattern.size() ? 2 : 1;
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

} // namespace

std::string FormatMacroFloat(double x, std::string_view pattern) {
    if (pattern.empty() || !std::isfinite(x)) return CutResult(FloatToStr(x));
    const std::vector<std::string_view> sections = Sections(pattern);
    std::string_view section = sections[0];
    bool negative = x < 0;
    // A section for negative numbers brings its own sign: -1.5 by "0.0;(0.0)" gives "(1.5)". If it
    // is empty, the first section is used with a minus.
    if (x < 0 && sections.size() > 1 && !sections[1].empty())
        section = sections[1], negative = false;
    // The test is on the value before rounding: 0 by "0.0;;'none'" gives "none", but 0.001 gives
    // "0.0".
    if (x == 0 && sections.size() > 2 && !sections[2].empty()) section = sections[2];
    return CutResult(FormatSection(ParseSection(section), std::fabs(x), negative));
}
