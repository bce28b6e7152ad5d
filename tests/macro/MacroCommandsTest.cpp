// The commands of the macro language as small programs on a headless drawing: what each adds or
// sets, its refusals, the lengths at the group's scale, the result variables of the point
// transforms, the text replacements, the macro mode's entry, and the errors that end a run.
#include "MacroFixture.h"

#include "document/LayerBand.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Launcher.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/ScriptedFileDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The window and frame of a run, recorded.
struct TFakeMacroWindow : TMacroWindow {
    // The band and the list of open drawings both start from the one canvas handed in, so the
    // canvas has to exist before the window and outlive it.
    explicit TFakeMacroWindow(TScaleCanvas& sc) : band(sc), drawings{&sc} {}
    TLayerBand band;
    std::vector<TScaleCanvas*> drawings;
    // -1 is the mark for "not set": a refused set_save_timer leaves it alone. An accepted one
    // turns minutes into milliseconds, so 5 becomes 5 * 60 * 1000 = 300000. 40000 minutes would be
    // 2400000000, more than a 32-bit int holds, and is refused.
    int timer = -1;
    TTextToggles toggles;
    TLayerBand& Band() override { return band; }
    void SetSaveTimer(int milliseconds) override { timer = milliseconds; }
    std::vector<TScaleCanvas*> OpenDrawings() override { return drawings; }
    TTextToggles TextToggles() const override { return toggles; }
};

// The macro keeps a pointer to the window beside it, so a fixture is built in place and must not
// be copied: a copy's macro would still point at the first one's window. The base class builds sc
// and macro first, which is why window can take sc in its initializer.
struct TCommandsFixture : TMacroFixture {
    TFakeMacroWindow window{sc};
    TCommandsFixture() { macro.Window = &window; }
    // Runs the program and picks the error message out of its log. An empty string means the run
    // reached its end without one.
    std::string Error(const std::string& program) { return ErrorOf(Run(program)); }
};

struct TCase {
    const char* program;
    const char* error; // the message that ends the run, "" for none
    // May be nullptr, for a case where the message says it all. It gets the fixture after the run,
    // with the drawing and variables as the program left them.
    std::function<void(TCommandsFixture&)> check;
};

// Builds a fresh fixture for each case, so no pen, scale or shape carries over to the next. The
// program runs inside Error, so that call has to come before the check. A failed ASSERT inside a
// check leaves just that lambda, and the cases after it still run.
void RunCases(std::initializer_list<TCase> cases) {
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.program);
        TCommandsFixture f;
        EXPECT_EQ(f.Error(c.program), c.error);
        if (c.check) c.check(f);
    }
}

// Numbers start at 1. The line must exist, since the pointer is dereferenced as it comes; where a
// case doubts that, it asserts the count first.
TALine& Line(TCommandsFixture& f, int i) {
    return *f.sc.GetLine(i);
}

