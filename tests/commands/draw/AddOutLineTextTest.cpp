// The text outline command and the canvas's outlines: glyphs traced as closed figures per
// character, the style's strokes traced, the messages of glyphs that give no outline or too many
// points, the current attributes, the user's view kept, and a picture of outlines over the text
// the renderer draws.
#include "commands/draw/AddOutLineText.h"

#include "commands/CommandList.h"
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "support/DocumentWindowFixture.h"

#include <QDir>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kKind = 1;

struct AddOutLineTextTest : TDocumentWindowFixture, ::testing::Test {
    AddOutLineTextTest() {
        InstallCommandList();
        TTextState& ts = sc.TextStyle();
        ts.TextKindPen[kKind] = 1;
        ts.TextKindWidth[kKind] = 100; // 10 mm
        ts.TextKindHeight[kKind] = 100;
        ts.TextKindSpace[kKind] = 0;
        ts.TextKindFont[kKind] = Cp932Literal("ＭＳ ゴシック");
        ts.TextNo = kKind;
        Start(cmAddOutLineText);
    }
    ~AddOutLineTextTest() override { ModeHandlers().Clear(); }

    TAText& Put(const std::string& body, float x, float y, int bold = 0, int underline = 0) {
        sc.AddText(body, 2, "", 0, "", 1, 1, 0, bold, 0, underline, 0, kKind, 1, 0, 10, 10, 0, x,
                   y);
        return *sc.CurrentText;
    }
    void ClickText(const TAText& t) { Left((t.X1 + t.X3) / 2, (t.Y1 + t.Y3) / 2); }
    int Selected() const {
        int n = 0;
        for (int i = 0; i < sc.Lines.Count(); ++i)
            n += (sc.Lines[i]->Flags & 0x02) != 0;
        return n;
    }
};

// Every figure is closed: each end of a line is the start of another one.
bool AllClosed(const TScaleCanvas& sc) {
    std::map<std::pair<float, float>, int> balance;
    for (int i = 0; i < sc.Lines.Count(); ++i) {
        const TALine& l = *sc.Lines[i];
        ++balance[{l.X1, l.Y1}];
        --balance[{l.X2, l.Y2}];
    }
    return std::all_of(balance.begin(), balance.end(), [](const auto& b) { return b.second == 0; });
}

TEST_F(AddOutLineTextTest, ThreeCharactersGiveThreeGroupsOfClosedFigures) {
    const TAText& t = Put("ABC", -40, -20);
    ClickText(t);
    ASSERT_GT(sc.Lines.Count(), 12);
    EXPECT_EQ(Selected(), sc.Lines.Count());
    EXPECT_TRUE(AllClosed(sc));
    // Single-byte characters advance 5 mm: each line lies within one character's cell.
    std::array<int, 3> perCharacter{};
    for (int i = 0; i < sc.Lines.Count(); ++i) {
        const TALine& l = *sc.Lines[i];
        const int cell = static_cast<int>(std::floor((std::min(l.X1, l.X2) + 40 + 0.05) / 5));
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, 3);
        EXPECT_LE(std::max(l.X1, l.X2), -40 + 5 * (cell + 1) + 0.6) << "line " << i;
        ++perCharacter[size_t(cell)];
        EXPECT_GE(std::min(l.Y1, l.Y2), -20 - 0.6);
        EXPECT_LE(std::max(l.Y1, l.Y2), -10 + 0.6);
    }
    for (int n : perCharacter)
        EXPECT_GT(n, 3);
    EXPECT_EQ(sc.GetTextCount(), 1); // the text stays
}

TEST_F(AddOutLineTextTest, LinesTakeTheCurrentAttributesAndTheViewComesBack) {
    const TAText& t = Put("A", 0, 0);
    sc.DocumentSettings().CurrentColor = 5;
    sc.DocumentSettings().CurrentLineType = 3;
    sc.Layers().CurrentLayer = 17;
    const TViewState before = sc.View();
    ClickText(t);
    ASSERT_GT(sc.Lines.Count(), 0);
    for (int i = 0; i < sc.Lines.Count(); ++i) {
        EXPECT_EQ(sc.Lines[i]->COLOR, 5);
        EXPECT_EQ(sc.Lines[i]->STYLE, 3);
        EXPECT_EQ(sc.Lines[i]->LAYAR, 17);
    }
    EXPECT_EQ(sc.View().Wx1, before.Wx1);
    EXPECT_EQ(sc.View().Wy2, before.Wy2);
    EXPECT_EQ(sc.View().Fact, before.Fact);
    EXPECT_EQ(doc->CommandStep, 0);
    EXPECT_FALSE(Esc()); // Esc does nothing here
    EXPECT_TRUE(questions.Shown.empty());
}

TEST_F(AddOutLineTextTest, AClickOnNothingSaysSo) {
    Put("A", 0, 0);
    Left(100, 100);
    EXPECT_EQ(frame.status[0], QStringLiteral("文字なし！"));
    EXPECT_EQ(sc.Lines.Count(), 0);
}

