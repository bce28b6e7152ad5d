// The vertex edit (mode 84), split (mode 86) and join (mode 85) of polygons driven by clicks on a
// document window, the OR/AND question answered by its buttons: the 4-pixel vertex pick, the
// move and its back-step, the split in two and by one crossing, union and intersection, the
// results that are refused, and the back-steps that bring the picked polygons back.
#include "commands/draw/ProcessPolyEdit.h"
#include "commands/CommandList.h"
#include "support/DocumentWindowFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

namespace {

struct ProcessPolyEditTest : TDocumentWindowFixture, ::testing::Test {
    ProcessPolyEditTest() { InstallCommandList(); }
    ~ProcessPolyEditTest() override { ModeHandlers().Clear(); }

    // A polygon of the corners (x1, y1)-(x2, y2) with colours 4 and 6, a name and a texture.
    TAPolygon& Box(float x1, float y1, float x2, float y2) {
        const PolyPoint v[] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
        EXPECT_EQ(sc.AddPolygon(v, 4, 4, 1, 6, 1, 0, 1, 1, "t.bmp", 5, 5, 0), 0);
        TAPolygon& p = *sc.Polygons[sc.Polygons.Count() - 1];
        p.Name = "box";
        return p;
    }
    std::vector<TAPolygon*> Polygons() {
        std::vector<TAPolygon*> list;
        for (int i = 0; i < sc.Polygons.Count(); ++i)
            if (sc.Polygons[i]) list.push_back(sc.Polygons[i]);
        return list;
    }
    // The second pick of a join, the question answered by one of its buttons.
    void JoinWith(const char* button, float x, float y) {
        QTimer::singleShot(0, [button] {
            QWidget* question = QApplication::activeModalWidget();
            ASSERT_NE(question, nullptr);
            question->findChild<QPushButton*>(button)->click();
        });
        Left(x, y);
    }
    static TABox Bounds(const TAPolygon& p) {
        TABox box;
        PolygonBoundingBox(p, box);
        return box;
    }
};

void ExpectBounds(const TAPolygon& p, float x1, float y1, float x2, float y2) {
    const TABox b = ProcessPolyEditTest::Bounds(p);
    EXPECT_NEAR(b.X1, x1, 1e-3);
    EXPECT_NEAR(b.Y1, y1, 1e-3);
    EXPECT_NEAR(b.X2, x2, 1e-3);
    EXPECT_NEAR(b.Y2, y2, 1e-3);
}

// A vertex 3 pixels away is picked, 5 pixels not; of two within reach the earlier in the list
// wins, even when the later is nearer.
TEST_F(ProcessPolyEditTest, VertexPick) {
    struct Case {
        const char* name;
        float x, y;
        int step, vertex;
    } const cases[] = {
        {"3 pixels from (40, 40)", 43, 40, 2, 2},
        {"5 pixels from (40, 40)", 45, 40, 1, 0},
        {"vertex 0 and 1 in reach: the earlier", 2.5f, 0, 2, 0},
    };
    const PolyPoint v[] = {{0, 0, 0}, {3, 0, 0}, {40, 40, 0}, {0, 40, 0}};
    ASSERT_EQ(sc.AddPolygon(v, 4, 4, 1, 6, 1, 0, 1, 1, "", 1, 1, 0), 0);
    Start(cmProcessPolyEdit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Left(10, 20);
        ASSERT_EQ(doc->CommandStep, 1);
        EXPECT_EQ(sc.Markers.Count(), 4);
        Left(c.x, c.y);
        EXPECT_EQ(doc->CommandStep, c.step);
        EXPECT_EQ(doc->PointCount, c.vertex);
        while (doc->CommandStep != 0)
            ASSERT_TRUE(Esc());
    }
}

// The picked vertex moves to the next click; Esc puts the polygon back as it was and waits for a
// vertex of it again; the next Esc ends there.
TEST_F(ProcessPolyEditTest, MoveAndBack) {
    TAPolygon& box = Box(0, 0, 40, 40);
    Start(cmProcessPolyEdit);
    Left(20, 20);
    Left(41, 41);
    Left(60, 70);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_EQ(box.Vertex(2).x, 60);
    EXPECT_EQ(box.Vertex(2).y, 70);
    EXPECT_EQ(sc.Markers.Count(), 0);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(box.Vertex(2).x, 40);
    EXPECT_EQ(box.Vertex(2).y, 40);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(sc.Markers.Count(), 4);
    ASSERT_TRUE(Esc());
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(Esc());
}

// A segment across two opposite sides gives two polygons keeping the colours, name and texture;
// Esc brings the picked one back and removes both. A segment ending inside adds its crossing as
// a vertex; one that misses is refused.
TEST_F(ProcessPolyEditTest, Split) {
    Box(0, 0, 60, 30).PartFlags = kPartPolygonFlag;
    Start(cmProcessPolyCut);
    Left(10, 10);
    Left(30, -10);
    Left(30, 40);
    std::vector<TAPolygon*> parts = Polygons();
    ASSERT_EQ(parts.size(), 2u);
    std::sort(parts.begin(), parts.end(),
              [](TAPolygon* a, TAPolygon* b) { return Bounds(*a).X1 < Bounds(*b).X1; });
    ExpectBounds(*parts[0], 0, 0, 30, 30);
    ExpectBounds(*parts[1], 30, 0, 60, 30);
    for (TAPolygon* p : parts) {
        EXPECT_EQ(p->LColor, 4);
        EXPECT_EQ(p->BColor, 6);
        EXPECT_EQ(p->Name, "box");
        EXPECT_EQ(p->TextureFile, "t.bmp");
        EXPECT_EQ(p->PartFlags, 0) << "the part bit is not carried over";
    }
    ASSERT_TRUE(Esc());
    ASSERT_EQ(Polygons().size(), 1u);
    ExpectBounds(*Polygons()[0], 0, 0, 60, 30);
    EXPECT_EQ(Polygons()[0]->Count(), 4);
    EXPECT_EQ(Polygons()[0]->PartFlags, kPartPolygonFlag);
    EXPECT_FALSE(Esc());

    Left(10, 10);
    Left(30, -10);
    Left(30, 10);
    ASSERT_EQ(Polygons().size(), 1u);
    const TAPolygon& crossed = *Polygons()[0];
    ASSERT_EQ(crossed.Count(), 5);
    EXPECT_NEAR(crossed.Vertex(1).x, 30, 1e-4);
    EXPECT_NEAR(crossed.Vertex(1).y, 0, 1e-4);
    ExpectBounds(crossed, 0, 0, 60, 30);

    questions.Shown.clear();
    Left(10, 10);
    Left(-10, -10);
    Left(-20, 50);
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0], "分割できませんでした");
    EXPECT_EQ(Polygons().size(), 1u);
    EXPECT_FALSE(doc->EscEnabled);
}

