// The box of a text: widths of marked-up CP932 texts, the corners for every anchor type, turned
// boxes, and the guards against texts and sizes that give no box.
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks the two steps that place a text, first its width and then the four corners of its box,
// and after them the alignment set on each drawing surface. MeasureTextWidth turns marked-up bytes
// into a width; ComputeTextBox takes a width and height with an anchor type, a position and an
// angle, and returns the corners in the order bottom-left, top-left, top-right, bottom-right. The
// SetTextAnchor tests cover the separate state that a canvas keeps: one stored anchor shared by
// all surfaces, and an alignment for each surface.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Three double-byte characters ("あいう" in CP932).
const std::string kThreeKana = "\x82\xa0\x82\xa2\x82\xa4";

// A double-byte character takes the full width, a single-byte one half of it, and spacing is added
// only between characters. "ABC" at width 3 and spacing 0.5 gives 3 * 1.5 + 2 * 0.5 = 5.5. Tags
// and markers add neither width nor spacing, so "m^u2" measures like two characters, 3.5.
TEST(MeasureTextWidth, CountsCharactersTagsAndMarkers) {
    const TScaleCanvas sc;
    struct Case {
        const char* name;
        // Some literals are split in two because a hexadecimal escape takes in every hexadecimal
        // digit that follows: "\xa0B" would be read as one escape and not as a byte and a letter.
        std::string text;
        float width, spacing, expected;
    } const cases[] = {
        {"three single bytes", "ABC", 3, 0.5f, 5.5f},
        {"one character has no spacing", "A", 3, 0.5f, 1.5f},
        {"three double-byte characters", kThreeKana, 3, 0.5f, 10},
        {"mixed widths",
         "A\x82\xa0"
         "B",
         4, 1, 2 + 4 + 2 + 2},
        // A trail byte may be an ASCII code: it is never read as a character or a marker.
        {"trail byte ^ is not a marker", "\x88\x5eu", 3, 0, 3 + 1.5f},
        {"trail byte < does not start a tag",
         "\x83\x3c"
         "A",
         3, 0, 3 + 1.5f},
        {"half-size up marker", "m^u2", 3, 0.5f, 1.5f + 0.5f + 1.5f},
        {"half-size down marker", "m^d2", 3, 0.5f, 1.5f + 0.5f + 1.5f},
        {"capital U after a caret is a character", "^U", 3, 0.5f, 1.5f},
        {"lone caret", "^", 3, 0.5f, 0},
        {"caret at the end", "ab^", 3, 0.5f, 3.5f},
        {"two carets measure as one character", "^^", 3, 0.5f, 1.5f},
        {"caret pair then u counts u", "^^u", 3, 0.5f, 1.5f + 0.5f + 1.5f},
        {"tags have no width", "<b>xy</b>", 3, 0.5f, 3.5f},
        {"tag with attributes", "<font face=\"a b\">xy</font>", 3, 0, 3},
        {"marker split by a tag", "^<b>u</b>2", 3, 0.5f, 1.5f},
        {"only tags", "<b></b>", 3, 0.5f, 0},
        {"single unclosed tag", "<b", 3, 0.5f, 0},
        {"entity is one character", "&lt;x&gt;", 2, 0, 3},
        {"lone less-than at the end", "ab<", 2, 0, 3},
        {"line breaks are dropped", "a\r\nb", 2, 1, 3},
        {"empty", "", 3, 0.5f, 0},
        // A lead byte cut off by the end of the text still counts as a full character.
        {"cut-off lead byte", "A\x82", 3, 0, 1.5f + 3},
        {"zero width", "ABC", 0, 0, 0},
        {"spacing larger than the characters", "AB", 1, -2, 0},
    };
    // Height 5 and angle 30 are the same for all rows, and no expected width depends on them. In
    // the last row the sum is 0.5 + 0.5 - 2 = -1, and the result is held at 0 so that a width is
    // never negative.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(sc.MeasureTextWidth(c.text, c.width, 5, c.spacing, 30), c.expected)
            << c.name;
}

