// The tables derived from the command list, checked against its rows: a row names the action that
// starts the command, its menu item and the command-bar button that carries it; the dispatch, the
// action table and the command-bar buttons must agree with the rows; prompts and bands belong to
// commands of the list, the idle mode and the interrupting tools, and a mode's band painter
// agrees with the band flags of its prompts.
#include "commands/CommandList.h"
#include "document/InterruptTools.h"
#include "document/Mode.h"
#include "document/RubberBands.h"
#include "document/ToolState.h"
#include "frame/ActionTable.h"
#include "frame/CommandDispatch.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Commands the program starts without an action of the frame: the macro mode from the macro
// runner, the polygon generation from the range hatching's step.
const std::set<int> kStartedWithoutAction = {cmMacro, cmGeneratePolygon};
// Actions the dispatch starts by name only (the macro language): no menu item or button.
const std::set<std::string> kActionsByNameOnly = {"AddJwInportAction"};
// Second actions of a command: another entry to the same mode with a set-up of their own.
const std::set<std::string> kSecondActions = {"AddVHLineAction", "AddTextTateAction",
                                              "ProcessBrushPaintAction2"};

bool HasCommandRow(int mode) {
    for (const TCommandRow& row : CommandList())
        if (row.Mode == mode) return true;
    return false;
}

// The interrupting tools are the document window's own modes: it registers their click handlers
// itself, without a command row.
bool IsInterruptingTool(int mode) {
    RegisterInterruptTools();
    return ModeHandlers().Click(mode) != nullptr && !HasCommandRow(mode);
}

// The button combinations the prompt rows look at.
std::array<TToolState, 4> ButtonCombinations() {
    std::array<TToolState, 4> buttons{};
    buttons[1].SetHantenButton.Down = true;
    buttons[2].SetLengthButton.Down = true;
    buttons[3].SetLengthButton.Down = buttons[3].SetAngleButton.Down = true;
    return buttons;
}

bool HasBandStep(int mode) {
    bool bandStep = false;
    for (const TToolState& tools : ButtonCombinations())
        for (int step = 0; step < 5; ++step)
            bandStep = bandStep || TMode(mode, step, tools).RubberBand != 0;
    return bandStep;
}

bool IsFrameAction(const std::string& name) {
    for (const TActionRow& row : FrameActionRows())
        if (name == row.Name) return true;
    return false;
}

TEST(CommandTables, EveryCommandRowNamesAnActionTheFrameStartsItWith) {
    for (const TCommandRow& row : CommandList()) {
        if (!row.Make) continue;
        SCOPED_TRACE(testing::Message() << "mode " << row.Mode);
        if (!row.Action) {
            EXPECT_TRUE(kStartedWithoutAction.contains(row.Mode)) << "the row names no action";
            EXPECT_EQ(row.Button, nullptr) << "a button without an action";
            continue;
        }
        const TDispatchRow* dispatch = FindDispatchRow(row.Action);
        ASSERT_NE(dispatch, nullptr) << row.Action << " has no dispatch row";
        EXPECT_STREQ(dispatch->Action, row.Action) << "the row is the action's own";
        EXPECT_EQ(dispatch->Mode, row.Mode) << row.Action << " starts another mode";
        EXPECT_TRUE(IsFrameAction(row.Action) || kActionsByNameOnly.contains(row.Action))
            << row.Action << " is not in the action table";
    }
}

// A dispatch row that starts a built command is that command's action or one of its second
// actions: a new command's action lives in its row, not in the dispatch alone.
TEST(CommandTables, EveryDispatchOfACommandIsNamedByItsRow) {
    std::map<int, std::string> actionOfMode;
    for (const TCommandRow& row : CommandList())
        if (row.Make && row.Action) actionOfMode[row.Mode] = row.Action;
    for (const TDispatchRow& dispatch : DispatchRows()) {
        EXPECT_GE(dispatch.Mode, 0) << dispatch.Action << ": no command row names this action";
        const auto found = actionOfMode.find(dispatch.Mode);
        if (found == actionOfMode.end()) continue; // an interrupting tool or the print
        EXPECT_TRUE(found->second == dispatch.Action || kSecondActions.contains(dispatch.Action))
            << dispatch.Action << " starts mode " << dispatch.Mode << ", whose row names "
            << found->second;
    }
}

