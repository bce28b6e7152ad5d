// Line types: the marks each pattern draws along a device segment, the phase carried from one
// segment to the next, the pen-width shrink of the short marks and the plain-line fallbacks.
#include "engine/LineTypes.h"
#include "engine/LineStyleState.h"
#include "engine/ScaleCanvas.h"

#include "support/NullCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// A drawing target that records every stroke as the pair of points LineTo joined.
class TStrokeRecorder : public TNullCanvas {
  public:
    struct TStroke {
        TPoint From, To;
        friend bool operator==(const TStroke&, const TStroke&) = default;
    };
    std::vector<TStroke> Strokes;

    void LineTo(int x, int y) override {
        Strokes.push_back({penPos_, {x, y}});
        penPos_ = {x, y};
    }
};

// Horizontal marks as "[a,b]" spans of x.
std::string Spans(const std::vector<TStrokeRecorder::TStroke>& strokes) {
    std::ostringstream out;
    for (const auto& s : strokes)
        out << "[" << s.From.X << "," << s.To.X << "]";
    return out.str();
}

struct TPatternSettings {
    int lineType;
    double dot, dash, length, space;
    int penWidth;
};

void Apply(TScaleCanvas& sc, TStrokeRecorder& target, const TPatternSettings& p) {
    sc.LinePattern().SetLineStyle(p.lineType);
    sc.LinePattern().Dot = p.dot;
    sc.LinePattern().Dash = p.dash;
    sc.LinePattern().Length = p.length;
    sc.LinePattern().Space = p.space;
    target.Pen.Width = p.penWidth;
}

TEST(LineTypes, MarksAndPhaseOfHorizontalSegments) {
    struct Case {
        const char* name;
        TPatternSettings pattern;
        double offset;
        int x1, x2;
        const char* marks;
        double offsetAfter;
    } const cases[] = {
        {"dots over 11 pixels", {2, 3, 0, 0, 2, 1}, 0, 0, 11, "[0,3][5,8][10,11]", 11},
        {"next segment runs on with a 2-pixel mark",
         {2, 3, 0, 0, 2, 1},
         11,
         11,
         20,
         "[11,13][15,18]",
         0},
        {"dots over 10 pixels end on a period", {2, 3, 0, 0, 2, 1}, 0, 0, 10, "[0,3][5,8]", 0},
        {"a segment ending on a mark's end keeps the phase",
         {2, 3, 0, 0, 2, 1},
         1,
         0,
         2,
         "[0,2]",
         3},
        {"a phase of one period starts a new one and is carried whole",
         {2, 3, 0, 0, 2, 1},
         5,
         0,
         4,
         "[0,3]",
         9},
        {"a phase in the gap starts with a move", {2, 3, 0, 0, 2, 1}, 3, 0, 6, "[2,5]", 9},
        {"wide pen shrinks the dots", {2, 4, 0, 0, 2, 3}, 0, 0, 9, "[0,2][4,6][8,9]", 9},
        {"dashes", {3, 0, 4, 0, 1, 1}, 0, 0, 12, "[0,4][5,9][10,12]", 12},
        {"long dashes", {4, 0, 4, 0, 1, 1}, 0, 0, 12, "[0,8][9,12]", 12},
        {"dash-dot with a wide pen: the long mark stays",
         {5, 3, 0, 6, 2, 3},
         0,
         0,
         14,
         "[0,6][8,9][11,14]",
         14},
        {"long dash-dot", {6, 1, 0, 3, 1, 1}, 0, 0, 10, "[0,6][7,8][9,10]", 10},
        {"dash-dot-dot", {7, 1, 0, 4, 1, 1}, 0, 0, 12, "[0,4][5,6][7,8][9,12]", 12},
        {"long dash-dot-dot", {8, 1, 0, 2, 1, 1}, 0, 0, 10, "[0,4][5,6][7,8][9,10]", 10},
        {"sparse dots are one pixel, 2.5 spaces apart",
         {9, 5, 5, 5, 2, 4},
         0,
         0,
         14,
         "[0,1][6,7][12,13]",
         14},
        {"eleven draws solid", {11, 3, 0, 0, 2, 1}, 5, 0, 11, "[0,11]", 5},
        {"negative draws solid", {-2, 3, 0, 0, 2, 1}, 5, 0, 11, "[0,11]", 5},
        {"solid one", {1, 3, 0, 0, 2, 1}, 5, 0, 11, "[0,11]", 5},
        {"dash-dot without space and dot is plain", {5, 0, 0, 6, 0, 1}, 5, 0, 11, "[0,11]", 5},
        {"negative period is plain", {2, 1.5, 0, 0, 0, 4}, 7, 0, 11, "[0,11]", 7},
        {"fractions truncate toward zero", {2, 2.5, 0, 0, 2.5, 1}, 0, 0, -10, "[0,-2][-5,-7]", 0},
        {"huge phase is reduced at once", {2, 3, 0, 0, 2, 1}, 1e300, 0, 3, "", -1},
        {"a dot a wide pen makes negative runs back past the pixel limit and is held there",
         {2, 1, 0, 0, 6, 5},
         1,
         1 << 30,
         (1 << 30) - 10,
         "[1073741822,1073741824][1073741819,1073741822][1073741816,1073741819]",
         11},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        TStrokeRecorder target;
        Apply(sc, target, c.pattern);
        sc.LinePattern().Offset = c.offset;
        sc.DrawStyledSegment(target, c.x1, 7, c.x2, 7);
        if (c.offsetAfter < 0) { // only: it finishes, on the segment
            for (const auto& s : target.Strokes)
                EXPECT_LE(s.To.X, 3) << c.name;
            continue;
        }
        EXPECT_EQ(Spans(target.Strokes), c.marks) << c.name;
        EXPECT_DOUBLE_EQ(sc.LinePattern().Offset, c.offsetAfter) << c.name;
        for (const auto& s : target.Strokes)
            EXPECT_EQ(s.From.Y, 7) << c.name;
    }
}

