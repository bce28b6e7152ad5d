// The routing tables of Esc, Enter, Quit and previous range, and the four frame actions.
#include "frame/StepRouting.h"

#include "document/InterruptTools.h"

#include <algorithm>
#include <vector>

namespace {

// The interrupting tools with a back-step; the commands' routes come from their rows.
const TEscRoute kToolEscRoutes[] = {
    {cmShowZoom, ShowZoomBack},
    {cmToolSetGridX0Y0, ToolSetGridX0Y0Back},
};

// A route holds a plain function pointer, so these four wrappers turn its call into the engine's
// member call; the same wrapper serves every command row.
void CommandBack(TCommandEngine& doc) {
    doc.Back();
}
void CommandFinish(TCommandEngine& doc) {
    doc.Finish();
}
void CommandConfirm(TCommandEngine& doc) {
    doc.Confirm();
}
void CommandReArea(TCommandEngine& doc) {
    doc.ReArea();
}

// The program's routes, made again from the rows installed now.
struct TProgramRoutes {
    std::vector<TEscRoute> Esc;
    std::vector<TEnterRoute> Enter;
    std::vector<TQuitRoute> Quit;
    std::vector<TReAreaRoute> ReArea;
    // Spans into the four vectors above: they hold only until the next Make or the end of this
    // object, and a copy of the struct would still point into the original's vectors.
    TStepRoutes Routes;

    // Refills every table from the start, so repeated calls do not pile up routes. The tool routes
    // come first in Esc and win over a row of the same mode.
    void Make() {
        Esc.assign(std::begin(kToolEscRoutes), std::end(kToolEscRoutes));
        Enter.clear();
        Quit.clear();
        ReArea.clear();
        for (const TCommandRow& row : ModeHandlers().Rows()) {
            // A row without Make gets no route at all, whatever its other columns say.
            if (!row.Make) continue;
            if (row.Back) Esc.push_back({row.Mode, CommandBack});
            // One route for each step from EnterStep to EnterLastStep: 1 and 3 give steps 1, 2 and
            // 3. The max keeps a single route when the last step is the lower one, so 2 and 0 give
            // step 2 alone.
            if (row.Enter != TEnterAction::None)
                for (int step = row.EnterStep; step <= std::max(row.EnterStep, row.EnterLastStep);
                     ++step)
                    Enter.push_back({row.Mode, step, row.Enter, row.Mode, CommandConfirm});
            if (row.QuitStep != kNoRouteStep)
                Quit.push_back({row.Mode, row.QuitStep, CommandFinish});
            if (row.ReArea) ReArea.push_back({row.Mode, CommandReArea});
        }
        // Taken only after the last push_back, since a growing vector may move its items and leave
        // a span dangling.
        Routes = {Esc, Enter, Quit, ReArea};
    }
};

template <class Route> const Route* FindMode(std::span<const Route> routes, int mode) {
    for (const Route& r : routes)
        if (r.Mode == mode) return &r;
    return nullptr;
}

// The first match in table order wins, so a kEveryStep route placed ahead of an exact one for the
// same mode hides it.
template <class Route> const Route* FindStep(std::span<const Route> routes, int mode, int step) {
    for (const Route& r : routes)
        if (r.Mode == mode && (r.Step == step || r.Step == kEveryStep)) return &r;
    return nullptr;
}

// The range is complete: the command moves to its step 3, where no range can be added.
void CloseRange(TCommandEngine& doc, int promptMode) {
    doc.CommandStep = kRangeClosedStep;
    doc.ShowPrompt(TMode(promptMode, 3).Prompt);
    doc.EnableRangeActions(false);
}

void RunEnter(TCommandEngine& doc, const TEnterRoute& route) {
    switch (route.Action) {
    case TEnterAction::None:
        break;
    case TEnterAction::CloseRange:
        CloseRange(doc, route.PromptMode);
        break;
    case TEnterAction::CloseRangeAndTransforms:
        CloseRange(doc, route.PromptMode);
        doc.EnableTransformActions(true);
        break;
    case TEnterAction::Confirm:
        if (route.Confirm) route.Confirm(doc);
        break;
    case TEnterAction::ConfirmAtStep3:
        // Set before the handler runs, so that it confirms from step 3 whichever step Enter was
        // pressed at.
        doc.CommandStep = 3;
        if (route.Confirm) route.Confirm(doc);
        doc.EnableRangeActions(false);
        break;
    }
}

} // namespace

bool EscEndsTool(int mode) {
    // Searches the tool table alone: a command that merely has a back-step gives false.
    return FindMode(std::span<const TEscRoute>(kToolEscRoutes), mode) != nullptr;
}

const TStepRoutes& StepRoutes() {
    // One shared set, remade on each call. Routes kept from an earlier call do not outlive the
    // next one, which is why a routed handler must not come back here while it runs.
    static TProgramRoutes routes;
    routes.Make();
    return routes.Routes;
}

TRoutedSteps RoutedSteps(int mode, int step, const TStepRoutes& routes) {
    return {FindStep(routes.Enter, mode, step) != nullptr,
            FindStep(routes.Quit, mode, step) != nullptr,
            step == 0 && FindMode(routes.ReArea, mode) != nullptr};
}

TRoutedSteps RoutedSteps(int mode, int step) {
    // The local tables live until the answer is worked out, and the three flags returned refer to
    // none of them.
    TProgramRoutes routes;
    routes.Make();
    return RoutedSteps(mode, step, routes.Routes);
}

void ESCActionExecute(TFrameContext& frame, const TStepRoutes& routes) {
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    doc->SC.ESCOK = false;
    if (doc->EscEnabled && doc->CommandMode <= kLastCommandMode)
        if (const TEscRoute* route = FindMode(routes.Esc, doc->CommandMode)) route->Back(*doc);
    doc->SC.ESCOK = true;
}

void ENTActionExecute(TFrameContext& frame, const TStepRoutes& routes) {
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    // Called once before and once after the step, also when no route matches, so the two calls
    // stay paired around whatever the handler changes.
    doc->Host.DrawRubberBand();
    if (const TEnterRoute* route = FindStep(routes.Enter, doc->CommandMode, doc->CommandStep))
        RunEnter(*doc, *route);
    doc->Host.DrawRubberBand();
}

void ProcessQuitActionExecute(TFrameContext& frame, const TStepRoutes& routes) {
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc) return;
    if (const TQuitRoute* route = FindStep(routes.Quit, doc->CommandMode, doc->CommandStep))
        route->Finish(*doc);
}

void ProcessReAreaActionExecute(TFrameContext& frame, const TStepRoutes& routes) {
    TCommandEngine* doc = frame.ActiveDocument;
    if (!doc || doc->CommandStep != 0) return;
    if (const TReAreaRoute* route = FindMode(routes.ReArea, doc->CommandMode)) route->ReArea(*doc);
}
