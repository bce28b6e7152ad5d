// The step routing of Esc, Enter, Quit and previous range, over tables shaped like the system's
// (handlers that record their calls), and the routes of the commands built so far.
#include "frame/StepRouting.h"

#include "commands/CommandList.h"
#include "frame/CommandDispatch.h"
#include "support/FrameFixture.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Shared by every Record handler. The routing tables hold plain functions that can carry no state
// of their own, so the results go through this list. Entries add up until a RoutingFixture is
// constructed, so each table case needs a fresh fixture.
std::vector<std::string> calls;
// Value of ESCOK as seen inside the last handler. It has to be sampled there because ESCOK is
// expected to be true again once the action returns. It starts as true, so a handler that never
// ran cannot pass for one that ran with polling off.
bool escPollingDuringBack = true;

// Writes one entry as id, "@" and the step at the moment of the call: Record<5> called at step 1
// adds "5@1". The step shows whether the routing moved CommandStep before or after calling the
// handler. The id is a template argument, so each id is a separate function that fits a table row.
template <int Id> void Record(TCommandEngine& doc) {
    calls.push_back(std::to_string(Id) + "@" + std::to_string(doc.CommandStep));
    escPollingDuringBack = doc.SC.ESCOK;
}

// The back-steps of a few modes, the Enter rows of the range commands, Quit and previous range as
// the system routes them; handler ids are the modes.
const TEscRoute kEsc[] = {{cmProcessCopy, Record<5>},
                          {cmAddLine, Record<16>},
                          {cmAddCLine, Record<16>},
                          {cmShowZoom, Record<33>},
                          {cmMacro, Record<63>}};
// Rows are matched on mode and step together, so one mode can have several: change closes its
// range at step 2 and confirms at step 3. In the range-closing rows the fourth value selects the
// prompt that follows, which is why move, carrying cmProcessCopy, is expected to show the copy
// prompt. Confirming rows put 0 there and name a handler instead.
const TEnterRoute kEnter[] = {
    {cmProcessCopy, 2, TEnterAction::CloseRangeAndTransforms, cmProcessCopy},
    {cmProcessMove, 2, TEnterAction::CloseRangeAndTransforms, cmProcessCopy},
    {cmFileSaveZukei, 2, TEnterAction::CloseRangeAndTransforms, cmProcessCopy},
    {cmGetSumText, 2, TEnterAction::CloseRangeAndTransforms, cmGetSumText},
    {cmProcessChange, 2, TEnterAction::CloseRange, cmProcessChange},
    {cmProcessChange, 3, TEnterAction::Confirm, 0, Record<7>},
    {cmProcessSetName, 2, TEnterAction::CloseRange, cmProcessSetName},
    {cmProcessSetName, 3, TEnterAction::Confirm, 0, Record<70>},
    {cmProcessKill, 2, TEnterAction::ConfirmAtStep3, 0, Record<55>},
    {cmEditCopyText, kEveryStep, TEnterAction::Confirm, 0, Record<68>},
};
// Quit rows carry the one step at which they apply. The previous-range rows below have no step,
// and the tests expect them to work at step 0 only.
const TQuitRoute kQuit[] = {{cmAddPolyLine, 1, Record<17>}, {cmAddSunpou, 4, Record<62>}};
const TReAreaRoute kReArea[] = {{cmProcessHachi, Record<60>}, {cmProcessCopy, Record<5>}};
const TStepRoutes kRoutes{kEsc, kEnter, kQuit, kReArea};

// Resets the two recording variables before each case, since they outlive the fixture.
struct RoutingFixture : TFrameFixture {
    RoutingFixture() {
        calls.clear();
        escPollingDuringBack = true;
    }
    // Puts the document in a mode and step directly, without StartCommand, so no command starts
    // and EscEnabled is left as it was. A case that depends on the flag must set it itself.
    void Run(int mode, int step) {
        doc.CommandMode = mode;
        doc.CommandStep = step;
    }
};