// Coordinates are given in real size and stored divided by the group's scale: 1000 at scale 100 is
// stored as 10. A shape that cannot be drawn is no error. The run goes on and Value tells the
// program, 0 for drawn and 1 for refused.
TEST(MacroCommands, AddingCommandsDrawAtTheGroupScaleAndAnswerInValue) {
    RunCases({
        {"add_line(0, 0, 1000, 0)", "",
         [](auto& f) { // scale 0 counts as 1: millimetres
             EXPECT_EQ(Line(f, 1).X2, 1000);
             EXPECT_EQ(f.macro.Value, 0);
         }},
        {"set_scale(100)\nadd_line(0, 0, 1000, 0)", "",
         [](auto& f) { EXPECT_FLOAT_EQ(Line(f, 1).X2, 10); }},
        {"add_line(5, 5, 5, 5)", "",
         [](auto& f) {
             // A line without length is dropped, yet the expected error is still empty: the
             // refusal shows in Value alone.
             EXPECT_EQ(f.sc.GetLineCount(), 0);
             EXPECT_EQ(f.macro.Value, 1);
         }},
        {"set_pen_color_no(5)\nset_pen_kind_no(2)\nset_layar(3)\nadd_line(0,0,1,1)", "",
         [](auto& f) {
             EXPECT_EQ(Line(f, 1).COLOR, 5);
             EXPECT_EQ(Line(f, 1).STYLE, 2);
             EXPECT_EQ(Line(f, 1).LAYAR, 3);
         }},
        {"add_box(0, 0, 10, 20, 0)", "", [](auto& f) { EXPECT_EQ(f.sc.GetLineCount(), 4); }},
        {"add_frame(0, 0, 10, 20, 0, 8)", "",
         [](auto& f) { // anchor 8: (0, 0) is the centre
             EXPECT_EQ(f.sc.GetLineCount(), 4);
             // With the centre at 0 and a width of 10 every X1 lies at -5 or 5; the extra 0.001
             // allows for float rounding.
             for (int i = 1; i <= 4; ++i)
                 EXPECT_LE(std::fabs(Line(f, i).X1), 5.001f);
         }},
        {"add_circle(10, 10, 0)", "",
         [](auto& f) {
             EXPECT_EQ(f.sc.GetArcCount(), 0);
             EXPECT_EQ(f.macro.Value, 1);
         }},
        {"set_scale(10)\nadd_arc(100, 0, 50, 0, 90, 0.5, 30)", "",
         [](auto& f) {
             const TAArc& a = *f.sc.GetArc(1);
             // Position and radius go through the scale, 100 / 10 = 10 and 50 / 10 = 5. Flatness
             // is a ratio and stays 0.5 as given.
             EXPECT_FLOAT_EQ(a.X, 10);
             EXPECT_FLOAT_EQ(a.R, 5);
             EXPECT_FLOAT_EQ(a.Flatness, 0.5f);
         }},
        {"add_point(3, 4)", "", [](auto& f) { EXPECT_EQ(f.sc.GetPoint(1)->Y, 4); }},
        {"add_polygon(3, 0, 0, 10, 0, 0, 10)", "",
         [](auto& f) { EXPECT_EQ(f.sc.GetPolygonCount(), 1); }},
        {"add_polygon(2, 0, 0, 10, 0)", "", [](auto& f) { EXPECT_EQ(f.sc.GetPolygonCount(), 0); }},
        {"set_text_no(3)\nadd_text(10, 20, \"壁\")", "",
         [](auto& f) {
             const TAText& t = *f.sc.GetText(1);
             // The drawing holds its texts as CP932 bytes, while programs and literals here are
             // UTF-8, so the expected text is converted before the comparison.
             EXPECT_EQ(t.TEXT, Utf8ToCp932("壁"));
             EXPECT_EQ(t.NO, 3);
             EXPECT_EQ(t.X1, 10);
             // The table of text kinds holds tenths, hence the factor 0.1. set_text_property shows
             // the other direction, where a height of 5 is stored as 50.
             EXPECT_FLOAT_EQ(t.HEIGHT, f.sc.TextStyle().TextKindHeight[3] * 0.1f);
         }},
        {"add_text_pos(100, 100, \"ab\", 8, 0, 0)", "",
         [](auto& f) { // centred on the point
             const TAText& t = *f.sc.GetText(1);
             EXPECT_LT(t.X1, 100);
             EXPECT_NEAR((t.X1 + t.X4) / 2, 100, 1e-3);
         }},
        {"add_select_line(0, 0, 10, 0)", "",
         [](auto& f) {
             // The selected line goes to the buffer and not among the drawing's lines, so the line
             // count stays 0. The ASSERT that follows guards the dereference after it.
             EXPECT_EQ(f.sc.GetLineCount(), 0);
             ASSERT_NE(f.sc.GetBufferLine(1), nullptr);
             EXPECT_TRUE(f.sc.GetBufferLine(1)->Flags & kSelectedFlag);
         }},
        {"pickup_start()\nadd_line(0,0,1,0)\npickup_end()\nadd_line(0,0,2,0)", "",
         [](auto& f) {
             EXPECT_TRUE(Line(f, 1).Flags & kSelectedFlag);
             EXPECT_FALSE(Line(f, 2).Flags & kSelectedFlag);
         }},
        {"pickup_start()\nadd_line(0,0,1,0)\npickup_end()\nadd_line(0,0,2,0)\ndel_pickup_list()",
         "",
         [](auto& f) {
             // The line drawn between pickup_start and pickup_end is deleted, and the one drawn
             // later moves up to number 1, known by its X2 of 2. In the next case pickup_off has
             // dropped the selection, so del_pickup_list deletes nothing.
             ASSERT_EQ(f.sc.GetLineCount(), 1);
             EXPECT_EQ(Line(f, 1).X2, 2);
         }},
        {"pickup_start()\nadd_line(0,0,1,0)\npickup_off()\ndel_pickup_list()", "",
         [](auto& f) { EXPECT_EQ(f.sc.GetLineCount(), 1); }},
        {"add_line(0,0,1,0)\nadd_circle(0,0,1)\nclear_data_all()", "",
         [](auto& f) { EXPECT_EQ(f.sc.GetLineCount() + f.sc.GetArcCount(), 0); }},
    });
}

