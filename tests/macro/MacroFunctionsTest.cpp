// The built-in functions, evaluated as formulas: arithmetic and rounding, texts, call forms
// and their errors, the dialogs, the value file, the date and number patterns, and the reads of
// the drawing and the window.
#include "MacroFixture.h"

#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "macro/MacroFormats.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "support/ScriptedFileDialogs.h"

#include <gtest/gtest.h>

namespace {

struct TFormulaCase {
    const char* formula;
    const char* value; // "!" and the message for a failing formula
};

void ExpectFormulas(TMacroFixture& f, std::initializer_list<TFormulaCase> cases) {
    for (const TFormulaCase& c : cases)
        EXPECT_EQ(f.Formula(c.formula), c.value) << c.formula;
}

TEST(MacroFunctions, Arithmetic) {
    TMacroFixture f;
    // clang-format off
    ExpectFormulas(f, {
        {"1+2", "3"},
        {"asin(1)", "1.5707963267949"},
        {"asin(2)", "!asin()の引数の範囲エラー"},
        {"acos(-1.5)", "!acos()の引数の範囲エラー"},
        {"atan(1)", "0.785398163397448"},
        {"atan(2)", "1.10714871779409"},
        {"ln(0)", "!ln()の引数の範囲エラー"},
        {"log(100)", "2"},
        {"sqrt(-1)", "!sqrt()の引数の範囲エラー"},
        {"exp(1000)", "!exp()によるオーバーフロー"},
        {"exp(700)*exp(700)", "!計算結果が有限の数になりません"},
        {"abs(-3)", "3"},
        {"mod(7, 2.9)", "1"},
        {"mod(7)", "0"},
        {"mod(7, 0.5)", "0"},
        {"min(3, 3)", "3"},
        {"min(4, 2)", "2"},
        {"max(1, 4)", "4"},
        {"min(5)", "5"},
        {"max(-2)", "-2"},
        {"val(\" 1+2 \")+0", "3"}, // a number function keeps its argument's text
        {"val(\"x\")+0", "0"},
        {"1/0", "!０除算エラー"},
    });
    // clang-format on
}

TEST(MacroFunctions, Rounding) {
    TMacroFixture f;
    // clang-format off
    ExpectFormulas(f, {
        {"int(2.5)", "2"},
        {"int(2.6)", "3"},
        {"int(-2.5)", "-3"},
        {"round(1.25, 1)", "1.2"},
        {"rounddown(-1.5)", "-2"},
        {"roundUp(1.01)", "2"},
        {"roundup(1.01)", "2"},
        {"roundcase(12345, 2)", "12000"},
        {"roundcasedown(19, 1)", "10"},
        {"roundcaseUp(11, 1)", "20"},
        {"roundcase(-5)", "0"},
        // Past 32 bits the integer part is kept; past 64 bits the value comes back unchanged.
        {"round(3000000000.4)", "3000000000"},
        {"rounddown(-3000000000.5)", "-3000000001"},
        {"round(100000000000000000000000, 2)", "1E23"},
        {"round(5, -7)", "0"},
    });
    // clang-format on
}

TEST(MacroFunctions, Texts) {
    TMacroFixture f;
    // clang-format off
    ExpectFormulas(f, {
        {"len(\"あいu\")", "あいu"}, // the text part stays the argument's
        {"len(\"あいu\")+0", "3"},
        {"left(\"あいう\", 2)", "あい"},
        {"left(\"  ab\", 3)", "a"},
        {"join(left(\"ab\", -1), \"|\")", "|"},
        {"right(\"abc\", 5)", "abc"},
        {"right(\"abcdef\", 2)", "ef"},
        {"mid(\"abcdef\", 2, 3)", "bcd"},
        {"mid(\"abc\", 0, 2)", "ab"},
        {"ins(\"abc\", \"X\", 2)", "aXbc"},
        {"ins(\"abc\", \"X\", 9)", "abcX"},
        {"del(\"abcdef\", 2, 3)", "aef"},
        {"del(\"abc\", 9, 3)", "abc"},
        {"pos(\"あいう\", \"う\")+0", "3"},
        {"pos(\"abc\", \"z\")+0", "0"},
        {"replace(\"a-b-c\", \"-\", \"+\")", "a+b+c"},
        {"join(\"ab\", \"cd\")", "abcd"},
        {"ltrim(\"  ab  \")", "ab"},
        {"rtrim(\"  ab  \")", "ab"},
        {"comp(\"abc\", \"ABC\")+0", "0"},
        {"comp(\"a\", \"b\")+0", "-1"},
        {"commatextpos(\"a,b c,\\\"d,e\\\"\", 4)", "d,e"},
        {"commatextpos(\"a,b\", 3)", "0"},
        {"str(0.1)", "0.1"},
        {"isalpha(\"Abc\")+0", "256"},
        {"isdigit(\"9x\")+0", "4"},
        {"isalnum(\"7\")+0", "4"},
        {"isalpha(\"あ\")+0", "0"},
        {"isalpha(\"\")", "0"},
        {"ishan(\"a\")+0", "1"},
        {"iszen(\"あ\")+0", "1"},
        {"iszen(\"\")", "0"},
        {"iif(0.0000001, 1, 2)", "2"},
        {"iif(1, \"a\", \"b\")", "a"},
        {"format(1234.5, \"#,##0.00\")", "1,234.50"},
        {"format(3.14159, \"0.00\", 8)", "    3.14"},
        {"format(-2, \"0;(0)\")", "(2)"},
        {"format(0.5, \"0.##\")", "0.5"},
        {"format(2.5)", "2.5"},
        {"outputbox(\"shown nowhere\")", "shown nowhere"},
    });
    // clang-format on
}

// str() of a whole number reads as the general format writes it, on both sides of the 15 digits
// it takes the short way for.
TEST(MacroFunctions, StrOfWholeNumbersReadsAsTheGeneralFormat) {
    struct TStrCase {
        const char* expression;
        double value;
    };
    const TStrCase cases[] = {
        {"0", 0},
        {"-0", -0.0},
        {"7", 7},
        {"-7", -7},
        {"123456789012345", 123456789012345},
        {"-999999999999999", -999999999999999},
        {"999999999999999+1", 1e15},
        {"-1000000000000000", -1e15},
        {"12345678901234567890", 12345678901234567890.0},
        {"99999999999999+0.5", 99999999999999.5},
        {"1/3", 1.0 / 3},
    };
    TMacroFixture f;
    for (const TStrCase& c : cases)
        EXPECT_EQ(f.Formula(std::string("str(") + c.expression + ")"), FloatToStr(c.value))
            << c.expression;
}

TEST(MacroFunctions, TextFunctionsStayWithinTheirLimits) {
    TMacroFixture f;
    EXPECT_EQ(f.Formula("format(5, \"0\", 100000)").size(), 255u);
    EXPECT_EQ(FormatMacroFloat(1e300, "0.00").size(), 255u);
    // Replacing every byte of a long text by a long text is built only as far as the cut keeps.
    std::string doubled = "\"" + std::string(255, 'x') + "\"";
    const std::string big = "replace(" + doubled + ", \"x\", " + doubled + ")";
    EXPECT_EQ(f.Formula(big).size(), 254u);
    // A cut never splits a double-byte character.
    std::string kana;
    for (int i = 0; i < 127; ++i)
        kana += "あ";
    EXPECT_EQ(f.Formula("left(\" " + kana + "\", 200)"), kana.substr(0, 126 * 3));
}

TEST(MacroFunctions, CallFormsAndTheirErrors) {
    TMacroFixture f;
    // clang-format off
    ExpectFormulas(f, {
        {"left(\"abc\" 2)", "!left第2引数エラー"},
        {"left \"abc\"", "!left第1引数エラー"},
        {"mid(\"abc\", 1 1)", "!mid第3引数エラー"},
        {"trim \"x\"", "!trim引数エラー"},
        {"today()", "!Expression syntax error"},
        {"today", "!today第1引数エラー"},
        {"sin", "!missing ')'"},
        {"sin(1", "!missing ')'"},
        {"get_line_count", "!missing '('"},
        {"load_from_val \"k\"", "!'('が必要です"},
        {"get_hatch_X0", "!missing '('"},
    });
    // clang-format on
}

TEST(MacroFunctions, FormulasEvaluateOneExpressionAndChangeNothing) {
    TMacroFixture f;
    f.sc.AddLine(1, 1, 0, 0, 10, 0, 0, 1, 1);
    // clang-format off
    ExpectFormulas(f, {
        {"1+2 # a note", "3"},
        {"2*3\n", "6"},
        {"1 2", "!計算式には式を一つだけ書いてください"},
        {"a=1 b=2", "!計算式には式を一つだけ書いてください"},
        {"", "!Expression syntax error"},
        {"execute(\"xterm\")", "!Expression syntax error"},
        {"clear_data_all()", "!Expression syntax error"},
        {"LINE(1).DELETE", "!計算式では図形を削除できません"},
        {"inputbox(\"a\", \"b\", \"c\")", "!計算式では使えない関数です"},
        {"yesno(\"sure?\")", "!計算式では使えない関数です"},
        {"openbox(\"t\", \"\", \"\")", "!計算式では使えない関数です"},
    });
    // clang-format on
    EXPECT_EQ(f.sc.GetLineCount(), 1);
    EXPECT_TRUE(f.questions.Shown.empty());
}

TEST(MacroFunctions, DialogsAskThroughThePlatform) {
    TMacroFixture f;
    TScriptedFileDialogs dialogs;
    f.questions.Inputs = {QString::fromUtf8("答え"), std::nullopt};
    f.questions.Answers = {mrYes, mrNo};
    dialogs.Choose({"/tmp/a.txt"});
    const std::string log = f.Run("a=inputbox(\"題\", \"問\", \"既定\")\n"
                                  "y=yesno(\"はい?\")\nn=yesno(\"いいえ?\")\n"
                                  "p=openbox(\"開く\", \"/tmp\", \"テキスト(*.txt)|*.txt\")\n"
                                  "q=openbox(\"開く\", \"/tmp\", \"\")\n"
                                  "b=inputbox(\"題\", \"問\", \"\")\nprint 99");
    EXPECT_EQ(f.Text("a"), "答え");
    EXPECT_EQ(f.Number("y"), 1);
    EXPECT_EQ(f.Number("n"), 0);
    EXPECT_EQ(f.Text("p"), "/tmp/a.txt");
    EXPECT_EQ(f.Text("q"), "");
    ASSERT_EQ(dialogs.Requests.size(), 2u);
    EXPECT_EQ(dialogs.Requests[0].Title, QString::fromUtf8("開く"));
    EXPECT_EQ(dialogs.Requests[0].Folder, "/tmp");
    EXPECT_EQ(TMacroFixture::ErrorOf(log), "inputbox中止処理");
    EXPECT_EQ(log.find("99"), std::string::npos);
    std::vector<QString> texts = f.questions.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        QString::fromUtf8("ファイル名の選択はキャンセルされました。")),
              texts.end());
    EXPECT_EQ(texts.back(), QString::fromUtf8("処理は中止されました"));
}