// A phase carried over several periods (a long chord of a dotted arc) is reduced exactly as
// fmod reduces it, to the last bit, also a hair either side of a whole number of periods, where
// a rounded quotient could miscount them; the marks and the phase carried on are those of the
// reduced phase given directly.
TEST(LineTypes, PhaseOfManyPeriodsReducesAsFmodDoes) {
    struct Case {
        const char* name;
        TPatternSettings pattern;
        double periods;
    } const cases[] = {
        {"dots, a fraction over two periods", {2, 1.5, 0, 0, 0.7, 1}, 2.37},
        {"dots, many periods", {2, 1.5, 0, 0, 0.7, 1}, 913.61},
        {"dashes, a third of a period over seven", {3, 0, 4.9, 0, 1.3, 1}, 7 + 1.0 / 3},
        {"dash-dot-dot of tenths", {7, 0.3, 0, 2.1, 0.7, 1}, 40.9},
        {"whole periods", {2, 1.5, 0, 0, 0.7, 1}, 64},
        {"whole periods of tenths", {3, 0, 0.1, 0, 0.2, 1}, 3},
        {"whole periods of tenths, many", {3, 0, 0.1, 0, 0.2, 1}, 70001},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        TStrokeRecorder target;
        Apply(sc, target, c.pattern);
        const double period = LinePatternOf(sc, target).Period;
        const double middle = period * c.periods;
        for (const double phase :
             {std::nextafter(middle, 0.0), middle, std::nextafter(middle, 1e9)}) {
            double reduced = std::fmod(phase, period);
            if (reduced == 0) reduced = period;
            // A segment of no length carries on the reduced phase itself.
            sc.LinePattern().Offset = phase;
            sc.DrawStyledSegment(target, 5, 5, 5, 5);
            EXPECT_EQ(sc.LinePattern().Offset, reduced) << c.name << ", phase " << phase;
            std::vector<TStrokeRecorder::TStroke> strokes[2];
            double after[2];
            for (int given = 0; given < 2; ++given) {
                target.Strokes.clear();
                sc.LinePattern().Offset = given == 0 ? phase : reduced;
                sc.DrawStyledSegment(target, 3, 4, 40, 25);
                strokes[given] = target.Strokes;
                after[given] = sc.LinePattern().Offset;
            }
            EXPECT_EQ(strokes[0], strokes[1]) << c.name << ", phase " << phase;
            EXPECT_EQ(after[0], after[1]) << c.name << ", phase " << phase;
        }
    }
}