TEST(MeasureTextWidth, SizesThatAreNotNumbersGiveNothingToDraw) {
    const TScaleCanvas sc;
    // clang-format off
    struct Case {
        const char* name;
        // The width of "ABC" is the sum of its characters and two spacings, so one value that is
        // not finite is enough to spoil it. The result must then be exactly 0, not NaN or
        // infinity.
        float width, spacing;
    } const cases[] = {
        {"width NaN", kNaN, 0.5f},
        {"width infinite", kInf, 0.5f},
        {"spacing NaN", 3, kNaN},
        {"spacing infinite", 3, kInf},
        {"both infinite", kInf, kInf},
        {"width -infinite", -kInf, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(sc.MeasureTextWidth("ABC", c.width, 5, c.spacing, 0), 0.0f) << c.name;
}

TEST(MeasureTextWidth, LongAndMalformedTextsEnd) {
    const TScaleCanvas sc;
    // Each character takes half of width 2, so the result equals the number of characters. It is
    // below 2 to the power of 24, where a float still holds every whole number.
    EXPECT_FLOAT_EQ(sc.MeasureTextWidth(std::string(200000, 'a'), 2, 1, 0, 0), 200000);
    std::string tags;
    // In each piece "<<>" is taken as a tag without width and only the x counts, which gives 1 per
    // piece and 20000 in all.
    for (int i = 0; i < 20000; ++i)
        tags += "<<>x";
    EXPECT_FLOAT_EQ(sc.MeasureTextWidth(tags, 2, 1, 0, 0), 20000);
    // The odd length leaves 500 pairs and one lead byte without a partner. That last byte counts
    // as a full character as well, hence 501 times the width of 2.
    std::string leads(1001, '\x82'); // every second byte is taken as a trail byte
    EXPECT_FLOAT_EQ(sc.MeasureTextWidth(leads, 2, 1, 0, 0), 501 * 2);
}

// The anchor is the type from 0 to 8, and x and y say where that point of the box lies. With dirY
// true, y grows upwards.
struct BoxCase {
    const char* name;
    int anchor;
    float x, y, width, height, angle;
    bool dirY;
    TTextCorners expected;
};

// Each case gets its own canvas, so a DirY set for one row cannot reach the next. The comparison
// has a tolerance because the cosine of 90 degrees does not come out as exactly 0.
void ExpectBox(const BoxCase& c) {
    TScaleCanvas sc;
    sc.View().DirY = c.dirY;
    const TTextCorners got = sc.ComputeTextBox(c.anchor, c.x, c.y, c.width, c.height, c.angle);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].X, c.expected[i].X, 1e-5) << c.name << " corner " << i + 1;
        EXPECT_NEAR(got[i].Y, c.expected[i].Y, 1e-5) << c.name << " corner " << i + 1;
    }
}

