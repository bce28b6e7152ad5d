// The comma-text splitter, the name and quoted forms that survive it, and the float form of the
// native files.
#include "files/CommaText.h"
#include "files/NativeFields.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(std::string_view line) {
    TFieldList fields;
    fields.Split(line);
    std::vector<std::string> out;
    for (int i = 0; i < fields.Count(); ++i)
        out.emplace_back(fields[i]);
    return out;
}

using TFields = std::vector<std::string>;

TEST(CommaText, SplitsByTheRule) {
    // "\x83\x5c" is a double-byte character whose second byte is a backslash, "\x82\xa0" one
    // whose second byte is above '!'.
    struct TCase {
        const char* name;
        std::string line;
        TFields fields;
    };
    const TCase cases[] = {
        {"plain", "1,2,3", {"1", "2", "3"}},
        {"empty line holds one empty field", "", {""}},
        {"blanks only hold none", "   ", {}},
        {"leading blanks and tabs skipped", " \t 1,2", {"1", "2"}},
        {"blank separates", "1 2", {"1", "2"}},
        {"blanks around commas", "1 , 2", {"1", "2"}},
        {"two commas give an empty field", "1,,2", {"1", "", "2"}},
        {"comma at the end adds an empty field", "1,", {"1", ""}},
        {"comma and blank at the end add none", "1, ", {"1"}},
        {"quoted with comma and blank", "\"a, b\",c", {"a, b", "c"}},
        {"doubled quotes", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"empty quoted", "\"\",1", {"", "1"}},
        {"several collapsed fields in one line",
         "\"a\"\"b\",\"c\"\"d\",\"\"\"\",e",
         {"a\"b", "c\"d", "\"", "e"}},
        {"unterminated quote runs to the end", "\"abc,def", {"abc,def"}},
        {"text after a closing quote is a field", "\"ab\"cd,e", {"ab", "cd", "e"}},
        {"control byte ends a field",
         std::string("a\x01"
                     "b"),
         {"a", "b"}},
        {"zero byte ends the line", std::string("a,b\0,c", 6), {"a", "b"}},
        {"double-byte pair stepped over", "\x83\x5c,\x82\xa0", {"\x83\x5c", "\x82\xa0"}},
        {"quote in a name kept", "a\"b,c", {"a\"b", "c"}},
        // A lone lead byte takes nothing along and reads as '?'.
        {"lone lead byte before a comma", "\x81,b", {"?", "b"}},
        {"lone lead byte before the closing quote", "\"ab\x82\",c", {"ab?", "c"}},
        {"lone lead byte before a doubled quote", "\"\x82\"\"\",c", {"?\"", "c"}},
        {"lone lead byte at the end", "a b\x82", {"a", "b?"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Split(c.line), c.fields) << c.name;
}

TEST(CommaText, FirstFieldAgreesWithTheSplit) {
    std::string scratch;
    for (const char* line : {"<LINE>", "  <line> x", "\"<A\"\"B>\",1", "", ",a", "abc"}) {
        const TFields fields = Split(line);
        const std::string first(FirstField(line, scratch));
        EXPECT_EQ(first, fields.empty() ? std::string() : fields[0]) << line;
    }
}

// The text written as a name and as a quoted text, then "end", split again.
TFields WrittenBothWays(const std::string& text) {
    std::string line;
    AppendNameField(line, text);
    line += ',';
    AppendQuoted(line, text);
    line += ",end";
    return Split(line);
}

// What the probe does to a line between its cut at the first zero byte and its scan: bytes
// [From, To) of the line become Byte, as pages of a mapped file cut short under a reader become
// zeros. The line is the test's own buffer.
struct TTurn {
    size_t From = 0, To = 0;
    char Byte = 0;
};
TTurn turn;

void TurnBytes(std::string_view line) {
    char* bytes = const_cast<char*>(line.data());
    for (size_t i = turn.From; i < turn.To && i < line.size(); ++i)
        bytes[i] = turn.Byte;
}

// The fields of the line split while its bytes turn under the scan.
TFields SplitWhileTurning(std::string line, TTurn what) {
    turn = what;
    SetSplitProbe(TurnBytes);
    TFields fields = Split(line);
    SetSplitProbe(nullptr);
    return fields;
}

// Bytes that turn into zeros after the line was cut at its first zero byte end the line where
// they begin, exactly as if they had been zeros before: the scan never stalls on them (which
// pushed empty fields until memory ran out). Any other byte a line's byte turns into leaves a
// split that ends with at most one field per byte.
TEST(CommaText, BytesTurningUnderTheScanEndTheLineOrAreReadAsTheyStand) {
    const std::string lines[] = {
        "1.5,-2,3,4,1,1,0,1,1,\"name\",0",
        "  12 , 34 ,, \"say \"\"hi\"\"\",x,",
        "\"a, b\"cd,\x83\x5c,\x82\xa0,\x81,e",
        "7,8, ",
        ",",
    };
    for (const std::string& line : lines) {
        for (size_t from = 0; from < line.size(); ++from) {
            std::string zeroed = line;
            std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(from), zeroed.end(), '\0');
            EXPECT_EQ(SplitWhileTurning(line, {from, line.size(), '\0'}), Split(zeroed))
                << "zeros from " << from << " in " << line;
            zeroed = line;
            zeroed[from] = '\0';
            EXPECT_EQ(SplitWhileTurning(line, {from, from + 1, '\0'}), Split(zeroed))
                << "one zero at " << from << " in " << line;
            for (const char other : {' ', ',', '"', '\x01', '\x81', 'x'}) {
                const TFields fields = SplitWhileTurning(line, {from, line.size(), other});
                EXPECT_LE(fields.size(), line.size() + 1)
                    << int(other) << " from " << from << " in " << line;
            }
        }
    }
}

TEST(CommaText, NamesAndQuotedTextsComeBackWhole) {
    const std::string names[] = {
        "plain",
        "",
        "with,comma",
        "with blank",
        "\"leading quote",
        "in\"side",
        "\"\"",
        Cp932Literal("図面,\"注記\" 付き"),
        Cp932Literal("ソ表"), // trail bytes 0x5C
        std::string("tab\there"),
    };
    for (const std::string& name : names) {
        const TFields fields = WrittenBothWays(name);
        ASSERT_EQ(fields.size(), 3u) << name;
        EXPECT_EQ(fields[0], name) << "name form of " << name;
        EXPECT_EQ(fields[1], name) << "quoted form of " << name;
        EXPECT_EQ(fields[2], "end");
    }
    // A text that ends in a lone lead byte reads back with '?' for it, and so again after
    // every later save: the fields after it keep their places.
    const std::pair<std::string, std::string> lone[] = {
        {"ab\x82", "ab?"}, {"\x82", "?"}, {"a\x82 b", "a? b"}};
    for (const auto& [text, read] : lone) {
        for (const std::string& written : {text, read}) {
            const TFields fields = WrittenBothWays(written);
            ASSERT_EQ(fields.size(), 3u) << written;
            EXPECT_EQ(fields[0], read) << "name form of " << written;
            EXPECT_EQ(fields[1], read) << "quoted form of " << written;
            EXPECT_EQ(fields[2], "end");
        }
    }

    std::string plain;
    AppendNameField(plain, "abc");
    EXPECT_EQ(plain, "abc"); // names that need no quotes are written as before
}

TEST(FloatForm, MatchesTheGeneralFormOfFloatToStr) {
    struct TCase {
        float value;
        const char* text;
    };
    const TCase cases[] = {
        {0.1f, "0.100000001490116"},
        {420.0f, "420"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.52587890625E-5f, "1.52587890625E-5"},
        {1e-5f, "9.99999974737875E-6"},
        {1e15f, "999999986991104"},
        {1e16f, "1.00000002725642E16"},
        {0.0001f, "9.99999974737875E-5"},
        {3.0e38f, "3.00000000549776E38"},
    };
    for (const TCase& c : cases) {
        std::string out;
        AppendFloat(out, c.value);
        EXPECT_EQ(out, c.text) << c.text;
        EXPECT_EQ(out, FloatToStr(c.value)) << c.text;
    }
    // Doubles (the shapes file's scaled values, the header's) and the edges of each form: the
    // whole-number limit, rounding at the 16th digit and the nines it carries, the fixed form's
    // last exponents, the extremes of both types, and the texts of what is no number.
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {-0.1f, "-0.100000001490116"},
        {-1e20f, "-1.00000002004088E20"},
        {-3.5e-7f, "-3.49999993431993E-7"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {-999999999999999.0, "-999999999999999"},
        {1.5e16, "1.5E16"},
        {0.12345678901234551, "0.123456789012346"}, // just above the tie at the 16th digit
        {0.1234567890123455, "0.123456789012345"},  // just below it
        {0.9999999999999996, "1"},                  // fifteen nines carried
        {99999999999999.95, "100000000000000"},
        {1.0 / 3, "0.333333333333333"},
        {0.0001, "0.0001"}, // the last exponent of the fixed form
        {0.001f, "0.00100000004749745"},
        {2.0000000000000004e-5, "2E-5"},
        {1e-30f, "1.00000000317108E-30"},
        {std::numeric_limits<float>::min(), "1.17549435082229E-38"},
        {std::numeric_limits<float>::denorm_min(), "1.40129846432482E-45"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {1e38f, "9.99999968028569E37"},
        {std::numeric_limits<float>::max(), "3.40282346638529E38"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
    };
    for (const auto& c : doubles) {
        std::string out = "x";
        AppendFloat(out, c.value);
        EXPECT_EQ(out, std::string("x") + c.text) << c.text;
        EXPECT_EQ(out.substr(1), FloatToStr(c.value)) << c.text;
    }
    // Random floats of every magnitude, and products in double as the shapes file writes them.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        const std::uint32_t b = bits(random);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (!std::isfinite(f)) continue;
        std::string out;
        AppendFloat(out, f);
        ASSERT_EQ(out, FloatToStr(f)) << "bits " << b;
        const double product = static_cast<double>(f) * 100.0;
        out.clear();
        AppendFloat(out, product);
        ASSERT_EQ(out, FloatToStr(product)) << "product of bits " << b;
        ASSERT_EQ(FieldFloat(FloatToStr(f)), f) << "read back, bits " << b;
        // The short way for plain decimals gives the general conversion's double, also for
        // the 15 digits of a product.
        for (const std::string& text : {FloatToStr(f), out}) {
            double general = 0;
            ASSERT_TRUE(TryStrToFloat(text, general)) << text;
            ASSERT_EQ(FieldDouble(text), general) << text;
        }
    }
    // Decimals of 16 digits ending in 5, the ties of the rounding, and their neighbours.
    std::uniform_int_distribution<std::int64_t> mantissa(100000000000000, 999999999999999);
    std::uniform_int_distribution<int> scale(-25, 25);
    for (int i = 0; i < 100000; ++i) {
        const std::string tie =
            std::to_string(mantissa(random)) + "5E" + std::to_string(scale(random));
        const double value = std::strtod(tie.c_str(), nullptr);
        for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300),
                               static_cast<double>(static_cast<float>(value))}) {
            std::string out;
            AppendFloat(out, v);
            ASSERT_EQ(out, FloatToStr(v)) << tie;
        }
    }
    // Drawing-sized values, where the exact integer path does the work.
    std::uniform_real_distribution<float> coordinate(-5000, 5000);
    std::uniform_int_distribution<int> power(-12, 12);
    for (int i = 0; i < 200000; ++i) {
        const float f = coordinate(random) * std::pow(10.0f, static_cast<float>(power(random)));
        std::string out;
        AppendFloat(out, f);
        ASSERT_EQ(out, FloatToStr(f)) << f;
    }
}

