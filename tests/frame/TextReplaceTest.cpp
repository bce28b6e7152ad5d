// The text replacement over a drawing: which texts are visited, rewritten and marked.
#include "frame/TextReplace.h"

#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

namespace {

struct TextsCanvas : TA3Canvas {
    void Add(const char* body, bool shown = true, bool selected = false) {
        ASSERT_EQ(sc.AddText(Cp932Literal(body), 2, "", 0, "", shown ? 1 : 0, 1, 0, 0, 0, 0, 0, 1,
                             2, 0, 3, 3, 0, 10, 10),
                  0);
        if (selected) sc.GetText(sc.GetTextCount())->Flags |= kSelectedFlag;
    }
    std::string Body(int i) { return Cp932ToUtf8(sc.GetText(i)->TEXT); }
};

TEST(TextReplace, VisitsTheVisibleTextsThatPassTheFilter) {
    struct Case {
        const char* name;
        TTextReplace replace;
        std::vector<std::string> bodies; // of AaA (shown), AaA (selected), AaA (hidden)
        bool modified;
    } cases[] = {
        {"every shown text, case kept", {"a", "b", true, false}, {"AbA", "AbA", "AaA"}, true},
        {"case ignored", {"a", "b", false, false}, {"bbb", "bbb", "AaA"}, true},
        {"selected only", {"a", "b", true, true}, {"AaA", "AbA", "AaA"}, true},
        {"absent text still marks", {"z", "y", true, false}, {"AaA", "AaA", "AaA"}, true},
    };
    for (const Case& c : cases) {
        TextsCanvas t;
        t.Add("AaA");
        t.Add("AaA", true, true);
        t.Add("AaA", false, true);
        t.sc.Modified = false;
        EXPECT_TRUE(ReplaceInTexts(t.sc, c.replace)) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.Body(i + 1), c.bodies[size_t(i)]) << c.name << " text " << i + 1;
        EXPECT_EQ(t.sc.Modified, c.modified) << c.name;
    }
}

// Only selected texts asked for and none selected: nothing changes and nothing is marked; a
// drawing without texts tells the caller, who beeps.
TEST(TextReplace, NothingSelectedOrNoTexts) {
    TextsCanvas t;
    t.Add("AaA");
    t.sc.Modified = false;
    EXPECT_TRUE(ReplaceInTexts(t.sc, {"a", "b", true, true}));
    EXPECT_EQ(t.Body(1), "AaA");
    EXPECT_FALSE(t.sc.Modified);

    TextsCanvas empty;
    EXPECT_FALSE(ReplaceInTexts(empty.sc, {"a", "b", true, false}));
    EXPECT_FALSE(empty.sc.Modified);
}

} // namespace
