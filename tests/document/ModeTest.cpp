// The prompt records: the prompts and band flags of the tools' steps and of a command's steps as
// its installed row gives them, the rows that depend on the tool buttons, the resting prompt of
// a mode without rows. The prompts of the program's own commands are checked with the command
// list installed, in the commands tests.
#include "document/Mode.h"

#include "document/Command.h"
#include "document/ToolState.h"

#include "support/ModeHandlersGuard.h"
#include "support/PromptCases.h"

#include <gtest/gtest.h>

namespace {

// A command added later, above the program's own numbers, whose prompts depend on every kind of
// button the rows look at, and a command whose row has no prompts (as the macro mode's).
constexpr int kLaterMode = 100;
constexpr int kQuietMode = 101;
constexpr TPromptRow kLaterPrompts[] = {
    {TPromptButtons::Mirror, {Shows(9), ShowsWithBand(11)}},
    {TPromptButtons::LengthAndAngle, {Shows(27), ShowsWithBand(26)}},
    {TPromptButtons::Length, {Shows(27), ShowsWithBand(26), Shows(29), Shows(30)}},
    {TPromptButtons::Any, {Shows(31), ShowsWithBand(32), Shows(29), Shows(30), ShowsWithBand(33)}},
};
const TCommandRow kLaterRows[] = {
    {.Mode = kLaterMode, .Prompts = kLaterPrompts},
    {.Mode = kQuietMode},
};

// Installs the two rows above for as long as it lives.
struct LaterRows {
    TModeHandlersGuard saved;
    LaterRows() { ModeHandlers().SetRows(kLaterRows); }
};

const ModeCase kModeCases[] = {
    {"idle", cmIdle, 0, kNone, 1, 0},
    {"idle has no second step", cmIdle, 1, kNone, 0, 0},
    {"range add start", cmProcessAreaAdd, 0, kNone, 68, 0},
    {"range subtract end", cmProcessAreaSub, 1, kNone, 69, 1},
    {"range tool mirror line", cmProcessAreaSub, 3, kMirror, 9, 0},
    {"zoom window second corner", cmShowZoom, 1, kNone, 37, 1},
    {"two-point ruler", cmGetLength2, 2, kNone, 42, 1},
    {"unused value", 35, 2, kNone, 89, 0},
    {"beyond the last mode", 200, 0, kNone, 89, 0},
    {"negative mode", -1, 0, kNone, 89, 0},
    {"later command, free: first step", kLaterMode, 0, kNone, 31, 0},
    {"later command, free: band step", kLaterMode, 1, kNone, 32, 1},
    {"later command, free: last step", kLaterMode, 4, kNone, 33, 1},
    {"later command, mirror row comes first", kLaterMode, 1, kMirror | kLength, 11, 1},
    {"later command, length", kLaterMode, 2, kLength, 29, 0},
    {"later command, length and angle: no step 2", kLaterMode, 2, kLength | kAngle, 0, 0},
    {"later command, length and angle: placement", kLaterMode, 1, kLength | kAngle, 26, 1},
    {"later command, angle alone is the free case", kLaterMode, 0, kAngle, 31, 0},
    {"later command, negative step", kLaterMode, -1, kNone, 0, 0},
    {"later command, no step 5", kLaterMode, 5, kNone, 0, 0},
    {"later command, step far beyond", kLaterMode, 99, kNone, 0, 0},
    {"row without prompts", kQuietMode, 0, kNone, 89, 0},
    {"row without prompts, later step", kQuietMode, 3, kNone, 89, 0},
};

TEST(Mode, PromptAndBandOfEachCase) {
    LaterRows rows;
    ExpectPromptCases(kModeCases);
}

TEST(Mode, TextsAreTheSystemsOwn) {
    EXPECT_EQ(TMode(cmIdle, 0, TToolState{}).Prompt,
              QStringLiteral("メニューを選択してください。"));
    EXPECT_EQ(TMode(cmShowZoom, 0, TToolState{}).Prompt,
              QStringLiteral("【割込】[ 拡大する範囲の始点 ] を指定してください。（[SPACE KEY] "
                             "全画面表示）"));
}

// The buttons are read from the installed tool state when the record is built.
TEST(Mode, ReadsTheInstalledButtonsAtEachBuild) {
    LaterRows rows;
    TToolState tools;
    TToolStateInstaller installer(tools);
    EXPECT_EQ(TMode(kLaterMode, 1).PromptNumber, 32);
    tools.SetHantenButton.Down = true;
    EXPECT_EQ(TMode(kLaterMode, 1).PromptNumber, 11);
    tools.SetHantenButton.Checked = true;
    tools.SetHantenButton.Down = false;
    EXPECT_EQ(TMode(kLaterMode, 1).PromptNumber, 32) << "the button, not the action, counts";
}

// A command's prompts are those of the rows installed at the moment the record is built: none
// installed, its mode rests; the tools keep theirs either way.
TEST(Mode, CommandModesFollowTheInstalledRows) {
    const auto expectRows = [](bool installed) {
        SCOPED_TRACE(installed ? "rows installed" : "no rows");
        EXPECT_EQ(HasPromptRows(kLaterMode), installed);
        EXPECT_EQ(TMode(kLaterMode, 0, TToolState{}).PromptNumber, installed ? 31 : 89);
        EXPECT_FALSE(HasPromptRows(kQuietMode));
        EXPECT_TRUE(HasPromptRows(cmShowZoom));
        EXPECT_EQ(TMode(cmShowZoom, 0, TToolState{}).PromptNumber, 36);
    };
    TModeHandlersGuard saved;
    ModeHandlers().Clear();
    expectRows(false);
    {
        LaterRows rows;
        expectRows(true);
    }
    expectRows(false);
}

} // namespace