// A value out of range is ignored without a message and is not clamped: after 7, the colours 256
// and -1 leave 7. The cases therefore set a good value first and then try the bad ones.
TEST(MacroCommands, SettingsTakeOnlyValuesInTheirRange) {
    RunCases({
        {"set_pen_color_no(255)\nset_pen_kind_no(10)", "",
         [](auto& f) {
             EXPECT_EQ(f.sc.DocumentSettings().CurrentColor, 255);
             EXPECT_EQ(f.sc.DocumentSettings().CurrentLineType, 10);
         }},
        {"set_pen_color_no(7)\nset_pen_color_no(256)\nset_pen_color_no(-1)\n"
         "set_pen_kind_no(3)\nset_pen_kind_no(11)\nset_pen_kind_no(-2)",
         "",
         [](auto& f) {
             EXPECT_EQ(f.sc.DocumentSettings().CurrentColor, 7);
             EXPECT_EQ(f.sc.DocumentSettings().CurrentLineType, 3);
         }},
        {"set_text_no(4)\nset_text_no(0)\nset_text_no(11)", "",
         [](auto& f) { EXPECT_EQ(f.sc.TextStyle().TextNo, 4); }},
        {"set_text_property(2, 9, 4.56, 5, 0.5)\nset_text_property(11, 1, 1, 1, 1)\n"
         "set_text_property(3, 256, 1, 1, 1)\nset_text_property(3, 1, 99999, 1, 1)",
         "",
         [](auto& f) {
             const TTextState& t = f.sc.TextStyle();
             EXPECT_EQ(t.TextKindPen[2], 9);
             // Sizes are stored in whole tenths, cut and not rounded: 4.56 gives 45, and a space
             // of 0.5 gives 5.
             EXPECT_EQ(t.TextKindWidth[2], 45);
             EXPECT_EQ(t.TextKindHeight[2], 50);
             EXPECT_EQ(t.TextKindSpace[2], 5);
             // Kind 3 is compared with an untouched fixture, so the test does not depend on what
             // the default pen and width are.
             TCommandsFixture fresh;
             EXPECT_EQ(t.TextKindPen[3], fresh.sc.TextStyle().TextKindPen[3]);
             EXPECT_EQ(t.TextKindWidth[3], fresh.sc.TextStyle().TextKindWidth[3]);
         }},
        {"set_group(2)\nset_layar(5)\nset_layar(16)\nset_group(-1)", "",
         [](auto& f) {
             EXPECT_EQ(f.sc.Layers().CurrentGroup, 2);
             // The current layer is one index over all groups, 16 layers to a group: group 2,
             // layer 5 is 2 * 16 + 5 = 37. Layer 16 and group -1 are refused and leave it so.
             EXPECT_EQ(f.sc.Layers().CurrentLayer, 2 * 16 + 5);
         }},
        // Every group's shapes keep their real size, whichever group is current.
        {"add_line(0, 0, 50, 0)\nset_group(2)\nset_scale(50)\nadd_line(0, 0, 500, 0)\n"
         "set_scale_all(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,0)",
         "",
         [](auto& f) {
             const TLayerTables& t = f.sc.Layers();
             // The scales live in one of two tables, and GroupScaleKind tells which one counts, so
             // a reader has to choose before comparing.
             const float scale1 = t.GroupScaleKind == 2 ? t.GroupScales[1] : t.GroupScalesInt[1];
             const float scale15 = t.GroupScaleKind == 2 ? t.GroupScales[15] : t.GroupScalesInt[15];
             EXPECT_EQ(scale1, 2);
             // The last scale given is 0, which is stored as 1.
             EXPECT_EQ(scale15, 1);
             EXPECT_FLOAT_EQ(Line(f, 1).X2, 50);
             // The second line is 500 long in real size and was stored as 500 / 50 = 10. When
             // group 2 goes from scale 50 to 3, the stored length becomes 500 / 3, about 166.7,
             // and the real size stays 500. Group 0 remains at 1, so the first line keeps its 50.
             EXPECT_FLOAT_EQ(Line(f, 2).X2, 500.0f / 3);
             EXPECT_EQ(t.CurrentScale, 3);
         }},
        {"set_paper(2)\nset_arc_detail(0.5)\nset_tab_space(4)\nset_tab_space(100000)\n"
         "set_metafile_color()",
         "",
         [](auto& f) {
             EXPECT_EQ(f.sc.DocumentSettings().PaperSize, 2);
             EXPECT_EQ(f.sc.ArcDetail, 1.0f);
             EXPECT_EQ(f.sc.TextStyle().TabSpace, 4);
             EXPECT_FALSE(f.sc.Mono);
         }},
        {"set_save_timer(5)", "", [](auto& f) { EXPECT_EQ(f.window.timer, 300000); }},
        {"set_save_timer(0)", "", [](auto& f) { EXPECT_EQ(f.window.timer, 0); }},
        {"set_save_timer(-1)\nset_save_timer(40000)", "",
         [](auto& f) { EXPECT_EQ(f.window.timer, -1); }},
        {"set_group_name(\"基礎基礎基礎基礎基礎\")\nset_layar_name(\"壁\")", "",
         [](auto& f) {
             const auto& g = f.sc.Layers().GroupNames[0];
             // A name has room for 16 bytes. The ten characters given take 20 bytes in CP932, so
             // the first eight are kept. The length is passed explicitly because a full name
             // leaves no room for a closing zero within those 16 bytes.
             EXPECT_EQ(std::string(g.data(), 16), Utf8ToCp932("基礎基礎基礎基礎"));
             EXPECT_EQ(std::string(f.sc.Layers().LayerNames[0].data(), 2), Utf8ToCp932("壁"));
             EXPECT_TRUE(f.sc.Modified);
         }},
        {"set_group_name(\"g\")\nset_layar_name(\"l\")\nclear_group_name_all()\n"
         "clear_layar_name_all()",
         "",
         [](auto& f) {
             EXPECT_EQ(f.sc.Layers().GroupNames[0][0], 0);
             EXPECT_EQ(f.sc.Layers().LayerNames[0][0], 0);
             // Clearing the names has to reach the window's band as well as the tables, or the old
             // group name would stay on view.
             EXPECT_TRUE(f.window.band.GroupText.isEmpty());
         }},
    });
}

