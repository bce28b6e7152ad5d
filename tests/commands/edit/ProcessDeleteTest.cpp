// The delete command driven by clicks on a document window: the kinds each button picks and the
// question asked for each, the confirming left click, and the cancels that change nothing.
#include "commands/edit/ProcessDelete.h"
#include "SingleShapeFixture.h"

#include <array>

namespace {

struct ProcessDeleteTest : SingleShapeTest {
    ProcessDeleteTest() {
        sc.AddPoint(3, 0, -60, 60, 1, 1);
        AddLine({-60, 0, -20, 0});
        AddArc(40, 40, 10, 0, 0);
        sc.AddText("abc", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 5, 5, 0, 20, -60);
        const std::array<PolyPoint, 4> square{
            {{-60, -60, 0}, {-40, -60, 0}, {-40, -40, 0}, {-60, -40, 0}}};
        sc.AddPolygon(square, 4, 3, 1, 4, 1, 0, 1, 1, "", 256, 256, 0);
        Start(cmProcessDelete);
    }
    int Shapes() const {
        return sc.Points.Count() + sc.Lines.Count() + sc.Arcs.Count() + sc.Texts.Count() +
               sc.Polygons.Count();
    }
    TFloatPoint TextMiddle() const {
        const TAText& t = *sc.Texts[0];
        return {(t.X1 + t.X3) / 2, (t.Y1 + t.Y3) / 2};
    }
};

TEST_F(ProcessDeleteTest, EachKindIsAskedForAndDeleted) {
    const TFloatPoint text = TextMiddle();
    struct Row {
        const char* name;
        int button;
        TFloatPoint at;
        const char* question;
    } const rows[] = {
        {"point", mbLeft, {-60, 60}, "点を [ 削除 ] しますか。<L>実行 <R>中止"},
        {"line", mbLeft, {-40, 0}, "線を [ 削除 ] しますか。<L>実行 <R>中止"},
        {"circle", mbLeft, {50, 40}, "円、円弧を [ 削除 ] しますか。<L>実行 <R>中止"},
        {"text", mbRight, text, "文字を [ 削除 ] しますか。<L>実行 <R>中止"},
        {"polygon", mbRight, {-50, -50}, "ポリゴンを [ 削除 ] しますか。<L>実行 <R>中止"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const int before = Shapes();
        Click(r.button, r.at.X, r.at.Y);
        ASSERT_EQ(doc->CommandStep, 1);
        EXPECT_EQ(frame.prompt, QString::fromUtf8(r.question));
        EXPECT_TRUE(doc->EscEnabled);
        Left(0, 0);
        EXPECT_EQ(Shapes(), before - 1);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_FALSE(doc->EscEnabled);
    }
}

// A left click on a text picks nothing; a right click or Esc at step 1 cancels and leaves the
// drawing as it was, nothing selected.
TEST_F(ProcessDeleteTest, CancelsLeaveTheDrawingUnchanged) {
    const TFloatPoint text = TextMiddle();
    Left(text.X, text.Y);
    EXPECT_EQ(doc->CommandStep, 0);
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "right click");
        Left(-40, 0);
        ASSERT_EQ(doc->CommandStep, 1);
        if (byEsc)
            ASSERT_TRUE(Esc());
        else
            Right(0, 0);
        EXPECT_EQ(Shapes(), 5);
        EXPECT_EQ(doc->CommandStep, 0);
        EXPECT_FALSE(doc->EscEnabled);
        EXPECT_EQ(Line(0).Flags & kSelectedFlag, 0);
    }
}

} // namespace