TEST(MacroFunctions, TheValueFileKeepsNumbersAndTexts) {
    TIniFile values(ProgramFolder() + kMacroValueFileName);
    ASSERT_TRUE(values.WriteString("VAL", "width", "12.5"));
    ASSERT_TRUE(values.WriteString("TEXT", "name", Utf8ToCp932("壁")));
    TMacroFixture f;
    // clang-format off
    ExpectFormulas(f, {
        {"load_from_val(\"width\", 1)", "12.5"},
        {"load_from_val(\"missing\", 0.1)", "0.100000001490116"}, // the default in single precision
        {"load_from_text(\"name\", \"x\")", "壁"},
        {"load_from_text(\"missing\", \"既定\")", "既定"},
    });
    // clang-format on
}

TEST(MacroFunctions, ReadsOfTheDrawingAndTheWindow) {
    TMacroFixture f;
    TScaleCanvas& sc = f.sc;
    sc.AddLine(3, 2, 10, 20, 30, 40, 5, 1, 1);
    sc.AddLine(1, 1, 0, 0, 7, 0, 0, 1, 1);
    sc.Lines[1]->Name = "wall";
    sc.AddArc(4, 1, 50, 60, 5, 0, 90, 1, 0, 2, 1, 1);
    sc.AddPoint(6, 3, 8, 9, 1, 1);
    sc.AddText("abc", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 100, 100);
    sc.Layers().CurrentScale = 100;
    std::copy_n("floor", 5, sc.Layers().LayerNames[0].data());
    f.engine.Area.X1 = 1, f.engine.Area.Y2 = 4, f.engine.Area.X0 = 5, f.engine.Area.Y0 = 6;
    f.engine.GX2 = 7;
    f.engine.CommandMode = cmMacro;
    f.engine.CommandStep = 3;
    f.engine.MacroKey = 27;
    sc.CurrentLine = sc.Lines[0];
    // clang-format off
    ExpectFormulas(f, {
        {"get_line_count()+get_arc_count()*10+get_text_count()*100+get_point_count()*1000", "1112"},
        {"LINE(1).X2", "30"},
        {"LINE(1).layar", "5"},
        {"LINE(1).X2 \r\n", "30"},
        {"(LINE(2).Y1)+1", "1"},
        {"LINE(1).nothing", "0"},
        {"LINE(9).X1", "X1"},
        {"(ARC(1).R)*(ARC(1).EA)", "450"},
        {"(POINT(1).Y)+(POINT(1).LAYAR)", "12"},
        {"ARC(1).R*2", "0"}, // a member name runs up to ')' or the line end
        {"TEXT(1).TEXT", "abc"},
        {"get_text_text(1)", "abc"},
        {"get_text_text(5)", "5"}, // no text: an empty text part, the argument's number
        {"linesumof(wall)", "7"},
        {"get_scale()", "0.01"},
        {"get_layar_name()", "floor"},
        {"get_area(\"x1\")+get_area(\"Y2\")*10", "41"},
        {"get_area(\"X0\")*10+get_area(\"Y0\")", "56"},
        {"get_hatch_X0()*10+get_hatch_Y0()", "56"},
        {"get_area(\"Z\")", "0"},
        {"get_mouse(\"GX2\")", "7"},
        {"get_mode(\"macro\")", "1"},
        {"get_level()", "3"},
        {"get_key()", "27"},
        {"get_point(\"X\")", "0"},
    });
    // clang-format on
    f.engine.MacroKey = 5;
    EXPECT_EQ(f.Formula("get_key()"), "0");
    sc.CurrentLine = sc.Lines[0];
    EXPECT_EQ(f.Formula("get_line(\"Y2\")"), "40");
    sc.CurrentLine = nullptr;
    EXPECT_EQ(f.Formula("7+get_line(\"Y2\")"), "Y2") << "without a current line nothing is set";
}