TEST(LineTypes, PolylineCarriesThePhaseThroughBothDots) {
    // Long 4, dots 2, gaps 2: a period of 14 whose second dot's gap is [12, 14).
    TScaleCanvas sc;
    TStrokeRecorder target;
    Apply(sc, target, {7, 2, 0, 4, 2, 1});
    sc.DrawStyledSegment(target, 0, 0, 13, 0);
    EXPECT_EQ(Spans(target.Strokes), "[0,4][6,8][10,12]");
    EXPECT_DOUBLE_EQ(sc.LinePattern().Total, 14);
    target.Strokes.clear();
    sc.DrawStyledSegment(target, 13, 0, 30, 0); // one pixel of gap left, then the long mark
    EXPECT_EQ(Spans(target.Strokes), "[14,18][20,22][24,26][28,30]");
}

TEST(LineTypes, DiagonalMarksFollowTheSegment) {
    TScaleCanvas sc;
    TStrokeRecorder target;
    Apply(sc, target, {3, 0, 5, 0, 5, 1});
    sc.DrawStyledSegment(target, 0, 0, 30, 40); // length 50
    ASSERT_EQ(target.Strokes.size(), 5u);
    EXPECT_EQ(target.Strokes[0], (TStrokeRecorder::TStroke{{0, 0}, {3, 4}}));
    EXPECT_EQ(target.Strokes[4], (TStrokeRecorder::TStroke{{24, 32}, {27, 36}}));
    EXPECT_DOUBLE_EQ(sc.LinePattern().Offset, 0);
}

TEST(LineTypes, HiddenTypeAndSolidPen) {
    TScaleCanvas sc;
    TStrokeRecorder target;
    target.Pen.Style = psDashDot;
    Apply(sc, target, {10, 3, 0, 0, 2, 1});
    sc.DrawStyledSegment(target, 0, 0, 50, 0);
    EXPECT_TRUE(target.Strokes.empty());
    EXPECT_EQ(target.Pen.Style, psSolid);
}

TEST(LineTypes, VanishingPeriodDrawsPlain) {
    TScaleCanvas sc;
    TStrokeRecorder target;
    Apply(sc, target, {2, 1e-9, 0, 0, 1e-9, 1});
    sc.DrawStyledSegment(target, 0, 0, 1000, 0);
    EXPECT_EQ(Spans(target.Strokes), "[0,1000]");
}

// Batches open inside one another (an arc's chords around a clipped chord) each keep their own
// marks; beyond the levels kept, a batch draws each mark at once. Every mark reaches the target
// in order within its batch, and each batch leaves the position at its own last point.
TEST(LineTypes, NestedBatchesKeepTheirOwnMarks) {
    TStrokeRecorder target;
    constexpr int kLevels = 6;
    std::vector<std::unique_ptr<TMarkBatch>> open;
    for (int level = 0; level < kLevels; ++level) {
        open.push_back(std::make_unique<TMarkBatch>(target));
        open.back()->MoveTo(0, level);
        open.back()->LineTo(5, level);
        open.back()->LineTo(9, level);
    }
    for (int level = kLevels - 1; level >= 0; --level) {
        open[size_t(level)]->Finish();
        EXPECT_EQ(target.PenPos(), (TPoint{9, level})) << "level " << level;
        open.pop_back();
    }
    ASSERT_EQ(target.Strokes.size(), size_t(2 * kLevels));
    for (int level = 0; level < kLevels; ++level) {
        const auto mark = [&](int from, int to) {
            return TStrokeRecorder::TStroke{{from, level}, {to, level}};
        };
        const auto first = std::find(target.Strokes.begin(), target.Strokes.end(), mark(0, 5));
        ASSERT_NE(first, target.Strokes.end()) << "level " << level;
        EXPECT_EQ(*(first + 1), mark(5, 9)) << "level " << level;
    }
}

} // namespace
