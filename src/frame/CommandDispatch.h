// The command dispatch: every command action of the frame reaches the active document through
// CommandActionExecute, which finds the action's row by name in one table and starts the row's
// mode, runs its canvas clean-ups and prepares the tool bars. ResetToolUI puts the tool bars back
// before nearly every command; the command-bar buttons pass their fixed action to the dispatch.
#pragma once

#include "document/ToolState.h"
#include "frame/FrameContext.h"

#include <span>
#include <string_view>
#include <vector>

// How a row starts its command.
enum class TDispatchKind {
    Start,      // clean-ups, StartCommand, ResetToolUI, set-up
    Tool,       // an interrupting tool: clean-ups, SuspendCommand, set-up, StartCommand
    AreaTool,   // a tool that does not restart itself or its sibling while one of them runs
    ZoomWindow, // a tool whose second press shows the paper and resumes
    VHLine,     // the line command switching its angle step between 15 and 90
    PolyLine,   // the polyline switching its angle step between 90 and 15
    Print,      // the print set-up, then the print mode or idle
};

struct TCommandRow;
struct TFrameContext;
using TSetUpFunction = void (*)(TFrameContext& frame, TCommandEngine& doc);

// One change of a set-up, applied after the reset (before the start for a tool).
struct TSetUpStep {
    enum TOp {
        Enable,       // Control enabled (a command action only when its command is built)
        Disable,      // Control disabled
        Show,         // Control shown
        Press,        // Toggle's button down
        Release,      // Toggle's button up
        Check,        // Toggle's action checked (its button follows)
        Uncheck,      // Toggle's action unchecked (its button follows)
        Caption,      // Control's caption := Text
        Hint,         // Control's hint := Text
        Down,         // command-bar button Control down
        RangeGroup,   // ENTButton and ReAreaButton shown, AreaToolButton and AreaSelectMenu on
        NoTransforms, // EnableTransformActions(false) on the document
        Call,         // Function
    } Op;
    const char* Control = nullptr;
    const char* Text = nullptr; // UTF-8
    TToolToggle TToolState::*Toggle = nullptr;
    TSetUpFunction Function = nullptr;
};

struct TDispatchRow {
    const char* Action;      // the action's Name; the key
    const char* OtherAction; // a second name for the same row, or nullptr
    int Mode; // the mode started: a command's own action takes it from the command list
    TDispatchKind Kind;
    const char* CleanUp; // letters run in order: U unhighlight, D deselect, B buffers
    std::vector<TSetUpStep> SetUp;
    bool ResetBeforeStart = false; // the reset runs before StartCommand
    float AngleStepBefore = -1;    // AngleStep := this before the start, when not negative
};

// The rows for a command list: the set-up rows of the frame, then the plain start for every other
// action a command row names (clean-ups UDB, no set-up).
std::vector<TDispatchRow> DispatchRowsOf(std::span<const TCommandRow> commands);
// The rows of the program's command list, in the order the names are compared.
std::span<const TDispatchRow> DispatchRows();
// The row of an action name, or nullptr.
const TDispatchRow* FindDispatchRow(std::string_view action);
// True when the action has a row and the row's command is built (its mode has a click handler):
// only then may the frame enable the action.
bool IsCommandAvailable(std::string_view action);

// The dispatch of a command action by its name (its caption is read from the controls).
void CommandActionExecute(TFrameContext& frame, std::string_view action);
// Puts the tool bars back before a command: parameter actions off and unchecked, lock buttons
// up, default captions, range actions off, command-bar buttons up, arrow style none. Does
// nothing while the frame opens the files of one open dialog.
void ResetToolUI(TFrameContext& frame);

// The command-bar buttons and the action each passes to the dispatch.
struct TCommandBarButton {
    const char* Button;
    const char* Action;
};
std::span<const TCommandBarButton> CommandBarButtons();
// The click of a command-bar button: the dispatch of its fixed action (nothing for an unknown
// button).
void CommandBarButtonClick(TFrameContext& frame, std::string_view button);
// Enables an action, a command action only when its command is built.
void EnableAction(TFrameContext& frame, TControlName action, bool enabled);