// The types go round the box counter-clockwise from the top-left, with 8 in the middle. For type 3
// the anchor is the middle of the bottom side, so the left edge is 10 - 30 / 2 = -5 and the bottom
// stays at 20. Types outside 0 to 8 are not reduced here: -1 and 9 both fall back to top-left.
TEST(ComputeTextBox, EachAnchorPlacesItsPointOfTheBox) {
    // A box 30 wide and 6 high anchored at (10, 20); corners bottom-left, top-left, top-right,
    // bottom-right.
    const BoxCase cases[] = {
        {"0 top-left", 0, 10, 20, 30, 6, 0, true, {{{10, 14}, {10, 20}, {40, 20}, {40, 14}}}},
        {"1 middle-left", 1, 10, 20, 30, 6, 0, true, {{{10, 17}, {10, 23}, {40, 23}, {40, 17}}}},
        {"2 bottom-left", 2, 10, 20, 30, 6, 0, true, {{{10, 20}, {10, 26}, {40, 26}, {40, 20}}}},
        {"3 bottom-centre", 3, 10, 20, 30, 6, 0, true, {{{-5, 20}, {-5, 26}, {25, 26}, {25, 20}}}},
        {"4 bottom-right", 4, 10, 20, 30, 6, 0, true, {{{-20, 20}, {-20, 26}, {10, 26}, {10, 20}}}},
        {"5 middle-right", 5, 10, 20, 30, 6, 0, true, {{{-20, 17}, {-20, 23}, {10, 23}, {10, 17}}}},
        {"6 top-right", 6, 10, 20, 30, 6, 0, true, {{{-20, 14}, {-20, 20}, {10, 20}, {10, 14}}}},
        {"7 top-centre", 7, 10, 20, 30, 6, 0, true, {{{-5, 14}, {-5, 20}, {25, 20}, {25, 14}}}},
        {"8 centre", 8, 10, 20, 30, 6, 0, true, {{{-5, 17}, {-5, 23}, {25, 23}, {25, 17}}}},
        {"8 centre at the origin", 8, 0, 0, 4, 2, 0, true, {{{-2, -1}, {-2, 1}, {2, 1}, {2, -1}}}},
        {"9 is top-left", 9, 10, 20, 30, 6, 0, true, {{{10, 14}, {10, 20}, {40, 20}, {40, 14}}}},
        {"-1 is top-left", -1, 10, 20, 30, 6, 0, true, {{{10, 14}, {10, 20}, {40, 20}, {40, 14}}}},
        {"empty box", 8, 3, 4, 0, 0, 45, true, {{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}},
    };
    for (const BoxCase& c : cases)
        ExpectBox(c);
}

// The anchor point stays fixed while the rest turns about it. In the first row the bottom side of
// 30 points up and ends at (10, 50), and the left side of 5 points to the left and ends at (5,
// 20). With y down only the sense of the turn is reversed: the second row equals a turn by -90
// with y up.
TEST(ComputeTextBox, TurnsAboutTheAnchorPoint) {
    const BoxCase cases[] = {
        {"90 degrees", 2, 10, 20, 30, 5, 90, true, {{{10, 20}, {5, 20}, {5, 50}, {10, 50}}}},
        {"90 degrees, y down",
         2,
         10,
         20,
         30,
         5,
         90,
         false,
         {{{10, 20}, {15, 20}, {15, -10}, {10, -10}}}},
        {"180 degrees about the centre",
         8,
         0,
         0,
         4,
         2,
         180,
         true,
         {{{2, 1}, {2, -1}, {-2, -1}, {-2, 1}}}},
        {"-90 degrees about the top-right",
         6,
         0,
         0,
         4,
         2,
         -90,
         true,
         {{{-2, 4}, {0, 4}, {0, 0}, {-2, 0}}}},
        {"450 is 90", 2, 10, 20, 30, 5, 450, true, {{{10, 20}, {5, 20}, {5, 50}, {10, 50}}}},
    };
    for (const BoxCase& c : cases)
        ExpectBox(c);
}

// Checks properties instead of fixed corners, which allows angles without round results. Right
// side lengths, a right angle and an equal opposite side together make the shape a rectangle of
// the given size.
TEST(ComputeTextBox, TurnedBoxesKeepTheirSidesAndAnchorPoint) {
    // The anchor point of each type as a mix of the box's corners (bottom-left c1, top-left
    // c2, top-right c3): weights of the step along the bottom and up the left side.
    struct Anchor {
        int anchor;
        double along, up;
    } const anchors[] = {{0, 0, 1},   {1, 0, 0.5}, {2, 0, 0},   {3, 0.5, 0},  {4, 1, 0},
                         {5, 1, 0.5}, {6, 1, 1},   {7, 0.5, 1}, {8, 0.5, 0.5}};
    TScaleCanvas sc;
    for (bool dirY : {true, false}) {
        sc.View().DirY = dirY;
        for (const Anchor& a : anchors) {
            for (float angle : {30.0f, -135.0f, 271.5f}) {
                const TTextCorners c = sc.ComputeTextBox(a.anchor, 7, -3, 12, 4, angle);
                const double bx = c[3].X - c[0].X, by = c[3].Y - c[0].Y; // along the bottom
                const double lx = c[1].X - c[0].X, ly = c[1].Y - c[0].Y; // up the left side
                EXPECT_NEAR(std::hypot(bx, by), 12, 1e-4) << a.anchor << " " << angle;
                EXPECT_NEAR(std::hypot(lx, ly), 4, 1e-4) << a.anchor << " " << angle;
                // The dot product is zero for perpendicular sides. Its tolerance is wider because
                // the errors of the corners are multiplied by side lengths of up to 12.
                EXPECT_NEAR(bx * lx + by * ly, 0, 1e-3) << a.anchor << " " << angle;
                EXPECT_NEAR(c[2].X - c[1].X, bx, 1e-4) << a.anchor << " " << angle;
                EXPECT_NEAR(c[2].Y - c[1].Y, by, 1e-4) << a.anchor << " " << angle;
                // Walking from the bottom-left corner by the two weights must lead back to the
                // given point (7, -3). For type 5 that is the whole bottom side and half of the
                // left side.
                EXPECT_NEAR(c[0].X + a.along * bx + a.up * lx, 7, 1e-4) << a.anchor << " " << angle;
                EXPECT_NEAR(c[0].Y + a.along * by + a.up * ly, -3, 1e-4)
                    << a.anchor << " " << angle;
                // The bottom side runs at the angle, counter-clockwise with y up.
                const double turn = (dirY ? angle : -angle) * std::acos(-1.0) / 180;
                // This fixes the direction, which the lengths and the right angle leave open. At
                // 30 degrees the bottom side is about (10.39, 6) with y up and (10.39, -6) with y
                // down.
                EXPECT_NEAR(bx, 12 * std::cos(turn), 1e-4) << a.anchor << " " << angle;
                EXPECT_NEAR(by, 12 * std::sin(turn), 1e-4) << a.anchor << " " << angle;
            }
        }
    }
}

TEST(ComputeTextBox, SizesThatAreNotNumbersStayInTheCorners) {
    // No box can be drawn from them; the result only has to show it, not trap or hang.
    const TScaleCanvas sc;
    // The sine and cosine of NaN are NaN, and a zero offset times NaN is NaN too, so even the
    // corner at the anchor point is lost.
    const TTextCorners nanAngle = sc.ComputeTextBox(2, 1, 2, 3, 4, kNaN);
    for (const TFloatPoint& p : nanAngle)
        EXPECT_TRUE(std::isnan(p.X) && std::isnan(p.Y));
    const TTextCorners wide = sc.ComputeTextBox(2, 1, 2, kInf, 4, 0);
    // Only the x of the top-right corner is checked, since infinity times the zero sine of the
    // angle would be NaN in other terms.
    EXPECT_TRUE(std::isinf(wide[2].X));
    EXPECT_FALSE(std::isfinite(sc.ComputeTextBox(8, 1, 2, 3, kNaN, 0)[0].Y));
}

// The remainder of a C++ division keeps the sign of the dividend, so 11 gives 2 but -17 gives -8.
// The lowest int gives -2, and it has to be handled without negating it, which would overflow.
// Types 1, 5 and 8 are aligned to the top because the Windows alignment flags have no vertical
// middle.
TEST(SetTextAnchor, AlignmentAndStoredAnchorFollowTheRemainder) {
    struct Case {
        int anchor;
        int align; // of the control after SetTextAnchor(4) and then SetTextAnchor(anchor)
        int stored;
    } const cases[] = {
        {0, TA_LEFT + TA_TOP, 0},
        {1, TA_LEFT + TA_TOP, 1},
        {2, TA_LEFT + TA_BOTTOM, 2},
        {3, TA_CENTER + TA_BOTTOM, 3},
        {4, TA_RIGHT + TA_BOTTOM, 4},
        {5, TA_RIGHT + TA_TOP, 5},
        {6, TA_RIGHT + TA_TOP, 6},
        {7, TA_CENTER + TA_TOP, 7},
        {8, TA_CENTER + TA_TOP, 8},
        {9, TA_LEFT + TA_TOP, 0},
        {11, TA_LEFT + TA_BOTTOM, 2},
        {-9, TA_LEFT + TA_TOP, 0},
        {-1, TA_RIGHT + TA_BOTTOM, -1},
        {-17, TA_RIGHT + TA_BOTTOM, -8},
        {std::numeric_limits<int>::min(), TA_RIGHT + TA_BOTTOM,
         std::numeric_limits<int>::min() % 9},
    };
    for (const Case& c : cases) {
        TScaleCanvas sc;
        // Sets right and bottom first, so that a value that changes no alignment can be
        // recognised. A negative remainder is such a value: -1 is stored but the alignment stays
        // at that of type 4.
        sc.SetTextAnchor(4);
        sc.SetTextAnchor(c.anchor);
        EXPECT_EQ(sc.TextAlignOf(sc.ControlSurface), c.align) << c.anchor;
        EXPECT_EQ(sc.TextStyle().TextAnchor, c.stored) << c.anchor;
    }
    // The rows above only use the names, so the numbers are fixed here to the values of the
    // Windows flags.
    EXPECT_EQ(TA_LEFT + TA_BOTTOM, 8);
    EXPECT_EQ(TA_CENTER + TA_BOTTOM, 14);
    EXPECT_EQ(TA_RIGHT + TA_BOTTOM, 10);
}

TEST(SetTextAnchor, EachTargetKeepsItsOwnAlignment) {
    TScaleCanvas sc;
    TBitmap other;
    EXPECT_EQ(sc.TextAlignOf(sc.BackBuffer), TA_LEFT + TA_TOP);

    // Three surfaces get three different types before any of them is read back, so an alignment
    // shared between them would show.
    sc.SetBitmapTextAnchor(&sc.BackBuffer, 2);
    sc.SetTextAnchor(7);
    sc.SetBitmapTextAnchor(&other, 4);
    EXPECT_EQ(sc.TextAlignOf(sc.BackBuffer), TA_LEFT + TA_BOTTOM);
    EXPECT_EQ(sc.TextAlignOf(sc.ControlSurface), TA_CENTER + TA_TOP);
    EXPECT_EQ(sc.TextAlignOf(other), TA_RIGHT + TA_BOTTOM);
    EXPECT_EQ(sc.TextStyle().TextAnchor, 4); // one field for all three forms

    // Absent bitmaps: only the anchor is stored.
    sc.SetLayerBitmapTextAnchor(3);
    EXPECT_EQ(sc.TextStyle().TextAnchor, 3);
    sc.SetBitmapTextAnchor(nullptr, 5);
    EXPECT_EQ(sc.TextStyle().TextAnchor, 5);
    // A null bitmap must not be taken as a request for the back buffer, which still has the
    // alignment of type 2.
    EXPECT_EQ(sc.TextAlignOf(sc.BackBuffer), TA_LEFT + TA_BOTTOM);

    // With a bitmap in place the same call now reaches a surface, and the alignments set earlier
    // on others stay.
    sc.LayerBitmap = std::make_unique<TBitmap>(4, 4);
    sc.SetLayerBitmapTextAnchor(3);
    EXPECT_EQ(sc.TextAlignOf(*sc.LayerBitmap), TA_CENTER + TA_BOTTOM);
    EXPECT_EQ(sc.TextAlignOf(other), TA_RIGHT + TA_BOTTOM);
}

TEST(SetTextAnchor, ManySurfacesKeepTheLatestAlignments) {
    TScaleCanvas sc;
    // Created at full size, so the bitmaps do not move; a growing vector would change the
    // addresses that are passed in below.
    std::vector<TBitmap> bitmaps(20);
    sc.SetTextAnchor(2);
    for (int round = 0; round < 2; ++round)
        for (TBitmap& b : bitmaps)
            sc.SetBitmapTextAnchor(&b, 4);
    // The most recent surfaces still hold theirs; setting the same one again does not push
    // another out.
    for (int i = 0; i < 5; ++i)
        sc.SetBitmapTextAnchor(&bitmaps.back(), 3);
    EXPECT_EQ(sc.TextAlignOf(bitmaps.back()), TA_CENTER + TA_BOTTOM);
    // Covers the bitmaps 13 to 18, which with the last one makes seven that must be remembered.
    for (std::size_t i = bitmaps.size() - 7; i + 1 < bitmaps.size(); ++i)
        EXPECT_EQ(sc.TextAlignOf(bitmaps[i]), TA_RIGHT + TA_BOTTOM) << i;
    // The first bitmap was followed by 19 others and has dropped back to the default alignment.
    // The number remembered is therefore limited, and code that returns to an old surface has to
    // set its anchor again.
    EXPECT_EQ(sc.TextAlignOf(bitmaps.front()), TA_LEFT + TA_TOP);
}

} // namespace