// The wording for the same mistake differs by command: a missing '(' has four forms here. The
// messages are compared exactly, so they must not be unified. A command may also do its work
// before the closing ')' is checked: add_line with a fifth argument ends the run, but its line is
// already in the drawing.
TEST(MacroCommands, ErrorsEndTheRunWithTheirMessages) {
    RunCases({
        {"add_line 1, 2, 3, 4)", "'('が必要です", nullptr},
        {"esc_on", "'('が必要です", nullptr},
        {"add_frame 1", "m'('が必要です", nullptr},
        {"del_text_text 1", "missing '('", nullptr},
        {"rep_text_text 1", "rep_text_text第1引数エラー", nullptr},
        {"rep_text_text(1 \"a\", \"b\")", "rep_text_text第2引数エラー", nullptr},
        {"rep_text_text(1, \"a\" \"b\")", "rep_text_text第3引数エラー", nullptr},
        {"rep_text_text_all \"a\"", "rep_text_text_all第1引数エラー", nullptr},
        {"rep_text_text_all(\"a\" \"b\")", "rep_text_text_all第2引数エラー", nullptr},
        {"rep_text_text_all_files(\"a\" \"b\")", "rep_text_text_all_files第2引数エラー", nullptr},
        {"add_line(0, 0, 1, 1, 5)\nadd_line(0, 0, 2, 2)", "')'がたりません",
         [](auto& f) { EXPECT_EQ(f.sc.GetLineCount(), 1) << "the work before stays"; }},
        {"rotate(0, 0, 1, 0, x, &y, 90)", "'&'が必要です", nullptr},
        {"rotate(0, 0, 1, 0, &, &y, 90)", "戻り値を格納する変数が必要です", nullptr},
        {"mirror(1, 1, &x, 2, 0, 0, 1, 0)", "'&'が必要です", nullptr},
        {"set_macro()", "指定のマクロファイルが見つかりません",
         [](auto& f) {
             // This program runs from text and so has no file for set_macro to remember. The
             // message goes to the user as well as into the log.
             EXPECT_EQ(f.questions.Texts().back(),
                       QString::fromUtf8("指定のマクロファイルが見つかりません"));
         }},
        // A count above the pairs given adds nothing and holds nothing for the missing pairs.
        {"add_polygon(2000000000, 0, 0, 10, 0, 0, 10)", "add_polygonの頂点が指定の数だけありません",
         [](auto& f) { EXPECT_EQ(f.sc.GetPolygonCount(), 0); }},
        {"add_polygon(3, 0, 0, 10, 0, 0, 10, 5, 5)", "')'がたりません",
         [](auto& f) { EXPECT_EQ(f.sc.GetPolygonCount(), 1); }},
    });
}