// A command's action is placed among the frame's rows by its item: after an action, first in a
// menu, after another command's action whatever the list's order, in the list's order when two
// name one place, and last (for this test to find) when the place is nowhere.
TEST(CommandTables, CommandActionsGoWhereTheirItemsSay) {
    const TActionRow frame[] = {
        {"A", "a", "", "M1", "", 0}, {"B", "b", "", "M1", "", 0}, {"C", "c", "", "M2", "", 0}};
    const auto command = [](const char* action, const char* after, const char* caption = "x") {
        return TCommandRow{.Action = action, .Item = {.Caption = caption, .After = after}};
    };
    struct Case {
        const char* name;
        std::vector<TCommandRow> commands;
        const char* expected;
    };
    const Case cases[] = {
        {"after an action", {command("X", "A")}, "A X B C"},
        {"first in a menu", {command("X", "M2")}, "A B X C"},
        {"after a command listed later", {command("Y", "X"), command("X", "A")}, "A X Y B C"},
        {"one place, the list's order", {command("X", "B"), command("Y", "B")}, "A B X Y C"},
        {"first in a menu, the list's order",
         {command("X", "M1"), command("Y", "M1")},
         "X Y A B C"},
        {"a place nowhere goes last", {command("X", "Q")}, "A B C X"},
        {"no caption, no menu item", {command("X", "A", nullptr)}, "A B C"},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const TActionRow& row : CommandActionRows(frame, c.commands))
            names += (names.empty() ? "" : " ") + std::string(row.Name);
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

// Every command of the program lands at the place its item names (so none went last for want of
// one), in the menu of that place, and no action name is there twice.
TEST(CommandTables, EveryCommandActionHasItsPlace) {
    const std::span<const TActionRow> actions = FrameActionRows();
    std::set<std::string> names;
    for (const TActionRow& row : actions)
        EXPECT_TRUE(names.insert(row.Name).second) << row.Name << " twice";
    std::map<std::string, const char*> placeOf; // a command's action -> the place its item names
    for (const TCommandRow& row : CommandList())
        if (row.Action && row.Item.Caption) placeOf[row.Action] = row.Item.After;
    for (size_t i = 0; i < actions.size(); ++i) {
        const auto place = placeOf.find(actions[i].Name);
        if (place == placeOf.end()) continue;
        const std::string after = place->second;
        size_t before = i; // over the rows placed earlier at the same place
        while (before > 0 && placeOf.contains(actions[before - 1].Name) &&
               placeOf[actions[before - 1].Name] == after)
            --before;
        SCOPED_TRACE(actions[i].Name);
        if (before > 0 && after == actions[before - 1].Name) {
            EXPECT_STREQ(actions[i].Menu, actions[before - 1].Menu) << "placed in another menu";
            continue;
        }
        EXPECT_EQ(after, actions[i].Menu) << "neither after " << after << " nor first in it";
        for (size_t j = 0; j < before; ++j)
            EXPECT_NE(after, actions[j].Menu) << actions[j].Name << " comes first in the menu";
    }
}

// The command-bar buttons come from the rows; no set-up presses one of them itself, and every
// button carries an action with a dispatch row and a place in the action table.
TEST(CommandTables, CommandBarButtonsComeFromTheRows) {
    std::set<std::string> buttons;
    for (const TCommandBarButton& b : CommandBarButtons()) {
        EXPECT_TRUE(buttons.insert(b.Button).second) << b.Button << " twice";
        EXPECT_NE(FindDispatchRow(b.Action), nullptr) << b.Button << ": " << b.Action;
        EXPECT_TRUE(IsFrameAction(b.Action)) << b.Button << ": " << b.Action;
    }
    for (const TCommandRow& row : CommandList()) {
        if (row.Button) {
            EXPECT_TRUE(buttons.contains(row.Button)) << row.Button;
        }
    }
    for (const TDispatchRow& dispatch : DispatchRows()) {
        for (const TSetUpStep& step : dispatch.SetUp) {
            if (step.Op != TSetUpStep::Down) continue;
            EXPECT_FALSE(buttons.contains(step.Control))
                << dispatch.Action << " presses " << step.Control
                << " itself: the button of an action goes down from the command list";
        }
    }
}

// A band painter shows only at a step flagged with a band: a mode with a painter needs such a step
// (with some combination of the buttons the prompts look at), or its painter never runs. (The
// prompt table also flags steps of modes without a painter, the delete and trim picks among them;
// the flag alone paints nothing there.)
TEST(CommandTables, EveryBandPainterHasABandStep) {
    TModeHandlersGuard handlers;
    InstallCommandList(); // a command's band and its prompts' flags are in its row
    int painted = 0;
    for (int mode = 0; mode <= kLastCommandMode; ++mode) {
        if (!TRubberBands::HasBand(mode)) continue;
        EXPECT_TRUE(HasBandStep(mode)) << "mode " << mode << ": a painter that no step shows";
        ++painted;
    }
    EXPECT_GT(painted, 30) << "the commands' bands are among them";
}

// A command's prompts and band come from its row: with the list installed every command of the
// list, built or not, has its prompts (the macro mode shows the resting prompt: its steps are the
// macro's own); every interrupting tool has its own; and a mode that is neither a command of the
// list, the idle mode nor an interrupting tool has no prompts and no band, so that a tool's row
// left behind by a removed or renumbered mode shows up here.
TEST(CommandTables, PromptAndBandRowsBelongToTheCommands) {
    TModeHandlersGuard handlers;
    InstallCommandList();
    for (const TCommandRow& row : CommandList()) {
        if (row.Mode == cmMacro) continue;
        EXPECT_FALSE(row.Prompts.empty()) << "mode " << row.Mode << ": the row has no prompts";
        EXPECT_TRUE(HasPromptRows(row.Mode)) << "mode " << row.Mode << " has no prompt rows";
    }
    for (int mode = 0; mode <= kLastCommandMode; ++mode) {
        const bool owned = mode == cmIdle || HasCommandRow(mode) || IsInterruptingTool(mode);
        EXPECT_TRUE(owned || !HasPromptRows(mode)) << "mode " << mode << ": orphan prompt rows";
        EXPECT_TRUE(owned || !TRubberBands::HasBand(mode)) << "mode " << mode << ": orphan band";
        if (IsInterruptingTool(mode)) {
            EXPECT_TRUE(HasPromptRows(mode)) << "interrupting tool " << mode << " has no prompts";
        }
    }
}

// The steps a mode's prompts flag with a band paint one exactly when the mode has a painter (a
// command's band kind in its row, a tool's in the tools' own table). These modes keep the flag
// without a painter (the flag alone paints nothing): the picks of delete, partial delete, extend,
// chamfer, V-trim and line deformation, the text placements and the line-bounded polygon. Any
// other mismatch is a band kind or flag forgotten.
const std::set<int> kBandFlagWithoutPainter = {
    cmProcessDelete, cmProcessDelArea, cmProcessElastic,   cmProcessMentori, cmProcessVTrim,
    cmAddText,       cmEditPasteText,  cmProcessSenHenkei, cmAddPolygon2,
};

TEST(CommandTables, BandFlagsOfThePromptsMatchThePainters) {
    TModeHandlersGuard handlers;
    InstallCommandList(); // a command's band flags and band kind are in its row
    for (int mode = 0; mode <= kLastCommandMode; ++mode) {
        if (!HasBandStep(mode) || TRubberBands::HasBand(mode)) continue;
        EXPECT_TRUE(kBandFlagWithoutPainter.contains(mode))
            << "mode " << mode << ": a step flagged with a band that no painter draws";
    }
    for (int mode : kBandFlagWithoutPainter) {
        EXPECT_TRUE(HasBandStep(mode)) << "mode " << mode << " no longer flags a band";
        EXPECT_FALSE(TRubberBands::HasBand(mode)) << "mode " << mode << " has a painter now";
    }
}

} // namespace
