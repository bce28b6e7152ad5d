// The expression evaluator: its texts and values, the rounding helpers, the substring helpers,
// and random texts that must never crash, hang or give a value that is not finite.
#include "engine/Expression.h"

#include "platform/Cp932.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Evaluates expression texts and compares the results with long double values, then tests the
// rounding and substring helpers. The table is written in UTF-8 and converted to CP932 before use,
// while the tests of length limits and lead bytes build their bytes directly. Errors appear as the
// value 0, so a 0 in the tables can be a refused text as well as a true result. The last test
// generates its texts and asks just for a finite value in reasonable time.
constexpr long double kPi = std::numbers::pi_v<long double>;

// Hands the bytes over unconverted, so text outside ASCII must already be CP932 here.
long double Evaluate(const std::string& text) {
    return EvaluateExpression(text, kExpressionKey);
}

struct ExpressionCase {
    const char* name;
    const char* text; // UTF-8 here, evaluated as CP932
    long double expected;
    // The rows use the right key unless they name another. The last row passes 220 and gets 0 for
    // a text that would otherwise give 3.
    int key = kExpressionKey;
};

// Some values follow from rules that differ from common usage. Powers group from the left, so
// 2^3^2 is 8^2 = 64 and not 512, and a sign belongs to its number, so -2^2 is 4. White space
// inside a number is skipped, which makes 1 2 3 the number 123. In the round functions a colon
// separates the digits, as the comma would be a thousands mark. Once rgb or if has been read, a
// comma separates: if(1,2,3)+1,000 stops after 2 + 1 = 3.
const ExpressionCase kExpressionCases[] = {
    // Precedence and associativity.
    {"product before sum", "1+2*3", 7},
    {"parentheses", "(1+2)*3", 9},
    {"power chain from the left", "2^3^2", 64},
    {"sign binds tighter than power", "-2^2", 4},
    {"negative exponent", "2^-1", 0.5},
    {"division", "10/4", 2.5},
    {"braces and bars", "{2+3}*|-4|", 20},
    {"unmatched closing parenthesis ends the expression", "2+3)*10", 5},
    // Japanese operator signs, units, scales.
    {"full-width times and divide", "3×4÷2", 6},
    {"half-width middle dot multiplies", "3･4", 12},
    {"unit letters are passed over", "5mm*2", 10},
    {"thousands comma", "1,234.5", 1234.5},
    {"unit after decimals", "12.5mm", 12.5},
    {"percent", "5%", 0.05},
    {"degree mark", "180ﾟ", kPi},
    {"full-width unit after a number", "70.7％", 70.7L},
    {"white space inside a number", "1 2 3", 123},
    {"every kind of white space", "1\t+\r\n2\v*\f3", 7},
    {"pi sign", "π*2", 2 * kPi},
    {"root sign", "√16", 4},
    {"root sign of a negative", "√(-4)", 0},
    // Functions.
    {"sqrt of an atom", "sqrt 16", 4},
    {"sqrt domain", "sqrt(-1)", 0},
    {"ln domain", "ln 0", 0},
    {"log", "log 1000", 3},
    {"sine of degrees", "sin 30ﾟ", 0.5},
    {"sine of bracketed degrees", "sin(30ﾟ)", 0.5},
    {"asin domain", "asin 2", 0},
    {"cosh domain", "cosh 41", 0},
    {"unit step", "u 2", 1},
    {"Euler's number", "e", std::numbers::e_v<long double>},
    {"PI", "PI*2", 2 * kPi},
    {"names are case-sensitive", "pi", 0},
    {"unknown name", "abc", 0},
    {"rgb red", "rgb(255,0,0)", 255},
    {"rgb in capitals", "RGB(0,0,1)", 65536},
    {"rgb component modulo 256", "rgb(256,0,0)", 0},
    {"rgb negative component wraps", "rgb(-1,0,0)", 255},
    {"if true", "if(1,2,3)", 2},
    {"if false", "if(0,2,3)", 3},
    {"if condition truncated", "if(0.9,2,3)", 3},
    {"if with a comparison", "if(2<3,10,20)", 10},
    {"comma is a separator after rgb or if", "if(1,2,3)+1,000", 3},
    {"comma is thousands before if", "1,000+if(1,2,3)", 1002},
    {"if without parenthesis", "if 1,2,3", 0},
    {"round half up", "round(2.346:2)", 2.35L},
    {"round down", "rounddown(2.349:2)", 2.34L},
    {"round down significant", "roundcasedown(1234.5:2)", 1200},
    {"round down significant of a negative", "roundcasedown(-5:1)", 0},
    {"round without colon", "round(2.346,2)", 0},
    // Comparisons are strict.
    {"less or equal is strict", "2<=2", 0},
    {"less", "2<3", 1},
    {"equal", "2=2", 1},
    {"equal-greater is greater", "3=>2", 1},
    {"comparisons chain from the left", "2<3=1", 1},
    // Comments.
    {"comment between tokens", "12 [price] +3", 15},
    {"comment between digits", "1[x]2", 12},
    {"comment first", "[total]5", 5},
    {"unterminated comment", "12 [price", 0},
    {"unterminated comment first", "[price", 0},
    {"comment with a trail byte like a bracket", "2[‐+5]+1", 3}, // ‐ is \x81\x5D
    // Numbers.
    {"exponent", "2e3", 2000},
    {"lone exponent mark", "2 e", 2},
    {"second decimal point", "1.2.3", 0},
    {"missing closing parenthesis", "(1+2", 0},
    {"long number keeps every digit", "12345678901234567890123456789012345",
     1.2345678901234568e34L},
    // Errors and overflow give 0.
    {"division by zero", "1/0", 0},
    {"division by zero later", "5+1/0", 0},
    {"number overflow", "1e400", 0},
    {"number underflow is zero", "5+1e-400", 5},
    {"power overflow", "10^400", 0},
    {"power of zero to a negative", "0^-1", 0},
    {"undefined power", "(-8)^0.5", 0},
    {"exp overflow", "exp 20000", 0},
    {"product overflow",
     "1e300*1e300*1e300*1e300*1e300*1e300*1e300*1e300*1e300*1e300*1e300*"
     "1e300*1e300*1e300*1e300*1e300*1e300",
     0},
    // Entry.
    {"empty text", "", 0},
    {"wrong key", "1+2", 0, 220},
};