TEST(MacroFunctions, ShapesDeletedByAProgramLeaveNoCursorBehind) {
    TMacroFixture f;
    f.sc.AddLine(1, 1, 0, 0, 10, 0, 0, 1, 1);
    f.sc.AddLine(1, 1, 0, 0, 20, 0, 0, 1, 1);
    f.sc.AddText("abc", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 100, 100);
    f.Run("a=LINE(1).DELETE\nb=TEXT(1).DELETE\nc=LINE(1).X2\nd=LINE(1).X2");
    EXPECT_EQ(f.sc.GetLineCount(), 1);
    EXPECT_EQ(f.sc.GetTextCount(), 0);
    EXPECT_EQ(f.Number("c"), 20);
    EXPECT_EQ(f.macro.CurText, nullptr);
}

TEST(MacroFunctions, RandIsAFixedSequence) {
    TMacroFixture f;
    SeedMacroRandom(1);
    const std::string first = f.Formula("rand()") + "," + f.Formula("rand()");
    SeedMacroRandom(1);
    EXPECT_EQ(f.Formula("rand()") + "," + f.Formula("rand()"), first);
    for (int i = 0; i < 100; ++i) {
        const double r = std::stod(f.Formula("rand()"));
        EXPECT_TRUE(r >= 0 && r <= 32767 && r == std::floor(r)) << r;
    }
}

