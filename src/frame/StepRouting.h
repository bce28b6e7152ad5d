// The step routing of the frame's Esc, Enter, Quit and previous-range actions: each looks at the
// active document's mode (and for some its step) and calls the command's own handler. The routes
// are tables: the program's are made from the installed command rows (a command's Back, QuitStep,
// Enter and ReArea columns) and the back-steps of the interrupting tools; a mode without a route
// does nothing.
#pragma once

#include "document/Command.h"
#include "frame/FrameContext.h"

#include <span>

// A command's back-step, confirm, finish or previous-range handler.
using TStepHandler = void (*)(TCommandEngine& doc);

struct TEscRoute {
    int Mode;
    TStepHandler Back;
};

// Enter at a (mode, step) does a TEnterAction (document/Command.h).
struct TEnterRoute {
    int Mode;
    int Step;
    TEnterAction Action;
    int PromptMode = 0;             // whose step-3 prompt a closed range shows
    TStepHandler Confirm = nullptr; // for the confirming actions
};

struct TQuitRoute {
    int Mode;
    int Step;
    TStepHandler Finish;
};

// Previous range: only at step 0.
struct TReAreaRoute {
    int Mode;
    TStepHandler ReArea;
};

struct TStepRoutes {
    std::span<const TEscRoute> Esc;
    std::span<const TEnterRoute> Enter;
    std::span<const TQuitRoute> Quit;
    std::span<const TReAreaRoute> ReArea;
};

// The routes of the installed command rows and of the interrupting tools.
const TStepRoutes& StepRoutes();
// Whether Esc ends the interrupting tool of the mode (the zoom window, the grid origin) and
// gives the interrupted command back.
bool EscEndsTool(int mode);

// Enter closes a range by moving its command to this step; from there on no range is taken.
inline constexpr int kRangeClosedStep = 3;

// Which of Enter, Quit and previous range do something at a mode and step: their buttons are
// usable only there.
struct TRoutedSteps {
    bool Enter = false;
    bool Quit = false;
    bool ReArea = false;
};
TRoutedSteps RoutedSteps(int mode, int step, const TStepRoutes& routes);
// The same by the routes of the rows installed now, made apart from StepRoutes(): a step that
// changes inside a routed handler asks this without remaking the routes that handler runs from.
TRoutedSteps RoutedSteps(int mode, int step);

// Esc: one step back while the step has a back-step; the canvas's Esc polling is off meanwhile,
// so that the key still held does not stop the redraws of the back-step.
void ESCActionExecute(TFrameContext& frame, const TStepRoutes& routes = StepRoutes());
// Enter: ends a range selection or confirms.
void ENTActionExecute(TFrameContext& frame, const TStepRoutes& routes = StepRoutes());
// Quit: finishes a multi-point command at its collecting step.
void ProcessQuitActionExecute(TFrameContext& frame, const TStepRoutes& routes = StepRoutes());
// Previous range: reuses the last range at step 0.
void ProcessReAreaActionExecute(TFrameContext& frame, const TStepRoutes& routes = StepRoutes());