TEST(Expression, TextsGiveTheirValues) {
    for (const ExpressionCase& c : kExpressionCases) {
        long double value = EvaluateExpression(Cp932Literal(c.text), c.key);
        // Relative for values above 1 and absolute below, so that an expected 0 still has some
        // room while a value of 1e34 is not held to twelve decimals.
        long double tolerance = 1e-12L * std::max(1.0L, std::fabs(c.expected));
        // EXPECT_NEAR works in double, so this loop cannot see digits beyond that. The next test
        // looks at those.
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected),
                    static_cast<double>(tolerance))
            << c.name << ": \"" << c.text << "\"";
    }
}

TEST(Expression, LongDoublePrecisionIsKept) {
    // 1/3 in 80-bit precision differs from its double by far more than the long double epsilon.
    long double third = Evaluate("1/3");
    // The difference is taken and scaled in long double and converted last. Converting third first
    // would round away the very digits under test.
    EXPECT_NEAR(static_cast<double>((third - 1.0L / 3) / LDBL_EPSILON), 0.0, 2.0);
}

TEST(Expression, OnlyTheFirst4095BytesAreRead) {
    // The bytes count from 0: the 1 is byte 0, the spaces are 1 to 4092, the plus is 4093 and the
    // 5 is 4094, the last one read. One more space pushes the 5 out, and the plus left without an
    // operand still gives 1.
    std::string within = "1" + std::string(4092, ' ') + "+5"; // the 5 is byte 4094
    std::string beyond = "1" + std::string(4093, ' ') + "+5"; // the 5 is byte 4095
    EXPECT_EQ(Evaluate(within), 6);
    EXPECT_EQ(Evaluate(beyond), 1);
    // A cut that would split a pair leaves the whole pair out.
    std::string pair = std::string(4094, ' ') + "\x83\xCE"; // π straddles the limit
    // Nothing but spaces remains, which evaluates to 0. With one space fewer, the pair fills bytes
    // 4093 and 4094 and is read as pi.
    EXPECT_EQ(Evaluate(pair), 0);
    EXPECT_NEAR(static_cast<double>(Evaluate(std::string(4093, ' ') + "\x83\xCE")),
                static_cast<double>(kPi), 1e-15);
}

