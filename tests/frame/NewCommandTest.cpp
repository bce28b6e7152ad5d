// A command added with nothing but its class, its one row and this test: the frame places its
// action where the row says and starts it with the plain start, the prompt line and the band
// follow the row, and clicks on a document window run it. The command marks the point midway
// between two clicks.
#include "commands/CommandList.h"
#include "document/CommandKit.h"
#include "document/RubberBands.h"
#include "frame/ActionTable.h"
#include "frame/CommandDispatch.h"
#include "support/DocumentWindowFixture.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// --- The new command ----------------------------------------------------------------------------

constexpr int cmAddMidPoint = 89; // the next number free above the program's modes

class TAddMidPoint : public TCommand {
  public:
    void Click(TCommandKit& kit, const TClick& click) override {
        TFloatPoint p;
        if (kit.Step() == 0) {
            if (!kit.TakeStartPoint(click, p)) return;
            first_ = p;
            kit.WaitForEnd(p);
            return;
        }
        if (!kit.Point(click, p)) return;
        kit.BeginCommit();
        if (kit.AddPoint((first_.X + p.X) / 2, (first_.Y + p.Y) / 2)) kit.GoTo(0, false);
    }

  private:
    TFloatPoint first_;
};

// Its row: the action, its menu item, its prompts (a start and an end, with the line's band).
const TCommandRow kAddMidPointRow = {
    .Mode = cmAddMidPoint,
    .Make = MakeCommand<TAddMidPoint>,
    .Action = "AddMidPointAction",
    .Item = {.Caption = "中点", .Menu = "Draw1", .After = "AddPointAction"},
    .Prompts = PromptSteps<Shows(27), ShowsWithBand(28)>,
    .Band = TBandKind::Line,
};

// --- What the program makes of it ---------------------------------------------------------------

std::vector<TCommandRow> ProgramRowsWithTheNewOne() {
    std::vector<TCommandRow> rows(CommandList().begin(), CommandList().end());
    rows.push_back(kAddMidPointRow);
    return rows;
}

int IndexOf(const std::vector<TActionRow>& rows, std::string_view name) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (name == rows[i].Name) return int(i);
    return -1;
}

TEST(NewCommand, TheFramePlacesItsActionAndStartsIt) {
    const std::vector<TActionRow> actions =
        CommandActionRows(FrameActionRows(), {&kAddMidPointRow, 1});
    const int at = IndexOf(actions, "AddMidPointAction");
    ASSERT_GE(at, 0);
    EXPECT_EQ(at, IndexOf(actions, "AddPointAction") + 1);
    EXPECT_STREQ(actions[size_t(at)].Caption, "中点");
    EXPECT_STREQ(actions[size_t(at)].Menu, "Draw1");
    EXPECT_EQ(actions.size(), FrameActionRows().size() + 1);

    const std::vector<TDispatchRow> dispatch = DispatchRowsOf(ProgramRowsWithTheNewOne());
    const TDispatchRow* start = nullptr;
    for (const TDispatchRow& row : dispatch)
        if (std::string_view(row.Action) == "AddMidPointAction") start = &row;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Mode, cmAddMidPoint);
    EXPECT_EQ(start->Kind, TDispatchKind::Start);
    EXPECT_STREQ(start->CleanUp, "UDB");
    EXPECT_TRUE(start->SetUp.empty());
    EXPECT_EQ(dispatch.size(), DispatchRows().size() + 1) << "every other row as before";
}

struct NewCommandWindow : TDocumentWindowFixture, ::testing::Test {
    TModeHandlersGuard handlers;
    std::vector<TCommandRow> rows = ProgramRowsWithTheNewOne();
    NewCommandWindow() { ModeHandlers().SetRows(rows); }
};

TEST_F(NewCommandWindow, ItsRowGivesThePromptsTheBandAndTheClicks) {
    Start(cmAddMidPoint);
    EXPECT_EQ(frame.prompt, QString::fromUtf8(PromptText(27)));
    EXPECT_TRUE(TRubberBands::HasBand(cmAddMidPoint));
    Left(-40, 10);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(frame.prompt, QString::fromUtf8(PromptText(28)));
    EXPECT_EQ(TMode(cmAddMidPoint, 1).RubberBand, 1);
    Move(0, 30);
    EXPECT_GT(ControlTraces(1000, 1000, 0), 0) << "the line band follows the cursor";
    Left(40, 30);
    ASSERT_EQ(sc.Points.Count(), 1);
    EXPECT_FLOAT_EQ(sc.Points[0]->X, 0);
    EXPECT_FLOAT_EQ(sc.Points[0]->Y, 20);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(frame.prompt, QString::fromUtf8(PromptText(27)));
}

} // namespace
