// The frame actions a range switches when it is taken: the placing commands (copy, move,
// cut-copy) turn on their transforms (scale, rotation, distance, continuous placing); the
// commands that change or erase what the range holds use none and leave them off.
#include "RangeEditing.h"

#include <gtest/gtest.h>

namespace {

TEST(RangeActions, OnlyThePlacingCommandsTurnTheTransformsOn) {
    struct TCase {
        const char* Name;
        int Mode;
        bool Transforms;
    };
    const TCase cases[] = {
        {"attribute change", cmProcessChange, false},
        {"erase range", cmProcessKill, false},
        {"naming", cmProcessSetName, false},
        {"copy", cmProcessCopy, true},
        {"move", cmProcessMove, true},
        {"cut-copy", cmProcessCutCopy, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRangeEditing t(c.Mode);
        t.AddLine(5, 5, 30, 5);
        t.Range(-1, -1, 40, 40, mbLeft);
        ASSERT_EQ(t.Step(), 2);
        EXPECT_TRUE(t.frame.Enabled("ProcessAreaAddAction")) << "the range actions are on";
        EXPECT_EQ(t.frame.Enabled("ToolSetRotateAction"), c.Transforms);
    }
}

} // namespace