TEST(Expression, TextEndsAtAZeroByteOrALoneLeadByte) {
    // The length is given explicitly, because building the string from the literal alone would
    // stop at the zero byte and never test it.
    EXPECT_EQ(Evaluate(std::string("1+2\0+5", 6)), 3);
    EXPECT_EQ(Evaluate("7\x81"), 7);      // a lead byte without its trail is passed over
    EXPECT_EQ(Evaluate("7[\x81"), 0);     // ... and cannot close a comment
    EXPECT_EQ(Evaluate("7[\x81]]+1"), 8); // the pair \x81] is not the comment's end
}

TEST(Expression, DeepNestingIsAnErrorNotAStackOverflow) {
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    // The whole text takes one level and each parenthesis another, so 255 parentheses reach the
    // limit of 256 and one more is refused.
    EXPECT_EQ(Evaluate(nested(255)), 1); // with the whole text, 256 levels
    EXPECT_EQ(Evaluate(nested(256)), 0);
    EXPECT_EQ(Evaluate(nested(2000)), 0); // 4001 bytes, all read
    EXPECT_EQ(Evaluate(std::string(4095, '|')), 0);
}

TEST(Expression, EvaluationsAreIndependent) {
    // The comma flag set by one evaluation does not reach the next one.
    EXPECT_EQ(Evaluate("if(1,2,3)"), 2);
    // This is 1000 only while the comma is a thousands mark. Had the separator meaning survived
    // from the evaluation before, the number would end after the 1.
    EXPECT_EQ(Evaluate("1,000"), 1000);
}

struct RoundCase {
    const char* name;
    // A pointer to the helper under test, so that three functions of the same shape share one
    // table. For the first two n counts decimals, and for RoundDownSignificant it counts leading
    // digits.
    long double (*round)(int, long double);
    int n;
    long double x;
    long double expected;
};

// Half up means towards plus infinity, so -2.5 becomes -2, and down means towards minus infinity,
// so -2.31 becomes -2.4. A negative n rounds before the decimal point: -1 takes 15 to 20. Two
// significant digits of 1234.5 are 1200, and three of 9.8765 are 9.87. Zero, negative values and
// huge counts give 0 in RoundDownSignificant.
const RoundCase kRoundCases[] = {
    {"half up", RoundToDecimals, 2, 2.345L, 2.35L},
    {"half up of a negative", RoundToDecimals, 0, -2.5L, -2},
    {"to tens", RoundToDecimals, -1, 15, 20},
    {"beyond 32 bits", RoundToDecimals, 2, 12345678901.234L, 12345678901.23L},
    {"scale underflows", RoundToDecimals, -400, 5, 0},
    {"scale overflows", RoundToDecimals, 400, 5, 0},
    {"down", RoundDownToDecimals, 2, 2.349L, 2.34L},
    {"down of a negative", RoundDownToDecimals, 1, -2.31L, -2.4L},
    {"down beyond 32 bits", RoundDownToDecimals, 0, 1e15L + 0.7L, 1e15L},
    {"significant", RoundDownSignificant, 2, 1234.5L, 1200},
    {"significant of a small value", RoundDownSignificant, 3, 9.8765L, 9.87L},
    {"significant of zero", RoundDownSignificant, 2, 0, 0},
    {"significant of a negative", RoundDownSignificant, 2, -5, 0},
    {"significant with a huge count", RoundDownSignificant, 2000000000, 5, 0},
};

TEST(Expression, RoundingHelpers) {
    for (const RoundCase& c : kRoundCases) {
        long double value = c.round(c.n, c.x);
        EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected),
                    1e-9 * std::max(1.0, std::fabs(static_cast<double>(c.expected))))
            << c.name;
    }
}

struct ReplaceCase {
    const char* name;
    std::string text;
    std::string find;
    std::string replacement;
    std::string expected;
};