// Two squares overlapping at a corner: OR gives one 8-vertex outline, AND the overlap; Esc brings
// both squares back. Disjoint squares: both answers are refused and both squares stay; a cancel
// is told; the first square picked again is no second polygon.
TEST_F(ProcessPolyEditTest, Join) {
    struct Case {
        const char* name;
        float bx; // the second square's corner (bx, bx)-(bx + 20, bx + 20)
        const char* button;
        int vertices; // of the one result, 0 when refused
        QString message;
    } const cases[] = {
        {"union", 10, "ORBtn", 8, QString()},
        {"intersection", 10, "AndBtn", 4, QString()},
        {"disjoint intersection", 50, "AndBtn", 0, "結合できませんでした"},
        {"disjoint union: two pieces", 50, "ORBtn", 0, "結合できませんでした"},
        {"cancel", 10, "CancelBtn", 0, "処理を中止しました。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.NewDocument();
        questions.Shown.clear();
        Box(0, 0, 20, 20);
        Box(c.bx, c.bx, c.bx + 20, c.bx + 20);
        Start(cmProcessPolyJoin);
        Left(5, 5);
        ASSERT_EQ(doc->CommandStep, 1);
        JoinWith(c.button, c.bx + 15, c.bx + 15);
        EXPECT_EQ(doc->CommandStep, 0);
        const QString shown = questions.Shown.empty() ? QString() : questions.Shown.back().text;
        EXPECT_EQ(shown, c.message);
        if (c.vertices == 0) {
            EXPECT_EQ(Polygons().size(), 2u);
            continue;
        }
        ASSERT_EQ(Polygons().size(), 1u);
        const TAPolygon& joined = *Polygons()[0];
        EXPECT_EQ(joined.Count(), c.vertices);
        if (c.vertices == 4)
            ExpectBounds(joined, 10, 10, 20, 20);
        else
            ExpectBounds(joined, 0, 0, 30, 30);
        EXPECT_EQ(joined.Name, "box");
        ASSERT_TRUE(Esc());
        ASSERT_EQ(Polygons().size(), 2u);
        ExpectBounds(*Polygons()[0], 0, 0, 20, 20);
        ExpectBounds(*Polygons()[1], 10, 10, 30, 30);
    }

    // Two L-shapes whose union is a ring: one outline cannot hold its hole, so both stay.
    sc.NewDocument();
    questions.Shown.clear();
    const PolyPoint l1[] = {{0, 0, 0},   {30, 0, 0},  {30, 10, 0},
                            {10, 10, 0}, {10, 30, 0}, {0, 30, 0}};
    const PolyPoint l2[] = {{30, 30, 0}, {0, 30, 0}, {0, 20, 0},
                            {20, 20, 0}, {20, 0, 0}, {30, 0, 0}};
    for (const auto* l : {l1, l2})
        ASSERT_EQ(sc.AddPolygon(std::span(l, 6), 6, 4, 1, 6, 1, 0, 1, 1, "", 1, 1, 0), 0);
    Start(cmProcessPolyJoin);
    Left(5, 5);
    JoinWith("ORBtn", 25, 25);
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_EQ(questions.Texts()[0], "結合できませんでした");
    EXPECT_EQ(Polygons().size(), 2u);

    // The first square picked again: refused, still selected, still waiting for a second.
    sc.NewDocument();
    Box(0, 0, 20, 20);
    Start(cmProcessPolyJoin);
    Left(5, 5);
    Left(6, 6);
    EXPECT_EQ(doc->CommandStep, 1);
    EXPECT_EQ(frame.status[0], "同じﾎﾟﾘｺﾞﾝは結合できません。");
    EXPECT_TRUE(sc.Polygons[0]->Flags & kSelectedFlag);
}

} // namespace
