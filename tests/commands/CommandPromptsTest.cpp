// The prompts of the program's commands with the command list installed: the prompt and band
// flag of their steps, the rows that depend on the tool buttons, every prompt text reachable, and
// each mode's prompts and band in one place only (a command's row or the tools' own tables).
#include "commands/CommandList.h"

#include "document/Mode.h"
#include "document/RubberBands.h"
#include "document/ToolState.h"
#include "support/ModeHandlersGuard.h"
#include "support/PromptCases.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The command list in use for as long as it lives.
struct InstalledList {
    TModeHandlersGuard saved;
    InstalledList() { InstallCommandList(); }
};

const ModeCase kModeCases[] = {
    {"print range origin shows a band", cmFilePrint, 1, kNone, 3, 1},
    {"copy base point", cmProcessCopy, 3, kNone, 10, 0},
    {"copy mirror line while the mirror is down", cmProcessCopy, 3, kMirror, 9, 0},
    {"move base point", cmProcessMove, 3, kNone, 10, 0},
    {"move mirror line while the mirror is down", cmProcessMove, 3, kMirror, 9, 0},
    {"stretch shares the copy rows", cmProcessParame, 3, kMirror, 9, 0},
    {"cut-copy placement", cmProcessCutCopy, 4, kNone, 11, 1},
    {"change attributes dialog", cmProcessChange, 3, kMirror, 12, 0},
    {"delete picked", cmProcessDelete, 1, kNone, 14, 1},
    {"delete has no step 2", cmProcessDelete, 2, kNone, 0, 0},
    {"line end point", cmAddLine, 1, kNone, 28, 1},
    {"polyline next end", cmAddPolyLine, 2, kNone, 28, 1},
    {"rectangle end", cmAddRectangle, 1, kNone, 28, 1},
    {"rectangle placement with a fixed size", cmAddRectangle, 1, kLength, 26, 1},
    {"box polygon with a fixed size", cmAddPolygonBox, 1, kLength, 26, 1},
    {"centre arc, free: centre", cmAddArc, 0, kNone, 31, 0},
    {"centre arc, free: radius", cmAddArc, 1, kNone, 32, 1},
    {"centre arc, free: end angle", cmAddArc, 3, kNone, 30, 0},
    {"centre arc, length: placement", cmAddArc, 1, kLength, 26, 1},
    {"centre arc, length: angle start", cmAddArc, 2, kLength, 29, 0},
    {"centre arc, length and angle: no angle steps", cmAddArc, 2, kLength | kAngle, 0, 0},
    {"centre arc, length and angle: placement", cmAddArc, 1, kLength | kAngle, 26, 1},
    {"centre arc, angle alone is the free case", cmAddArc, 0, kAngle, 31, 0},
    {"three-point arc middle", cmAddArc2, 2, kNone, 33, 1},
    {"text sum use", cmGetSumText, 3, kNone, 46, 0},
    {"area next point has no band", cmGetArea, 1, kNone, 47, 0},
    {"perimeter text", cmGetSumLength, 2, kNone, 48, 0},
    {"figure registration base point", cmFileSaveZukei, 3, kMirror, 10, 0},
    {"picture copy range end", cmEditCopy, 1, kNone, 51, 1},
    {"double line third step", cmAddDoubleLine, 3, kNone, 28, 1},
    {"double line has no step 4", cmAddDoubleLine, 4, kNone, 0, 0},
    {"line deformation placement", cmProcessSenHenkei, 3, kNone, 10, 1},
    {"range hatch end", cmProcessHachi2, 2, kNone, 61, 1},
    {"dimension end", cmAddSunpou, 4, kNone, 66, 1},
    {"text copy range end", cmEditCopyText, 1, kNone, 70, 1},
    {"polygon cut end", cmProcessPolyCut, 2, kNone, 86, 1},
    {"polygon generation", cmGeneratePolygon, 1, kNone, 88, 0},
    {"foreign import placement", cmAddJwInport, 1, kNone, 26, 1},
    {"macro mode", cmMacro, 0, kNone, 89, 0},
    {"negative step", cmAddLine, -1, kNone, 0, 0},
    {"step far beyond", cmAddSunpou, 99, kNone, 0, 0},
};

TEST(CommandPrompts, PromptAndBandOfEachCase) {
    InstalledList list;
    ExpectPromptCases(kModeCases);
}

TEST(CommandPrompts, TextsAreTheSystemsOwn) {
    InstalledList list;
    EXPECT_EQ(TMode(cmProcessCopy, 3, ToolsWith(kMirror)).Prompt,
              QStringLiteral("[ 反転基準線 ]を指定してください。<L><R>任意線"));
    EXPECT_EQ(TMode(cmProcessCopy, 4, TToolState{}).Prompt,
              QStringLiteral("[ 配置点 ]を指定してください。 <L>任意点 <R>検索点"));
    EXPECT_EQ(TMode(cmMacro, 0, TToolState{}).Prompt,
              QStringLiteral("休憩中、コマンドメニューを選択してください。"));
}

// Every prompt text is reached by some (mode, step, buttons) and no step beyond 4 has a prompt.
TEST(CommandPrompts, EveryPromptTextIsReachable) {
    InstalledList list;
    std::set<int> used;
    for (unsigned buttons = 0; buttons < 8; ++buttons)
        for (int mode = 0; mode <= kLastCommandMode; ++mode)
            for (int step = 0; step < 6; ++step) {
                const TMode record(mode, step, ToolsWith(buttons));
                if (record.PromptNumber) used.insert(record.PromptNumber);
                if (step == 5 && record.PromptNumber != 89) {
                    EXPECT_EQ(record.PromptNumber, 0) << "mode " << mode;
                }
            }
    for (int t = 1; t < kPromptCount; ++t) {
        EXPECT_TRUE(used.count(t)) << "T" << t << " is never shown";
        EXPECT_STRNE(PromptText(t), "") << "T" << t;
    }
    EXPECT_STREQ(PromptText(0), "");
    EXPECT_STREQ(PromptText(kPromptCount), "");
}

// A mode's prompts and band live in one place: with no command row installed, no mode of the
// list has prompts or a band, so the tools' own tables name none of them.
TEST(CommandPrompts, ToolTablesNameNoModeOfTheList) {
    TModeHandlersGuard saved;
    ModeHandlers().Clear();
    for (const TCommandRow& row : CommandList()) {
        EXPECT_FALSE(HasPromptRows(row.Mode)) << "mode " << row.Mode << ": prompts of a tool";
        EXPECT_FALSE(TRubberBands::HasBand(row.Mode)) << "mode " << row.Mode << ": band of a tool";
    }
}

} // namespace
