// CP932 round trips, replacement of bytes that do not convert, and pair-aware scans.
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(Cp932, JapaneseTextSurvivesRoundTrip) {
    struct Case {
        const char* name;
        const char* utf8;
        size_t bytes;
    } cases[] = {
        {"font name with symbols and half-width kana", "ＭＳ ゴシック①Ⅱ～ｱﾞ", 21},
        {"trail byte 0x5C", "表", 2},
        {"path with backslashes", "C:\\図面\\表.jpg", 14},
        {"ソ and 能 end in 0x5C too", "ソ能", 4},
        {"plain ASCII", "plan.KST", 8},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        std::string bytes = QStringToCp932(U(c.utf8));
        EXPECT_EQ(bytes.size(), c.bytes) << c.name;
        EXPECT_EQ(Cp932ToQString(bytes), U(c.utf8)) << c.name;
    }
}

TEST(Cp932, BackslashIsNotTheYenSign) {
    EXPECT_EQ(Cp932ToQString("\\~"), QString("\\~"));
    EXPECT_EQ(QStringToCp932(QString("\\")), "\\");
}

TEST(Cp932, BytesThatDoNotConvertShowAsReplacement) {
    struct Case {
        const char* name;
        std::string bytes;
        QString shown;
    } cases[] = {
        {"lone lead byte at the end", "a\x82", QString("a") + QChar(0xFFFD)},
        {"lead byte before a space keeps the space", "\x81 a", QChar(0xFFFD) + QString(" a")},
        {"undefined single byte", "\x80x", QChar(0xFFFD) + QString("x")},
        {"0xFF", "\xFF", QString(QChar(0xFFFD))},
        {"bad pair between good text",
         "A\x85\x40"
         "B",
         QString("A") + QChar(0xFFFD) + "B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932ToQString(c.bytes), c.shown) << c.name;
}

TEST(Cp932, CharactersOutsideCp932BecomeQuestionMarks) {
    struct Case {
        const char* name;
        QString text;
        std::string bytes;
    } cases[] = {
        {"emoji (a surrogate pair) is one character", U("a😀b"), "a?b"},
        {"lone high surrogate", QString("x") + QChar(0xD800) + "y", "x?y"},
        {"lone surrogate at the end", QString("x") + QChar(0xD800), "x?"},
        {"hangul", U("표"), "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QStringToCp932(c.text), c.bytes) << c.name;
}

TEST(Cp932, CutLengthNeverSplitsAPair) {
    const std::string text = Cp932Literal("a表b"); // 'a' 0x95 0x5C 'b'
    // clang-format off
    struct Case {
        const char* name;
        std::string bytes;
        size_t maxBytes;
        size_t expected;
    } cases[] = {
        {"before the pair", text, 1, 1},
        {"inside the pair", text, 2, 1},
        {"after the pair", text, 3, 3},
        {"longer than the text", text, 10, 4},
        {"nothing", text, 0, 0},
        {"pairs only", Cp932Literal("図面"), 3, 2},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(Cp932CutLength(c.bytes, c.maxBytes), c.expected) << c.name;
}

TEST(Cp932, FindStepsOverTrailBytes) {
    const std::string path = Cp932Literal("表\\ソ\\x"); // 95 5C | 5C | 83 5C | 5C | x
    ASSERT_EQ(path.size(), 7u);
    ASSERT_EQ(static_cast<unsigned char>(path[1]), 0x5C);
    struct Case {
        const char* name;
        std::string bytes;
        char c;
        size_t from;
        size_t expected;
    } cases[] = {
        {"first real backslash", path, '\\', 0, 2},
        {"next one after a trail 0x5C", path, '\\', 3, 5},
        {"from a trail byte", path, '\\', 1, 2},
        {"none left", path, '\\', 6, std::string::npos},
        {"trail byte 0x40 is not '@'", Cp932Literal("＠"), '\x40', 0, std::string::npos},
        {"plain ASCII", "a|b", '|', 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932Find(c.bytes, c.c, c.from), c.expected) << c.name;
}

TEST(Cp932, SameTextIgnoresAsciiCaseOnly) {
    struct Case {
        const char* name;
        std::string a, b;
        bool same;
    } cases[] = {
        {"ASCII letters", "ToolBar\\Main", "TOOLBAR\\main", true},
        {"different lengths", "Form", "Forms", false},
        // ｱ (half-width, single byte 0xB1) and a pair whose trail byte is a letter.
        {"trail byte 'a' is not 'A'", "\x82\x61", "\x82\x41", false},
        {"equal pairs", Cp932Literal("図面File"), Cp932Literal("図面FILE"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp932SameText(c.a, c.b), c.same) << c.name;
}

TEST(Cp932, ReplaceAllMatchesWholeCharactersOnly) {
    struct Case {
        const char* name;
        std::string text, search, with;
        bool ignoreCase;
        std::string expected; // the text afterwards
        bool replaced;
        size_t maxBytes = std::string::npos;
    } cases[] = {
        {"case kept", "AaA", "a", "b", false, "AbA", true},
        {"case ignored", "AaA", "a", "b", true, "bbb", true},
        {"no overlap, on after the insert", "aaa", "aa", "a", false, "aa", true},
        {"empty replacement deletes", "a-b-c", "-", "", false, "abc", true},
        // ソ is 0x83 0x5C: its trail byte is the backslash.
        {"never the trail byte", Cp932Literal("ソ\\"), "\\", "/", false, Cp932Literal("ソ/"), true},
        {"pairs match exactly", Cp932Literal("図面ａ図面"), Cp932Literal("図面"), "X", true,
         Cp932Literal("XａX"), true},
        {"absent", "abc", "x", "y", false, "abc", false},
        {"empty search", "abc", "", "y", false, "abc", false},
        {"cut at a whole character", "ab", "b", Cp932Literal("図面"), false,
         "a" + Cp932Literal("図"), true, 4},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(Cp932ReplaceAll(text, c.search, c.with, c.ignoreCase, c.maxBytes), c.replaced)
            << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}