TEST(MacroFormats, DatesByPatternAndEra) {
    struct TDateCase {
        const char* pattern;
        int y, m, d;
        const char* text;
    };
    // clang-format off
    const TDateCase cases[] = {
        {"", 2019, 4, 30, "平成31年4月30日"},
        {"", 2019, 5, 1, "令和1年5月1日"},
        {"", 2026, 12, 12, "令和8年12月12日"},
        {"", 1989, 1, 7, "昭和64年1月7日"},
        {"ggee", 1989, 1, 8, "平成01"},
        {"ge", 2020, 1, 1, "令2"},
        {"yyyy/mm/dd", 2026, 3, 4, "2026/03/04"},
        {"yy-m-d", 2026, 3, 4, "26-3-4"},
        {"ddd dddd", 2026, 12, 12, "土 土曜日"},
        {"mmmm", 2026, 7, 1, "7月"},
        {"\"d\"d'年'", 2026, 7, 9, "d9年"},
        {"表示d", 2026, 7, 9, "表示9"},
        {"hh:nn", 2026, 7, 9, "00:00"},
    };
    // clang-format on
    for (const TDateCase& c : cases)
        EXPECT_EQ(Cp932ToUtf8(FormatMacroDate(Utf8ToCp932(c.pattern), c.y, c.m, c.d)), c.text)
            << c.pattern << " " << c.y << "-" << c.m << "-" << c.d;
}

TEST(MacroFormats, NumbersByPattern) {
    struct TFloatCase {
        double x;
        const char* pattern;
        const char* text;
    };
    // clang-format off
    const TFloatCase cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {0.5, "#.##", ".5"},
        {0, "0.00;-0.00;zero", "zero"},
        {-1.5, "0.0", "-1.5"},
        {1234.5, "0.00E+00", "1.23E+03"},
        {0.00012, "0.0E-0", "1.2E-4"},
        {12, "\"No.\"000", "No.012"},
    };
    // clang-format on
    for (const TFloatCase& c : cases)
        EXPECT_EQ(FormatMacroFloat(c.x, c.pattern), c.text) << c.x << " " << c.pattern;
}

} // namespace
