// Number texts in C notation, whatever the process locale.
#include "platform/NumberText.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// The general form keeps at most 15 significant digits and drops trailing zeros. 999999999999999
// still fits as a plain number, while 1e15 needs a sixteenth digit and turns to exponent form; at
// the small end 0.0001 is still plain and 2^-16 is not. Sixteen nines after the point round up,
// and the carry runs through to "1".
TEST(NumberText, FloatToStrGeneralForm) {
    struct Case {
        const char* name;
        double value;
        const char* text;
    } cases[] = {
        {"single 0.1 widened", static_cast<double>(0.1f), "0.100000001490116"},
        {"2^-16 in exponent form", std::ldexp(1.0, -16), "1.52587890625E-5"},
        {"0.0001 still fixed", 0.0001, "0.0001"},
        {"integer without point", 75.0, "75"},
        {"negative", -2.5, "-2.5"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"15 integer digits fixed", 999999999999999.0, "999999999999999"},
        {"1e15 in exponent form", 1e15, "1E15"},
        {"large with decimals", 1.5e20, "1.5E20"},
        {"rounded to 15 digits", 1.0 / 3.0, "0.333333333333333"},
        {"round up carries", 0.9999999999999999, "1"},
        {"third", 420.0 / 3.0, "140"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.name;
}

TEST(NumberText, FloatToStrFForms) {
    struct Case {
        const char* name;
        double value;
        TFloatFormat format;
        // precision counts significant digits and is applied first: 123.456 with 4 becomes 123.5
        // and is then padded to "123.50". digits is the number of decimals for ffFixed and
        // ffNumber, but the least number of exponent digits for ffGeneral and ffExponent, so 12345
        // with 4 and 2 gives "1.235E04".
        int precision, digits;
        // A number with more integer digits than the precision leaves the fixed form: 123456789
        // has nine against 8 and becomes "1.2345679E8". The ties use 0.125, which a double holds
        // exactly, so they test the rounding itself.
        const char* text;
    } cases[] = {
        {"fixed 4,2", 12.345678, ffFixed, 4, 2, "12.35"},
        {"fixed pads decimals", 3.0, ffFixed, 6, 3, "3.000"},
        {"fixed tie rounds away from zero", 0.125, ffFixed, 4, 2, "0.13"},
        {"fixed negative tie", -0.125, ffFixed, 4, 2, "-0.13"},
        {"fixed precision limits digits", 123.456, ffFixed, 4, 2, "123.50"},
        {"fixed small to zero drops the sign", -0.001, ffFixed, 4, 2, "0.00"},
        {"fixed below one", 0.05, ffFixed, 8, 4, "0.0500"},
        {"fixed zero decimals", 2.5, ffFixed, 8, 0, "3"},
        {"fixed too long falls back", 123456789.0, ffFixed, 8, 4, "1.2345679E8"},
        {"fixed 8 integer digits fit", 12345678.0, ffFixed, 8, 4, "12345678.0000"},
        {"number with commas", 1234567.891, ffNumber, 10, 2, "1,234,567.89"},
        {"number small", 123.0, ffNumber, 10, 1, "123.0"},
        {"general precision 4", 1.0, ffGeneral, 4, 2, "1"},
        {"general precision 4 rounds", 12345.0, ffGeneral, 4, 2, "1.235E04"},
        {"general small with exponent digits", 0.00001234, ffGeneral, 4, 2, "1.234E-05"},
        {"exponent form", 1234.5, ffExponent, 5, 2, "1.2345E+03"},
        {"exponent negative", -0.00012, ffExponent, 3, 0, "-1.20E-4"},
        {"exponent of zero", 0.0, ffExponent, 3, 1, "0.00E+0"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), ffFixed, 4, 2, "NAN"},
        {"infinite", -std::numeric_limits<double>::infinity(), ffGeneral, 15, 0, "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.name;
}

TEST(NumberText, StrToFloatStrict) {
    struct Case {
        const char* name;
        const char* text;
        // When false, StrToFloat has to throw and StrToFloatDef to give its default; value is then
        // not looked at.
        bool valid;
        // Rounding DBL_MAX to fewer digits can pass it: 15 digits give 1.79769313486232E308 and
        // one digit gives 2E308. Such texts read as DBL_MAX, so that written values come back.
        // 2.0000001E308 lies beyond any such rounding and is an overflow.
        double value;
    } cases[] = {
        {"plain", "75.5", true, 75.5},
        {"blanks around", "  -2.25 ", true, -2.25},
        {"plus sign", "+3", true, 3},
        {"exponent", "1.5E-5", true, 1.5e-5},
        {"lower-case exponent", "2e3", true, 2000},
        {"leading point", ".5", true, 0.5},
        {"trailing point", "5.", true, 5},
        {"underflow is zero", "1e-400", true, 0},
        {"overflow", "1e400", false, 0},
        {"overflow past any written form", "2.0000001E308", false, 0},
        {"largest double written with 15 digits", "1.79769313486232E308", true, DBL_MAX},
        {"largest double rounded to one digit", "-2E+0308", true, -DBL_MAX},
        {"comma decimal", "1,5", false, 0},
        {"empty", "", false, 0},
        {"blank", "  ", false, 0},
        {"letters", "abc", false, 0},
        {"trailing garbage", "1.5x", false, 0},
        {"exponent without digits", "1e", false, 0},
        {"two signs", "+-1", false, 0},
        {"infinity word", "inf", false, 0},
        {"hex float", "0x1p3", false, 0},
    };
    for (const Case& c : cases) {
        if (c.valid) {
            EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.name;
        } else {
            EXPECT_THROW(StrToFloat(c.text), EConvertError) << c.name;
            // No case stands for -7, so the result can only be the default.
            EXPECT_EQ(StrToFloatDef(c.text, -7.0), -7.0) << c.name;
        }
    }
}

// Blanks may lead but not trail, unlike in StrToFloat, which takes both. Hex needs its $ or 0x, so
// "A" alone is refused, and a minus may stand before it: -$10 is -16.
TEST(NumberText, StrToIntStrict) {
    struct Case {
        const char* name;
        const char* text;
        bool valid;
        // Hex fills the 32 bits as a pattern, so $FFFFFFFF is -1, while the decimal 2147483648 is
        // one too large and is refused, not wrapped. The smallest int is written as -2147483647 -
        // 1 because 2147483648 by itself does not fit an int.
        int value;
    } cases[] = {
        {"plain", "42", true, 42},
        {"zero", "0", true, 0},
        {"leading zeros", "007", true, 7},
        {"nine digits", "999999999", true, 999999999},
        {"ten digits", "1234567890", true, 1234567890},
        {"digit and letter", "9z", false, 0},
        {"leading blanks", "  -17", true, -17},
        {"dollar hex", "$FF", true, 255},
        {"0x hex", "0x1f", true, 31},
        {"negative hex", "-$10", true, -16},
        {"hex is a 32-bit pattern", "$FFFFFFFF", true, -1},
        {"largest", "2147483647", true, 2147483647},
        {"smallest", "-2147483648", true, -2147483647 - 1},
        {"too large", "2147483648", false, 0},
        {"hex too long", "$100000000", false, 0},
        {"trailing blank", "12 ", false, 0},
        {"decimal point", "1.0", false, 0},
        {"empty", "", false, 0},
        {"dollar alone", "$", false, 0},
        {"letter", "A", false, 0},
        {"double sign", "--1", false, 0},
    };
    for (const Case& c : cases) {
        if (c.valid) {
            EXPECT_EQ(StrToInt(c.text), c.value) << c.name;
        } else {
            // Bad text is reported only by the exception here; StrToIntDef below turns the same
            // failure into its default.
            EXPECT_THROW(StrToInt(c.text), EConvertError) << c.name;
            EXPECT_EQ(StrToIntDef(c.text, -9), -9) << c.name;
        }
    }
}

TEST(NumberText, IntToStr) {
    EXPECT_EQ(IntToStr(0), "0");
    // The LL suffix gives the literal a type that holds 2147483648 before the minus is applied.
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    EXPECT_EQ(IntToStr(1234567), "1234567");
}

TEST(NumberText, ProcessLocaleDoesNotMatter) {
    // A locale with a decimal comma, if the machine has one; C otherwise.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text the pointer refers
    // to.
    std::string saved = previous ? previous : "C";
    // setlocale returns null and changes nothing when the machine lacks the locale, so the French
    // one is tried next; without either, the checks run in the old locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(FloatToStr(2.5), "2.5");
    // A German locale would swap the two signs and give "1.234,5".
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 10, 1), "1,234.5");
    EXPECT_DOUBLE_EQ(StrToFloat("2.5"), 2.5);
    // The locale belongs to the whole process, so later tests would inherit it. The checks above
    // are EXPECT and not ASSERT, so a failed one still gets here.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
