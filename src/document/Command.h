// A command of the document window as an object, and the registration row that joins it to the
// window and the frame. The object keeps what it needs between clicks in its own members; the
// window's engine makes one per mode when the command starts and hands it every click and the
// frame's Esc, Quit, Enter and previous-range steps, each with a command kit. The row is all the
// rest of the command's description: the action that starts it, its command-bar button and where
// the action shows in the menus, the prompts of its steps and its rubber band, and for the
// frame's routes and the entries by typing its back-step, the step where Quit finishes it, its
// Enter, its previous range, and the kinds of length, angle, scale and distance its captions and
// typed entries use. The frame derives its action, dispatch and button tables from the rows.
#pragma once

#include "document/CommandEngine.h"
#include "document/CommitJournal.h"
#include "document/Mode.h"
#include "document/RubberBands.h"

#include <memory>
#include <span>

class TCommandKit;

class TCommand {
  public:
    virtual ~TCommand() = default;
    // A left or right click at a step (other buttons reach the command too: it ignores them).
    virtual void Click(TCommandKit& kit, const TClick& click) = 0;
    // The frame's Esc while the step has a back-step.
    virtual void Back(TCommandKit& kit) { (void)kit; }
    // The frame's Quit at the row's QuitStep.
    virtual void Finish(TCommandKit& kit) { (void)kit; }
    // The frame's Enter for a confirming row.
    virtual void Confirm(TCommandKit& kit) { (void)kit; }
    // The frame's previous range at step 0.
    virtual void ReArea(TCommandKit& kit) { (void)kit; }

    // What this command's commits added; the kit records into it.
    TCommitJournal Journal;
};

template <class T> std::unique_ptr<TCommand> MakeCommand() {
    return std::make_unique<T>();
}

// What the length entry and the rulers set and how they caption it.
enum class TLengthKind : unsigned char {
    Length,      // "長さ": the fixed length (and width)
    Radius,      // "半径": the fixed radius, one value in the caption
    WidthHeight, // "幅,高": width and height
    Chamfer,     // "面取り": both chamfer legs, typed as two
    Corner,      // "面取り": the corner size of the R-polylines, typed as one
    Offset,      // "ｵﾌｾｯﾄ": the offset distance with its presets
};
// What the angle entry sets.
enum class TAngleKind : unsigned char {
    Angle,    // the base angle (start angle)
    StartEnd, // start and end angle of circles and arcs
    Sides,    // the sides of a regular polygon
    Corner,   // the corner angle of the R-polylines
};
// What the scale entry sets.
enum class TScaleKind : unsigned char {
    Scale,    // "倍率": x and y scale
    Flatness, // "扁平率": the flatness of circles, one value
    Pictures, // the tile scales of pattern pictures
};
// What the distance entry sets.
enum class TDistanceKind : unsigned char {
    Distance,     // the fixed displacement
    DoubleLine,   // "ｵﾌｾｯﾄ": the two offsets of the double line
    Displacement, // applied at once to the running copy or move
};
// What Enter does at the row's EnterStep.
enum class TEnterAction : unsigned char {
    None,
    CloseRange,              // step 3 with its prompt, the range actions off
    CloseRangeAndTransforms, // the same, then the transform actions on
    Confirm,                 // the command's Confirm
    ConfirmAtStep3,          // step 3, the command's Confirm, then the range actions off
};

inline constexpr int kNoRouteStep = -1;
// A route at every step: the command's own handler looks at the step (the text copy's Enter).
inline constexpr int kEveryStep = -2;

// Where a command's action shows in the frame's menus and tool bars. The frame puts it right after
// the action named in After; After may also name a menu, and the action then comes first in it.
// Rows that name the same place keep the list's order.
struct TCommandItem {
    const char* Caption = nullptr; // UTF-8; null: no menu or tool bar shows the action
    const char* Menu = "";         // the menu's object name, or empty
    const char* ToolBar = "";      // the tool bar's object name, or empty
    const char* After = "";
    const char* Shortcut = ""; // key sequence text, or empty
    bool SeparatorBefore = false;
};

struct TCommandRow {
    int Mode = cmIdle;
    std::unique_ptr<TCommand> (*Make)() = nullptr; // null: the command is not built yet
    // The frame's action that starts the command (null: the program starts it another way) and
    // the command-bar button that carries that action (null: none). The frame derives its
    // command-bar buttons and the button a start presses from these; its dispatch and action
    // tables are checked against them by the frame's command table test.
    const char* Action = nullptr;
    const char* Button = nullptr;
    TCommandItem Item{};
    // The prompts of the command's steps, and the band of the steps whose prompt has one.
    std::span<const TPromptRow> Prompts{};
    TBandKind Band = TBandKind::None;
    TLengthKind Length = TLengthKind::Length;
    TAngleKind Angle = TAngleKind::Angle;
    TScaleKind Scale = TScaleKind::Scale;
    TDistanceKind Distance = TDistanceKind::Distance;
    bool Back = false;            // Esc reaches Back while the step has a back-step
    int QuitStep = kNoRouteStep;  // Quit reaches Finish at this step
    int EnterStep = kNoRouteStep; // Enter does Enter at this step
    TEnterAction Enter = TEnterAction::None;
    // Enter does the same at every step from EnterStep up to this one (none: EnterStep alone).
    int EnterLastStep = kNoRouteStep;
    bool ReArea = false; // previous range reaches ReArea at step 0
    // The step the command goes on at once an angle is typed or measured (the dimension takes it
    // as the answer to its direction step).
    int StepAfterAngle = kNoRouteStep;
};

// The row of a mode among the installed ones (ModeHandlers().Rows()); a mode without one has the
// default kinds and no routes.
const TCommandRow& CommandRowOf(int mode);
// The name of a length kind in the length action's caption and the entry's prompt: "長さ",
// "半径", "幅,高", "面取り", "ｵﾌｾｯﾄ".
QString LengthKindName(TLengthKind kind);