TEST(MacroCommands, PointTransformsWriteTheirResultVariables) {
    RunCases({
        {"x = \"keep\"\nrotate(0, 0, 1, 0, &x, &y, 90)", "",
         [](auto& f) {
             // Turning (1, 0) by 90 degrees about the origin gives (0, 1). A result variable
             // receives the number alone; the text x held before stays beside it.
             EXPECT_NEAR(f.Number("x"), 0, 1e-6);
             EXPECT_NEAR(f.Number("y"), 1, 1e-6);
             EXPECT_EQ(f.Text("x"), "keep");
         }},
        {"scale(1, 1, 3, 2, &a, &b, 2, -1)", "",
         [](auto& f) {
             // Each distance from the centre (1, 1) is multiplied by its own factor: 1 + (3 - 1) *
             // 2 = 5 and 1 + (2 - 1) * -1 = 0.
             EXPECT_EQ(f.Number("a"), 5);
             EXPECT_EQ(f.Number("b"), 0);
         }},
        {"mirror(1, 2, &a, &b, 0, 0, 10, 0)", "",
         [](auto& f) {
             EXPECT_NEAR(f.Number("a"), 1, 1e-6);
             EXPECT_NEAR(f.Number("b"), -2, 1e-6);
         }},
        {"mirror(1, 2, &a, &b, 5, 5, 5, 5.0001)", "",
         [](auto& f) { // too short an axis: through the origin
             EXPECT_EQ(f.Number("a"), -1);
             EXPECT_EQ(f.Number("b"), -2);
         }},
        {"transe(1, 2, 3, 4)\nx = get_point(\"X\")\ny = get_point(\"Y\")", "",
         [](auto& f) {
             // transe takes no '&' variables; its result, (1 + 3, 2 + 4), is fetched afterwards
             // with get_point.
             EXPECT_EQ(f.Number("x"), 4);
             EXPECT_EQ(f.Number("y"), 6);
         }},
    });
}

