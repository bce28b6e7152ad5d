// Naming driven by clicks on a document window with the input box answered: the name reaches
// every selected kind, the polygons only through a right click on a search point at step 3, an
// empty name clears, and a cancel names nothing.
#include "commands/edit/ProcessSetName.h"
#include "RangeEditing.h"

#include <gtest/gtest.h>

namespace {

struct Naming : TRangeEditing, ::testing::Test {
    Naming() : TRangeEditing(cmProcessSetName) { AddOneOfEachKind(1, 1, 0); }
    // Names of line, arc, point, text and polygon.
    std::vector<std::string> Names() const {
        return {sc.Lines[0]->Name, sc.Arcs[0]->Name, sc.Points[0]->Name, sc.Texts[0]->Name,
                sc.Polygons[0]->Name};
    }
};

using TNames = std::vector<std::string>;

TEST_F(Naming, TheWayTheBoxOpensDecidesThePolygons) {
    // clang-format off
    const struct {
        const char* Name;
        int How; // 0 Enter, 1 left click, 2 right click on the line's end (a search point)
        std::optional<QString> Answer;
        TNames Expected;
    } cases[] = {
        {"enter", 0, "A1", {"A1", "A1", "A1", "A1", "old"}},
        {"left click", 1, "B2", {"B2", "B2", "B2", "B2", "old"}},
        {"right click", 2, "C3", {"C3", "C3", "C3", "C3", "C3"}},
        {"empty name", 2, "", {"", "", "", "", ""}},
        {"cancel", 0, std::nullopt, {"old", "old", "old", "old", "old"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (std::string* name : {&sc.Lines[0]->Name, &sc.Arcs[0]->Name, &sc.Points[0]->Name,
                                  &sc.Texts[0]->Name, &sc.Polygons[0]->Name})
            *name = "old";
        questions.Inputs.push_back(c.Answer);
        Range(-1, -1, 40, 40);
        EXPECT_EQ(Step(), 3);
        if (c.How == 0)
            Enter();
        else if (c.How == 1)
            Left(100, 100);
        else
            Right(30.2f, 5.2f);
        EXPECT_TRUE(questions.Inputs.empty()) << "the box was shown";
        EXPECT_EQ(Names(), c.Expected);
        EXPECT_EQ(Step(), 0);
        if (c.Answer) {
            EXPECT_EQ(frame.status[0],
                      QStringLiteral("選択図形の名前を %1 に設定しました。").arg(*c.Answer));
        }
    }
}

// A right click at step 3 that finds no search point asks nothing and stays; Esc then goes back
// to the picks.
TEST_F(Naming, RightClickOnNothingStaysAtStep3) {
    Range(-1, -1, 40, 40);
    questions.Inputs.push_back(QStringLiteral("X"));
    Right(-80, -80);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(questions.Inputs.size(), 1u);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(Step(), 2);
    EXPECT_TRUE(frame.Enabled("ProcessAreaAddAction"));
    questions.Inputs.clear();
}

// Picks at step 2 take no points and no polygons.
TEST_F(Naming, PicksTakeNeitherPointsNorPolygons) {
    Range(-100, -100, -90, -90, mbLeft); // nothing selected, step 2
    Left(35, 35);                        // the point
    Right(12, 14);                       // inside the polygon
    EXPECT_FALSE(sc.Points[0]->Flags & kSelectedFlag);
    EXPECT_FALSE(sc.Polygons[0]->Flags & kSelectedFlag);
    Left(15, 5); // the line
    EXPECT_TRUE(sc.Lines[0]->Flags & kSelectedFlag);
}

} // namespace
