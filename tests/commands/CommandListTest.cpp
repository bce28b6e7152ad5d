// The command list against the mode table: one row per mode in mode order, every route column of
// a built command on a step its mode has, every row saying something.
#include "commands/CommandList.h"

#include "document/Mode.h"
#include "document/ToolState.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

namespace {

bool HasStep(int mode, int step) {
    return TMode(mode, step).PromptNumber != 0;
}

TEST(CommandList, EveryRowAgreesWithTheModeTable) {
    TModeHandlersGuard handlers;
    InstallCommandList(); // the prompts of a command are those of its installed row
    int previous = -1;
    for (const TCommandRow& row : CommandList()) {
        SCOPED_TRACE(row.Mode);
        EXPECT_GT(row.Mode, previous) << "one row per mode, in mode order";
        previous = row.Mode;
        ASSERT_LE(row.Mode, kLastCommandMode);
        const bool routed = row.Back || row.QuitStep != kNoRouteStep ||
                            row.Enter != TEnterAction::None || row.ReArea;
        if (!row.Make) {
            EXPECT_FALSE(routed) << "routes only for a built command";
            const TCommandRow plain{};
            EXPECT_TRUE(row.Length != plain.Length || row.Angle != plain.Angle ||
                        row.Scale != plain.Scale || row.Distance != plain.Distance ||
                        row.StepAfterAngle != plain.StepAfterAngle)
                << "a row without a command carries a kind";
            continue;
        }
        EXPECT_TRUE(row.Make() != nullptr);
        EXPECT_TRUE(HasStep(row.Mode, 0));
        // Line joining and text paste alone have no back-step: Esc finds nothing to call there.
        EXPECT_EQ(row.Back, row.Mode != cmProcessHouraku && row.Mode != cmEditPasteText)
            << "every other built command steps back";
        EXPECT_EQ(row.Enter == TEnterAction::None, row.EnterStep == kNoRouteStep);
        // Enter may reach the command at every step (kEveryStep), the other routes at one.
        const int enterStep = row.EnterStep == kEveryStep ? kNoRouteStep : row.EnterStep;
        for (int step : {row.QuitStep, enterStep, row.EnterLastStep, row.StepAfterAngle})
            EXPECT_TRUE(step == kNoRouteStep || HasStep(row.Mode, step)) << "step " << step;
    }
}

TEST(CommandList, InstalledRowsMakeTheCommandsAndOnlyThose) {
    TModeHandlersGuard handlers;
    InstallCommandList();
    EXPECT_TRUE(ModeHandlers().HasClick(cmAddLine));
    EXPECT_TRUE(ModeHandlers().HasClick(cmAddTakaku));
    EXPECT_EQ(CommandRowOf(cmAddTakaku).Length, TLengthKind::Radius);
    for (const TCommandRow& row : CommandList()) { // kinds-only rows run nothing
        if (row.Make) continue;
        EXPECT_FALSE(ModeHandlers().HasClick(row.Mode)) << row.Mode;
        EXPECT_EQ(CommandRowOf(row.Mode).Length, row.Length) << row.Mode;
    }
    EXPECT_EQ(CommandRowOf(cmIdle).Length, TLengthKind::Length); // no row: the defaults
    ModeHandlers().Clear();
    EXPECT_FALSE(ModeHandlers().HasClick(cmAddLine));
}

} // namespace