TEST(MacroCommands, TextsAreReplacedAndDeleted) {
    // Both texts are added bold and named "n", so that the checks further down can tell which
    // attributes a replacement keeps.
    const auto addTexts = [](TCommandsFixture& f) {
        for (const char* s : {"Door door", "窓Door"})
            f.sc.AddText(Utf8ToCp932(s), 2, "n", 0, "", 1, 1, 0, 1, 0, 0, 0, 1, 2, 0, 3, 3, 0, 10,
                         10);
    };
    struct TReplace {
        const char* program;
        const char* first;
        const char* second;
    };
    // rep_text_text matches case and ignores a number that no text has. In the all-form a third
    // argument of 0 ignores case and 1 respects it; without that argument both texts stay as they
    // are. An empty replacement deletes the match, which leaves a single space of "Door door".
    for (const TReplace& c : std::initializer_list<TReplace>{
             {"rep_text_text(1, \"door\", \"gate\")", "Door gate", "窓Door"},
             {"rep_text_text(9, \"door\", \"gate\")", "Door door", "窓Door"},
             {"rep_text_text_all(\"door\", \"gate\")", "Door door", "窓Door"},
             {"rep_text_text_all(\"door\", \"x\", 0)", "x x", "窓x"},
             {"rep_text_text_all(\"door\", \"x\", 1)", "Door x", "窓Door"},
             {"rep_text_text_all_files(\"DOOR\", \"\", 0)", " ", "窓"},
         }) {
        SCOPED_TRACE(c.program);
        TCommandsFixture f;
        addTexts(f);
        EXPECT_EQ(f.Error(c.program), "");
        EXPECT_EQ(Cp932ToUtf8(f.sc.GetText(1)->TEXT), c.first);
        EXPECT_EQ(Cp932ToUtf8(f.sc.GetText(2)->TEXT), c.second);
    }
    // rep_text_text rewrites plainly: no bold, anchor 2; the all-form keeps the attributes.
    TCommandsFixture f;
    addTexts(f);
    f.Run("rep_text_text(1, \"D\", \"d\")");
    // ValueText holds the rewritten text, and is read here before the next run can change it.
    EXPECT_EQ(Cp932ToUtf8(f.macro.ValueText), "door door");
    f.Run("rep_text_text_all(\"窓\", \"戸\", 1)");
    EXPECT_EQ(f.sc.GetText(1)->Bold, 0);
    EXPECT_EQ(f.sc.GetText(1)->Name, "n");
    EXPECT_EQ(f.sc.GetText(2)->Bold, 1);
    EXPECT_EQ(Cp932ToUtf8(f.sc.GetText(2)->TEXT), "戸Door");
    // A second byte that looks like the text sought is no match.
    TCommandsFixture g;
    g.sc.AddText(Utf8ToCp932("ソ"), 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 2, 0, 3, 3, 0, 0, 0);
    g.Run("rep_text_text_all(\"\\\\\", \"x\", 1)"); // "ソ" is 0x83 0x5C
    EXPECT_EQ(Cp932ToUtf8(g.sc.GetText(1)->TEXT), "ソ");
    // Deletion by number; nothing to delete is a message and the run goes on.
    TCommandsFixture d;
    // After the first deletion one text is left, so number 5 names nothing. The point added
    // afterwards proves that the run went on.
    addTexts(d);
    EXPECT_EQ(d.Error("del_text_text(1)\ndel_text_text(5)\nadd_point(0, 0)"), "");
    EXPECT_EQ(d.sc.GetTextCount(), 1);
    EXPECT_EQ(d.sc.GetPointCount(), 1);
    EXPECT_EQ(d.questions.Texts().back(), QString::fromUtf8("削除できるものがありません"));
}

TEST(MacroCommands, TheWindowsStateModeAndPrompt) {
    RunCases({
        {"set_mode(\"Macro\")", "",
         [](auto& f) {
             // The mode name is matched without regard to case, "Macro" here and "MACRO" in the
             // file test below, but as a whole: "macros" and the empty name leave the mode idle.
             EXPECT_EQ(f.engine.CommandMode, cmMacro);
             EXPECT_EQ(f.engine.CommandStep, 0);
             EXPECT_EQ(f.host.CommandCaption, QString::fromUtf8("ﾏｸﾛﾓｰﾄﾞ"));
         }},
        {"set_mode(\"macros\")\nset_mode(\"\")", "",
         [](auto& f) { EXPECT_EQ(f.engine.CommandMode, cmIdle); }},
        {"set_level(3)\nset_message(\"点を指示\")\nesc_on()\ndraw_all()", "",
         [](auto& f) {
             EXPECT_EQ(f.engine.CommandStep, 3);
             EXPECT_EQ(f.host.LastPrompt(), QString::fromUtf8("点を指示"));
             EXPECT_TRUE(f.host.EscAction);
             EXPECT_EQ(f.host.Redraws, 1);
         }},
        {"esc_on()\nesc_off()", "", [](auto& f) { EXPECT_FALSE(f.host.EscAction); }},
    });
}

// A function-local static, so that an opener without captures can reach the list. It outlives the
// single test and is cleared before use.
std::vector<QString>& OpenedPaths() {
    static std::vector<QString> paths;
    return paths;
}