// The search goes by character, not by byte: 0x5C is a backslash when alone but also the second
// byte of the pair 95 5C, which must stay whole. Matching continues after each replacement, so aaa
// with aa replaced by b gives ba, and an X put in for X is not found again.
TEST(Expression, StrReplaceAll) {
    const ReplaceCase cases[] = {
        {"tabs grow the text", "a\tb\t", "\t", "    ", "a    b    "},
        {"entity shrinks the text", "&lt;b&lt;", "&lt;", "<", "<b<"},
        {"replacement holding the find is not replaced again", "aXb", "X", "XX", "aXXb"},
        {"overlapping occurrences left to right", "aaa", "aa", "b", "ba"},
        {"nothing found", "abc", "x", "y", "abc"},
        {"empty find", "abc", "", "y", "abc"},
        {"trail byte equal to the find", "\x95\x5C\\x", "\\", "/", "\x95\x5C/x"}, // 表\x
        {"trail byte equal to a caret", "\x81\x5E^", "^", "!", "\x81\x5E!"},      // ／^
        {"double-byte find",
         "a\x95\x5C"
         "b\x95\x5C",
         "\x95\x5C", "c", "acbc"},
        {"zero bytes are text", std::string("a\0b", 3), "b", "c", std::string("a\0c", 3)},
    };
    for (const ReplaceCase& c : cases) {
        // The text is changed in place, so each row works on a copy.
        std::string buffer = c.text;
        StrReplaceAll(buffer, c.find, c.replacement);
        EXPECT_EQ(buffer, c.expected) << c.name;
    }
}

TEST(Expression, StrReplaceAllGrowsBeyondAnyFixedSize) {
    // Each tab becomes four spaces, so 3000 bytes grow to 12000 in one call.
    std::string buffer(3000, '\t');
    StrReplaceAll(buffer, "\t", "    ");
    EXPECT_EQ(buffer, std::string(12000, ' '));
}

TEST(Expression, FindSubstring) {
    const struct {
        const char* name;
        std::string text;
        std::string find;
        size_t expected;
    } cases[] = {
        {"first of two", "abcabc", "ca", 2},
        {"none", "abc", "x", std::string::npos},
        {"longer than the text", "ab", "abc", std::string::npos},
        {"empty find", "abc", "", std::string::npos},
        {"case matters", "ABC", "b", std::string::npos},
        {"trail byte is no match", "\x95\x5C", "\\", std::string::npos},
        {"after a pair", "\x95\x5C\\", "\\", 2},
        {"pair after a lookalike single byte", "\x5C\x95\x5C", "\x95\x5C", 1},
    };
    // The result is an offset in bytes, not characters: a backslash after one double-byte
    // character is at 2. An empty find gives npos, not 0 as std::string::find would.
    for (const auto& c : cases)
        EXPECT_EQ(FindSubstring(c.text, c.find), c.expected) << c.name;
}

// Random texts: mostly bytes the evaluator reacts to, mixed with any byte at all.
TEST(Expression, RandomTextsGiveFiniteValues) {
    // The first piece has to be a std::string, since two plain literals cannot be added. The high
    // bytes are drawn one at a time, so the texts contain whole pairs as well as broken ones.
    static const std::string kAlphabet = std::string("0123456789.,+-*/^<>=()[]{}|%e:E d") +
                                         "sincoqrtlgxpuhfbdRGBPI\t\n" + "\x81\x7E\x80\xE3\x83\xCE" +
                                         "\xA5\xDF\x5C\x5D\x95";
    // The seed is fixed, so a failing text number leads to the same text on the next run with the
    // same library.
    std::mt19937 random(20240521u);
    // Draws an int and converts it to char later, as the standard distribution is not defined for
    // character types.
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::uniform_int_distribution<size_t> letter(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> shortLength(0, 64);
    std::uniform_int_distribution<int> longLength(4097, 6000);
    // A third of a second of the sanitizer build's work here: a minute of processor time only
    // catches a text whose evaluation does not end.
    const THangGuard guard("100000 random texts evaluated", 60);
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        // Ten of the texts are longer than the 4095 bytes that are read, and the others have at
        // most 64. The long ones fall on even numbers, so they are made from the alphabet alone.
        int length = i % 10000 == 0 ? longLength(random) : shortLength(random);
        bool alphabetOnly = i % 2 == 0;
        text.clear();
        for (int k = 0; k < length; ++k) {
            // In the odd texts about half of the bytes come from the alphabet, and the rest can be
            // anything, zero bytes included.
            bool fromAlphabet = alphabetOnly || anyByte(random) < 128;
            text += fromAlphabet ? kAlphabet[letter(random)] : static_cast<char>(anyByte(random));
        }
        long double value = EvaluateExpression(text, kExpressionKey);
        // Stops at the first bad value and names its number, instead of reporting the same trouble
        // thousands of times.
        ASSERT_TRUE(std::isfinite(value)) << "text #" << i;
    }
}

} // namespace