TEST(StepRouting, EscCallsTheBackStepOnlyWhileTheFlagIsSet) {
    struct Case {
        const char* name;
        int mode;
        bool flag;
        const char* call; // "" for none
    } cases[] = {
        {"copy", cmProcessCopy, true, "5@1"},
        {"centre line shares the line back-step", cmAddCLine, true, "16@1"},
        {"flag off", cmProcessCopy, false, ""},
        {"idle has no route", cmIdle, true, ""},
        {"measuring tool has no route", cmGetLength, true, ""},
        {"mode beyond the table", 120, true, ""},
        {"macro mode", cmMacro, true, "63@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingFixture f;
        f.Run(c.mode, 1);
        f.doc.EscEnabled = c.flag;
        ESCActionExecute(f.frame, kRoutes);
        // An empty call text stands for an empty list, so an unexpected extra call fails as well
        // as a missing one.
        EXPECT_EQ(calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        // Checked only where a handler is expected: without a call the variable still has the true
        // set by the fixture.
        if (*c.call) {
            EXPECT_FALSE(escPollingDuringBack) << "the held Esc must not stop the back-step";
        }
        // Polling must be on after every case, whether or not a back-step ran.
        EXPECT_TRUE(f.sc.ESCOK);
    }
}

// Right after a start (other than the zoom window) Esc does nothing: the start cleared the flag.
TEST(StepRouting, EscRightAfterAStartDoesNothing) {
    RoutingFixture f;
    // Set before the start, so that the empty list below can only come from StartCommand clearing
    // the flag.
    f.doc.SetEscEnabled(true);
    f.doc.StartCommand(cmAddLine);
    ESCActionExecute(f.frame, kRoutes);
    EXPECT_TRUE(calls.empty());
    // The first start cleared the flag, so it is set again. The zoom start leaves it on, and the
    // back-step is reached at step 0, giving "33@0".
    f.doc.SetEscEnabled(true);
    f.doc.StartCommand(cmShowZoom);
    ESCActionExecute(f.frame, kRoutes);
    EXPECT_EQ(calls, std::vector<std::string>{"33@0"});
}

TEST(StepRouting, EnterClosesRangesAndConfirms) {
    const QString basePoint = QStringLiteral("[ 基準点 ]を指定してください。<L>任意点 <R>検索点");
    const QString mirror = QString::fromUtf8(PromptText(9));
    struct Case {
        const char* name;
        int mode, step;
        bool mirrorDown;
        int stepAfter;
        QString prompt; // empty: none shown
        bool rangeOff, transformsOn;
        const char* call;
    } cases[] = {
        {"copy at step 1 does nothing", cmProcessCopy, 1, false, 1, {}, false, false, ""},
        {"copy at step 2 closes the range", cmProcessCopy, 2, false, 3, basePoint, true, true, ""},
        {"copy with the mirror down", cmProcessCopy, 2, true, 3, mirror, true, true, ""},
        {"move shows the copy prompt", cmProcessMove, 2, true, 3, mirror, true, true, ""},
        {"figure registration", cmFileSaveZukei, 2, false, 3, basePoint, true, true, ""},
        {"text sum", cmGetSumText, 2, false, 3, QString::fromUtf8(PromptText(46)), true, true, ""},
        {"change closes without transforms", cmProcessChange, 2, false, 3,
         QString::fromUtf8(PromptText(12)), true, false, ""},
        {"change confirms at step 3", cmProcessChange, 3, false, 3, {}, false, false, "7@3"},
        {"naming", cmProcessSetName, 2, false, 3,
         QStringLiteral("[ 名前]を設定しますか。<Enter><L>設定ダイアログ表示 <R>中止"), true, false,
         ""},
        {"naming dialog", cmProcessSetName, 3, false, 3, {}, false, false, "70@3"},
        {"erase confirms at step 3", cmProcessKill, 2, false, 3, {}, true, false, "55@3"},
        {"text copy: every step reaches the command",
         cmEditCopyText,
         3,
         false,
         3,
         {},
         false,
         false,
         "68@3"},
        {"copy at step 3 does nothing", cmProcessCopy, 3, false, 3, {}, false, false, ""},
        {"a mode without a route", cmAddLine, 2, false, 2, {}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingFixture f;
        f.tools.SetHantenButton.Down = c.mirrorDown;
        f.Run(c.mode, c.step);
        // Both switches start opposite to what closing a range does to them, so a change shows:
        // range actions go off, and transform actions go on only for CloseRangeAndTransforms.
        f.host.RangeActions = true;
        f.host.TransformActions = false;
        // Counted after the setup, so only what Enter itself adds is compared.
        const int prompts = f.host.Prompts.size();
        const int bands = f.host.BandDraws;
        // For erase this call starts at step 2 but the handler records "55@3": the step moves on
        // first, and the range actions go off without a new prompt.
        ENTActionExecute(f.frame, kRoutes);
        EXPECT_EQ(f.doc.CommandStep, c.stepAfter);
        // Compares the count, not the last prompt, which could be one shown before Enter.
        if (c.prompt.isEmpty()) {
            EXPECT_EQ(f.host.Prompts.size(), prompts);
        } else {
            EXPECT_EQ(f.host.LastPrompt(), c.prompt);
        }
        EXPECT_EQ(f.host.RangeActions, !c.rangeOff);
        EXPECT_EQ(f.host.TransformActions, c.transformsOn);
        EXPECT_EQ(calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        // Holds for the cases without a matching route too, so the two draws do not depend on a
        // row being found.
        EXPECT_EQ(f.host.BandDraws, bands + 2) << "the band is erased and drawn again";
    }
}

TEST(StepRouting, QuitAndPreviousRangeOnlyAtTheirStep) {
    struct Case {
        const char* name;
        bool quit; // else previous range
        int mode, step;
        const char* call;
    } cases[] = {
        {"polyline at step 0", true, cmAddPolyLine, 0, ""},
        {"polyline at step 1", true, cmAddPolyLine, 1, "17@1"},
        {"dimension at step 3", true, cmAddSunpou, 3, ""},
        {"dimension at step 4", true, cmAddSunpou, 4, "62@4"},
        {"quit in a mode without a route", true, cmAddLine, 1, ""},
        {"previous range in copy at step 0", false, cmProcessCopy, 0, "5@0"},
        {"previous range in copy at step 1", false, cmProcessCopy, 1, ""},
        {"previous range in point hatching", false, cmProcessHachi, 0, "60@0"},
        {"previous range without a route", false, cmProcessCutCopy, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingFixture f;
        f.Run(c.mode, c.step);
        if (c.quit)
            ProcessQuitActionExecute(f.frame, kRoutes);
        else
            ProcessReAreaActionExecute(f.frame, kRoutes);
        EXPECT_EQ(calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
}

TEST(StepRouting, NothingWithoutADocument) {
    RoutingFixture f;
    // Only the frame's pointer is cleared; the fixture's document still exists. Enter must then
    // skip even the two band draws it otherwise makes without a route.
    f.frame.ActiveDocument = nullptr;
    ESCActionExecute(f.frame, kRoutes);
    ENTActionExecute(f.frame, kRoutes);
    ProcessQuitActionExecute(f.frame, kRoutes);
    ProcessReAreaActionExecute(f.frame, kRoutes);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(f.host.BandDraws, 0);
}

// The routes of the program, made from the command list: every routed mode is one whose command
// is started by a dispatch row, so no route waits for a command that cannot run; and every built
// command's back-step has its Esc route.
TEST(StepRouting, ProgramRoutesBelongToDispatchedModes) {
    TModeHandlersGuard handlers;
    InstallCommandList();
    std::vector<int> escModes;
    for (const TEscRoute& r : StepRoutes().Esc)
        escModes.push_back(r.Mode);
    // First direction, from list to routes: a row counts only if it has both Make and Back.
    for (const TCommandRow& row : CommandList())
        if (row.Make && row.Back) {
            EXPECT_NE(std::find(escModes.begin(), escModes.end(), row.Mode), escModes.end())
                << "mode " << row.Mode;
        }
    // A row's Enter reaches every step from EnterStep to EnterLastStep.
    for (const TCommandRow& row : CommandList()) {
        if (!row.Make || row.Enter == TEnterAction::None) continue;
        // The max makes the loop run at least once when EnterLastStep is below EnterStep. With
        // EnterStep 2 and EnterLastStep 0 only step 2 is checked; with 2 and 3, both are.
        for (int step = row.EnterStep; step <= std::max(row.EnterStep, row.EnterLastStep); ++step) {
            const auto& enter = StepRoutes().Enter;
            EXPECT_NE(std::find_if(enter.begin(), enter.end(),
                                   [&](const TEnterRoute& r) {
                                       // The step is compared exactly, so a kEveryStep route does
                                       // not count as covering a numbered step here.
                                       return r.Mode == row.Mode && r.Step == step;
                                   }),
                      enter.end())
                << "mode " << row.Mode << " step " << step;
        }
    }
    // Other direction, from routes to dispatch: modes of all four tables go into one list.
    // Repeated modes are harmless, as each is just checked again.
    std::vector<int> modes;
    for (const TEscRoute& r : StepRoutes().Esc)
        modes.push_back(r.Mode);
    for (const TEnterRoute& r : StepRoutes().Enter)
        modes.push_back(r.Mode);
    for (const TQuitRoute& r : StepRoutes().Quit)
        modes.push_back(r.Mode);
    for (const TReAreaRoute& r : StepRoutes().ReArea)
        modes.push_back(r.Mode);
    for (int mode : modes) {
        // Entered by the macro language, or by the mode dispatch alone (region tracing).
        bool dispatched = mode == cmMacro || mode == cmGeneratePolygon;
        for (const TDispatchRow& row : DispatchRows())
            dispatched |= row.Mode == mode;
        EXPECT_TRUE(dispatched) << "mode " << mode;
    }
}

} // namespace