TEST(MacroCommands, FilesValuesAndPrograms) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    // A macro file's path is the running file: set_macro and set_mode remember it.
    const std::string program = folder + "mode.txt";
    ASSERT_TRUE(SaveFileBytes(program, "set_macro()\nset_mode(\"MACRO\")"));
    TCommandsFixture f;
    // The program has to run from a file here: the same set_macro run from plain text ends with an
    // error.
    EXPECT_EQ(f.macro.RunMacroFile(program), 0);
    EXPECT_EQ(f.engine.MacroFile, program);
    EXPECT_EQ(f.engine.CommandMode, cmMacro);
    // Values kept in the value file between runs.
    f.Run("save_to_val(\"w\", 0.1)\nsave_to_text(\"t\", \"壁\")");
    // A second fixture has none of the first one's variables, so what it loads comes from the
    // value file. The defaults 5 and "" differ from the saved values and would show a failed
    // lookup.
    TCommandsFixture next;
    next.Run("a = load_from_val(\"w\", 5)\nb = load_from_text(\"t\", \"\")");
    EXPECT_NEAR(next.Number("a"), 0.1, 1e-7);
    EXPECT_EQ(next.Text("b"), "壁");
    // Lines of a text file pasted as texts; a missing file does nothing.
    ASSERT_TRUE(SaveFileBytes(folder + "lines.txt", "one\r\ntwo\r\n"));
    f.Run("add_text_from_file(10, 100, 10, \"" + folder + "lines.txt\")\n" +
          "add_text_from_file(10, 100, 10, \"" + folder + "none.txt\")");
    ASSERT_EQ(f.sc.GetTextCount(), 2);
    EXPECT_EQ(f.sc.GetText(2)->TEXT, "two");
    // The first line stands at 100 and the step is 10, so the second one lands at 90.
    EXPECT_FLOAT_EQ(f.sc.GetText(2)->Y1, 90);
    // execute hands one path to the desktop, never a command line.
    OpenedPaths().clear();
    const TPathOpener previous =
        SetPathOpener([](const QString& p) { OpenedPaths().push_back(p); });
    f.Run("execute(\"" + folder + "a b.txt; rm x\")");
    // The opener is put back before the ASSERT, which would leave the test at once and keep the
    // recording opener in place for later tests.
    SetPathOpener(previous);
    ASSERT_EQ(OpenedPaths().size(), 1u);
    EXPECT_EQ(OpenedPaths()[0], QString::fromStdString(folder + "a b.txt; rm x"));
}

// A value the value file cannot take is the macro's own data lost: the run ends through the error
// exit with the file and the system's reason, before the statements after it, and no box of the
// settings comes up.
TEST(MacroCommands, AValueTheFileCannotTakeEndsTheRun) {
    const std::string values = ProgramFolder() + kMacroValueFileName;
    ASSERT_TRUE(TIniFile(values).WriteString("VAL", "w", "1"));
    // Read-only mode makes the save fail with EACCES. This needs a user whom file modes bind; root
    // can write to the file regardless.
    ASSERT_EQ(::chmod(values.c_str(), 0444), 0);
    const std::string error =
        "値を " + values + " に保存できませんでした：" + Cp932ToUtf8(ErrorText(EACCES));
    // The add_line after the save is the probe: a line count of 0 shows that the run stopped at
    // the save.
    for (const char* program : {"save_to_val(\"w\", 2)\nadd_line(0, 0, 1, 1)",
                                "save_to_text(\"t\", \"壁\")\nadd_line(0, 0, 1, 1)"}) {
        TCommandsFixture f;
        // EXPECT and not ASSERT within the loop, so that the mode is restored after it even when a
        // check fails; otherwise the file would stay read-only for the tests that follow.
        EXPECT_EQ(f.Error(program), error) << program;
        EXPECT_EQ(f.sc.GetLineCount(), 0) << program;
        EXPECT_TRUE(f.questions.Texts().empty()) << program;
    }
    ::chmod(values.c_str(), 0644);
    EXPECT_EQ(TIniFile(values).ReadString("VAL", "w", ""), "1");
}

