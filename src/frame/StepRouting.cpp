// The routing tables of Esc, Enter, Quit and previous range, and the four frame actions.
#include "frame/StepRouting.h"

#include "commands/draw/AddLine.h"
#include "commands/draw/AddPoint.h"
#include "commands/draw/AddPolyLine.h"
#include "commands/edit/MeasureCommands.h"
#include "document/InterruptTools.h"

namespace {

// Rows join these tables as their commands are built; until then the frame keeps the commands'
// actions disabled, so no mode without a row can run.
// clang-format off
const TEscRoute kEscRoutes[] = {
    {cmAddPoint, AddPointBack},
    {cmAddLine, AddLineBack},
    {cmAddPolyLine, AddPolyLineBack},
    {cmAddCLine, AddLineBack},
    {cmShowZoom, ShowZoomBack},
    {cmToolSetGridX0Y0, ToolSetGridX0Y0Back},
    {cmGetSumText, GetSumTextBack},
    {cmGetArea, GetAreaBack},
    {cmGetSumLength, GetAreaBack},
};
// clang-format on
const TEnterRoute kEnterRoutes[] = {
    {cmGetSumText, 2, TEnterAction::CloseRange, cmGetSumText},
};
const TQuitRoute kQuitRoutes[] = {
    {cmAddPolyLine, 1, AddPolyLineFinish},
    {cmGetArea, 1, GetAreaFinish},
    {cmGetSumLength, 1, GetSumLengthFinish},
};
const TStepRoutes kRoutes{kEscRoutes, kEnterRoutes, kQuitRoutes, {}};

template <class Route> const Route* FindMode(std::span<const Route> routes, int mode) {
    for (const Route& r : routes)
        if (r.Mode == mode) return &r;
    return nullptr;
}

template <class Route> const Route* FindStep(std::span<const Route> routes, int mode, int step) {
    for (const Route& r : routes)
        if (r.Mode == mode && r.Step == step) return &r;
    return nullptr;
}

// The range is complete: the command moves to its step 3, where no range can be added.
void CloseRange(TCommandEngine& doc, int promptMode) {
    doc.CommandStep = 3;
    doc.ShowPrompt(TMode(promptMode, 3).Prompt);
    doc.EnableRangeActions(false);
}

void RunEnter(TCommandEngine& doc, const TEnterRoute& route) {
    switch (route.Action) {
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
        doc.CommandStep = 3;
        if (route.Confirm) route.Confirm(doc);
        doc.EnableRangeActions(false);
        break;
    }
}

} // namespace

const TStepRoutes& StepRoutes() {
    return kRoutes;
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