// The style's strokes are traced: bold glyphs are wider, an underline gives a stroke as long as
// the character's advance along the bottom of its cell.
TEST_F(AddOutLineTextTest, BoldAndUnderlineAreTraced) {
    struct Traced {
        float width = 0;
        bool longHorizontal = false;
    };
    auto trace = [&](int bold, int underline) {
        sc.ClearShapes();
        ClickText(Put("I", 0, 0, bold, underline));
        Traced r;
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < sc.Lines.Count(); ++i) {
            const TALine& l = *sc.Lines[i];
            lo = std::min({lo, l.X1, l.X2});
            hi = std::max({hi, l.X1, l.X2});
            r.longHorizontal |= std::fabs(l.Y1 - l.Y2) < 1e-3f && std::fabs(l.X1 - l.X2) > 4.5f;
        }
        r.width = hi - lo;
        return r;
    };
    const Traced plain = trace(0, 0), bold = trace(1, 0), underlined = trace(0, 1);
    EXPECT_GT(bold.width, plain.width + 0.1f);
    EXPECT_FALSE(plain.longHorizontal);
    EXPECT_TRUE(underlined.longHorizontal);
}

// A blank has no outline and loses nothing: it is passed over without a word, and the other
// characters are converted. A glyph of too many points gives none, and that is told.
TEST_F(AddOutLineTextTest, BlanksPassSilentlyAndGlyphsWithTooManyPointsAreTold) {
    sc.View().SetViewWindow(0, 0, 14, 14);
    struct TCase {
        const char* Name;
        const char* Text;
        bool Lines;
    };
    const TCase blanks[] = {
        {"full-width blank between", "A　B", true},
        {"blank between words", "Edited TEXT", true},
        {"blank alone", " ", false},
    };
    for (const TCase& c : blanks) {
        SCOPED_TRACE(c.Name);
        sc.ClearShapes();
        const int lines = sc.TextToOutlineLines(Cp932Literal(c.Text), Cp932Literal("ＭＳ ゴシック"),
                                                0, 10, 10, 10, 0, 0, 0, 1, 1, 0, 1, 1);
        EXPECT_EQ(lines > 0, c.Lines);
        EXPECT_TRUE(questions.Texts().empty()) << questions.Texts().front().toStdString();
    }

    // A glyph of many curves, large enough that its flattened outline passes 1000 points.
    questions.Shown.clear();
    sc.ClearShapes();
    const int huge = sc.TextToOutlineLines(Cp932Literal("鬱A"), Cp932Literal("ＭＳ 明朝"), 0, 200,
                                           200, 200, 0, 0, 0, 1, 1, 0, 1, 1);
    EXPECT_EQ(questions.Texts(), std::vector<QString>{QStringLiteral("要素が多すぎます")});
    EXPECT_GT(huge, 0);
    for (int i = 0; i < sc.Lines.Count(); ++i) // all of them the "A"'s, right of the first cell
        EXPECT_GT(std::min(sc.Lines[i]->X1, sc.Lines[i]->X2), 199.0f);
}

// The outlines lie on the text the renderer draws: the picture shows them over it, and nearly
// every outline point has a pixel of the text next to it.
TEST_F(AddOutLineTextTest, OutlinesLieOnTheRenderedText) {
    sc.View().SetViewWindow(-10, -10, 90, 65); // 4 pixels a millimetre
    sc.TextStyle().TextKindHeight[kKind] = 150;
    sc.TextStyle().TextKindWidth[kKind] = 150;
    TAText& t = Put(Cp932Literal("文字A"), 0, 20);
    TAText& turned = *[&] {
        sc.AddText(Cp932Literal("輪郭"), 2, "", 0, "", 1, 1, 0, 1, 0, 1, 0, kKind, 1, 30, 15, 15, 0,
                   10, 40);
        return sc.CurrentText;
    }();
    sc.Redraw(true, true);
    const QImage text = sc.BackBuffer.Image().copy();
    const QRgb background = text.pixel(0, 0);
    sc.DocumentSettings().CurrentColor = 2;
    for (TAText* picked : {&t, &turned}) {
        const TPoint p =
            sc.WorldToPixel((picked->X1 + picked->X3) / 2, (picked->Y1 + picked->Y3) / 2);
        window->Commands->MouseDown({mbLeft, 0, p.X, p.Y});
        window->Commands->MouseUp({mbLeft, 0, p.X, p.Y});
    }
    ASSERT_GT(sc.Lines.Count(), 40);

    int near = 0, points = 0;
    QImage picture = text.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setPen(QColor(255, 0, 0));
    for (int i = 0; i < sc.Lines.Count(); ++i) {
        const TALine& l = *sc.Lines[i];
        const TPoint a = sc.WorldToPixel(l.X1, l.Y1), b = sc.WorldToPixel(l.X2, l.Y2);
        painter.drawLine(a.X, a.Y, b.X, b.Y);
        ++points;
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; ++dy)
            for (int dx = -3; dx <= 3 && !found; ++dx) {
                const int x = a.X + dx, y = a.Y + dy;
                found = text.rect().contains(x, y) && text.pixel(x, y) != background;
            }
        near += found;
    }
    painter.end();
    QDir().mkpath(KS_ARTIFACTS_DIR);
    EXPECT_TRUE(picture.save(QString(KS_ARTIFACTS_DIR) + "/text-outlines.png"));
    EXPECT_GT(near, points * 9 / 10) << near << " of " << points;
}

} // namespace