TEST(NativeFields, StrictConversionsRaiseWithATextForTheUser) {
    EXPECT_THROW(FieldFloat("1.2.3"), EConvertError);
    EXPECT_THROW(FieldFloat(""), EConvertError);
    EXPECT_THROW(FieldFloat("1e39"), EConvertError); // beyond a 32-bit float
    EXPECT_THROW(FieldInt("7x"), EConvertError);
    // Every float form is judged as the general conversion judges it.
    for (const char* text : {"1",
                             "-1.5",
                             "1.",
                             ".5",
                             "-.5",
                             "1e5",
                             "1E-5",
                             "+2",
                             " 3",
                             "1e",
                             "-",
                             "inf",
                             "nan",
                             "0x10",
                             "1e999",
                             "1e-999",
                             "--1",
                             "1.2.3",
                             "1,5",
                             "-0",
                             "-0.0",
                             "9007199254740993",
                             "0.9007199254740993",
                             "99999999999999999999",
                             "1.00000000000000000000000001",
                             "123456789.123456789",
                             "5.",
                             "-.",
                             "1-"}) {
        double expected = 0;
        const bool ok = TryStrToFloat(text, expected);
        if (ok)
            EXPECT_EQ(FieldDouble(text), expected) << text;
        else
            EXPECT_THROW(FieldDouble(text), EConvertError) << text;
    }
    EXPECT_EQ(FieldIntOr("x", 5), 5);
    EXPECT_EQ(FieldInt("$10"), 16);
    try {
        FieldFloat("abc");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), "'abc' は数値ではありません");
    }
    EXPECT_DOUBLE_EQ(static_cast<double>(FieldExpression("100+28")), 128);
    EXPECT_DOUBLE_EQ(static_cast<double>(FieldExpression("")), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(FieldExpression("1.5E-5")), 1.5e-5);
    EXPECT_EQ(FieldColor("255"), 255u);
    EXPECT_EQ(FieldColor("$FF0000"), 0xFF0000u);
    EXPECT_EQ(FieldColor("clRed"), 0x0000FFu);
    EXPECT_THROW(FieldColor("reddish"), EConvertError);
}

} // namespace
