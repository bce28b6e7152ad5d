// The macro mode driven by clicks on a document window: a macro file that takes two points and
// draws their line, its key codes for left clicks, snapped right clicks and Esc, and the events
// that run nothing.
#include "commands/draw/MacroMode.h"
#include "commands/CommandList.h"
#include "macro/Macro.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"
#include "support/DocumentWindowFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Step 0 waits for the first point (step 1), step 1 for the second (step 2); the second draws
// the line and waits for a new first point. Esc starts over. Every run notes its key and count.
constexpr char kTwoPointLine[] = "if get_mode(\"MACRO\") = 0 then set_mode(\"MACRO\")\n"
                                 "k = get_key()\n"
                                 "l = get_level()\n"
                                 "n = load_from_val(\"runs\", 0) + 1\n"
                                 "save_to_val(\"runs\", n)\n"
                                 "save_to_val(\"key\", k)\n"
                                 "save_to_val(\"x1\", get_mouse(\"GX1\"))\n"
                                 "if l = 0 then set_level(1)\n"
                                 "if l = 1 then set_level(2)\n"
                                 "if l = 2 then add_line(get_mouse(\"GX1\"), get_mouse(\"GY1\"), "
                                 "get_mouse(\"GX2\"), get_mouse(\"GY2\"))\n"
                                 "if l = 2 then set_level(1)\n"
                                 "if k = 27 then set_level(0)\n"
                                 "esc_on()\n";

struct MacroModeTest : TDocumentWindowFixture, ::testing::Test {
    MacroModeTest() {
        InstallCommandList();
        TIniFile(ProgramFolder() + kMacroValueFileName).EraseSection("VAL");
        path = folder.filePath("two.txt").toStdString();
        EXPECT_TRUE(SaveFileBytes(path, kTwoPointLine));
        TMacro macro(*doc);
        macro.RunMacroFile(path); // the user starts it: the mode, step 1
    }
    ~MacroModeTest() override { ModeHandlers().Clear(); }
    static double Val(const char* key) {
        return TIniFile(ProgramFolder() + kMacroValueFileName).ReadFloat("VAL", key, -1);
    }
    QTemporaryDir folder;
    std::string path;
};

TEST_F(MacroModeTest, TwoClicksDrawALineAndEscStartsOver) {
    ASSERT_EQ(doc->CommandMode, cmMacro);
    EXPECT_EQ(doc->MacroFile, path);
    EXPECT_EQ(doc->CommandStep, 1);
    Left(-50, 10);
    EXPECT_EQ(Val("key"), 1);
    EXPECT_EQ(doc->CommandStep, 2);
    Left(60, 30);
    ASSERT_EQ(sc.GetLineCount(), 1);
    EXPECT_FLOAT_EQ(Line(0).X1, -50);
    EXPECT_FLOAT_EQ(Line(0).Y2, 30);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(doc->MacroKey, 1) << "the key stays set after a click";
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Val("key"), 27);
    EXPECT_EQ(doc->MacroKey, 0);
    EXPECT_EQ(doc->CommandStep, 0);
    // At step 0 a click clears the first two slots and runs with the key.
    Left(5, 5);
    EXPECT_EQ(Val("x1"), 0);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(Val("runs"), 5);
}

TEST_F(MacroModeTest, SnappedClicksAndEventsThatRunNothing) {
    sc.AddLine(1, 1, 20, 20, 80, 20, 0, 1, 1);
    // A right click away from every search point stores nothing and runs nothing.
    Right(-120, -100);
    EXPECT_EQ(Val("runs"), 1);
    EXPECT_EQ(doc->GX1, 0);
    // On the line's end: key 2 and the snapped point.
    Right(21, 19);
    EXPECT_EQ(Val("key"), 2);
    EXPECT_FLOAT_EQ(doc->GX1, 20);
    // Steps outside 0..4 run nothing: neither a click nor Esc (the key ends at 0).
    doc->CommandStep = 5;
    Left(0, 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Val("runs"), 2);
    EXPECT_EQ(doc->MacroKey, 0);
    // A middle button does nothing.
    doc->CommandStep = 1;
    Click(mbMiddle, 0, 0);
    EXPECT_EQ(Val("runs"), 2);
}

} // namespace