// A key the value file cannot hold is the program's mistake: the run ends naming the key, before
// the statements after it, and the value file keeps what it held.
TEST(MacroCommands, AKeyTheValueFileCannotHoldEndsTheRunNamingTheKey) {
    const std::string values = ProgramFolder() + kMacroValueFileName;
    ASSERT_TRUE(TIniFile(values).WriteString("VAL", "w", "1"));
    std::string before;
    ASSERT_TRUE(LoadFileBytes(values, before));
    // These are the names an INI file cannot give back: nothing or blanks, a name cut at its "=",
    // and a line start that reads as a comment or a section. Each goes through both save commands.
    for (const std::string key : {"", "  ", "a=b", ";a", "[a"}) {
        for (const std::string& call :
             {"save_to_val(\"" + key + "\", 2)", "save_to_text(\"" + key + "\", \"壁\")"}) {
            SCOPED_TRACE(call);
            TCommandsFixture f;
            EXPECT_EQ(
                f.Error(call + "\nadd_line(0, 0, 1, 1)"),
                "値の名前 \"" + key +
                    "\" は使えません（空の名前、\"=\" を含む名前、\";\" か \"[\" で始まる名前は"
                    "保存できません）");
            EXPECT_EQ(f.sc.GetLineCount(), 0);
        }
    }
    std::string after;
    ASSERT_TRUE(LoadFileBytes(values, after));
    // Comparing the whole file, and not just the key "w", also catches a stray line or section
    // left by a refused save.
    EXPECT_EQ(after, before);
}

// add_text_from_file reads the user's text file as the macro files are read: UTF-8 when it
// carries the mark or is valid UTF-8 beyond ASCII, CP932 otherwise; the texts are model bytes.
TEST(MacroCommands, TextFromAFileReadsUtf8OrCp932) {
    using Lines = std::vector<std::string>;
    const std::string bom = "\xEF\xBB\xBF";
    // bytes is the file exactly as written to disk, in the encoding the case is about; texts is
    // what the drawing must hold, in CP932 whichever encoding the file had.
    struct Case {
        const char* name;
        std::string bytes;
        Lines texts;
    } cases[] = {
        {"ASCII", "one\r\ntwo\r\n", {"one", "two"}},
        {"CP932", Utf8ToCp932("壁\r\n扉\r\n"), {Utf8ToCp932("壁"), Utf8ToCp932("扉")}},
        {"UTF-8", "日本語UTF8\n窓\n", {Utf8ToCp932("日本語UTF8"), Utf8ToCp932("窓")}},
        {"UTF-8 with its mark", bom + "円\r\nx\r\n", {Utf8ToCp932("円"), "x"}},
        {"CP932 valid UTF-8 only in its ASCII part",
         "ok\r\n" + Utf8ToCp932("表示ソ\r\n"),
         {"ok", Utf8ToCp932("表示ソ")}},
    };
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/lines.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveFileBytes(path, c.bytes));
        TCommandsFixture f;
        f.Run("add_text_from_file(10, 100, 10, \"" + path + "\")");
        Lines texts;
        for (int i = 1; i <= f.sc.GetTextCount(); ++i)
            texts.push_back(f.sc.GetText(i)->TEXT);
        // The whole list is compared, so an extra empty text from the line end that closes the
        // file would fail too.
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(MacroCommands, NamesLoadFromADrawingOrStay) {
    TCommandsFixture f;
    f.Run("set_group_name(\"keep\")\nset_layar_name(\"keep\")");
    // Cancelled chooser: a message, nothing loaded, the run goes on.
    TScriptedFileDialogs dialogs;
    // A default-made result stands for a cancelled chooser. The empty file name in the macro call
    // is what brings the chooser up.
    dialogs.Answers.push_back(TFileDialogResult{});
    EXPECT_EQ(f.Error("load_group_name_all(\"\")\nadd_point(0,0)"), "");
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_EQ(dialogs.Requests[0].Title, QString::fromUtf8("グループ名を参照するファイルの選択"));
    EXPECT_EQ(dialogs.Requests[0].Filter, QString::fromUtf8("参照ファイル(*.jwc)|*.jwc"));
    EXPECT_EQ(f.questions.Texts().back(),
              QString::fromUtf8("ファイル名の選択はキャンセルされました。"));
    EXPECT_EQ(f.sc.GetPointCount(), 1);
    // A file that cannot be read leaves the names.
    f.Run(
        "load_group_name_all(\"/nonexistent/x.jwc\")\nload_layar_name_all(\"/nonexistent/x.jwc\")");
    // The names set at the start are still there after both the cancelled chooser and the
    // unreadable file. Four bytes are compared because the name array is longer than the name.
    EXPECT_EQ(std::string(f.sc.Layers().GroupNames[0].data(), 4), "keep");
    EXPECT_EQ(std::string(f.sc.Layers().LayerNames[0].data(), 4), "keep");
}

} // namespace
