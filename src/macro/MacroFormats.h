// The date and number patterns of the macro functions `today` and `format`: our own readers of
// the date-time and float-format patterns the language has always taken, on CP932 bytes (a
// double-byte character in a pattern is copied whole, never read as a pattern letter).
#pragma once

#include <string>
#include <string_view>

// One era of the Japanese calendar: its name (UTF-8) and its first day.
struct TEraRow {
    const char* Name;
    int Year, Month, Day;
};
// The era in force on a date; null before the first era of the table.
const TEraRow* EraOf(int year, int month, int day);

// The date by a pattern: y/yy (two-digit year), yyyy, m/mm, mmm/mmmm (month names), d/dd,
// ddd/dddd (weekday names), e/ee (year of the era), g/gg (the era's initial and name), h, n, s
// (always 0 for a date), '/' and ':' as separators, "..." and '...' literals; other characters
// are copied. An empty pattern is the era date: the era's name, the era year, 年, month, 月,
// day, 日.
std::string FormatMacroDate(std::string_view pattern, int year, int month, int day);

// x by a float pattern: up to three sections (positive;negative;zero) of digit placeholders
// '0' (digit always shown) and '#' (digit when significant), one '.', ',' for thousands
// groups, E+ / E- exponents and literals; an empty pattern gives the general 15-digit form.
// The result holds at most 255 bytes.
std::string FormatMacroFloat(double x, std::string_view pattern);
