// The point family and the markers: storing, the 4-pixel pick and the find, rectangle
// selections, passes, highlights, pastes and previews, removals, and the marker squares that
// live on the control alone.
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flags is compared with this as a whole byte, so a check against kSel also fails when another bit
// is set beside the selected flag.
constexpr TByte kSel = kSelectedFlag;

// A canvas whose world coordinates equal its pixels times 1 / zoom (y down), with a back
// buffer and a control both filled with the background colour.
struct PointCanvas : TPixelCanvasBase {
    // The surfaces are filled last and with Palette[0], so a test can tell an untouched pixel by
    // comparing it with that colour.
    explicit PointCanvas(double zoom = 1) : TPixelCanvasBase(200, 150) {
        ZoomPixelView(sc, zoom);
        FillSurfaces(sc, sc.Palette[0]);
    }
    // Takes the position first, while AddPoint wants colour and layer first. The new point is
    // reached through CurrentPoint, which AddPoint leaves on it. EXPECT is used because an ASSERT
    // macro cannot stand in a function that returns a value.
    TAPoint* Add(float x, float y, int color = 3, int layer = 0, int show = 1, int search = 1) {
        EXPECT_EQ(sc.AddPoint(color, layer, x, y, show, search), 0);
        return sc.CurrentPoint;
    }
    // The colour a drawn pixel should have for a colour index. The one-layer pass draws with
    // cuFill instead, so its test asks IndexColor itself.
    TColor Pen(int index) const { return sc.IndexColor(index, 0, TScaleCanvas::cuScreenPen); }
};

// The centre pixel of a point's dot, or of a square's left side, holds the colour.
bool DotShows(const TBitmap& b, int x, int y, TColor color) {
    return b.Pixel(x, y) == color;
}
// Reads the middle of the four sides, two pixels from the centre: for a mark at (50, 40) these are
// (48, 40), (52, 40), (50, 38) and (50, 42). The centre is left out, so a hollow square passes.
bool SquareShows(const TBitmap& b, int x, int y, TColor color) {
    return b.Pixel(x - 2, y) == color && b.Pixel(x + 2, y) == color && b.Pixel(x, y - 2) == color &&
           b.Pixel(x, y + 2) == color;
}

// Collects the list in order through GetPoint, which is one-based and makes the point it returns
// current. After this call CurrentPoint is therefore the last point of the list, whatever it was
// before.
std::vector<TAPoint*> AllPoints(TScaleCanvas& sc) {
    std::vector<TAPoint*> out;
    for (int i = 1; i <= sc.GetPointCount(); ++i)
        out.push_back(sc.GetPoint(i));
    return out;
}

// --- Storing and reading -----------------------------------------------------------------------

TEST(PointAdd, NewPointsFollowPickUpAndBufferPointsAreSelected) {
    for (const bool pickUp : {false, true}) {
        PointCanvas c;
        c.sc.PickUpFlg = pickUp;
        TAPoint* plain = c.Add(10, 10);
        EXPECT_TRUE(c.sc.Modified);
        ASSERT_EQ(c.sc.AddPointAndDraw(4, 7, 30, 40, 1, 1), 0);
        // Taken before the next add, because CurrentPoint follows the latest drawing point. The
        // buffer has its own CurrentBufferPoint, so the add below leaves this one alone.
        TAPoint* drawn = c.sc.CurrentPoint;
        ASSERT_EQ(c.sc.AddPointToBuffer(4, 7, 30, 40, 1, 1), 0);
        EXPECT_EQ(plain->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        EXPECT_EQ(drawn->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        // The work buffer ignores PickUpFlg: its points carry the selected flag in both rounds,
        // while the drawing points above carry it only when the flag is on.
        EXPECT_EQ(c.sc.CurrentBufferPoint->Flags, kSel) << "pick up " << pickUp;
        EXPECT_EQ(drawn->COLOR, 4);
        EXPECT_EQ(drawn->LAYAR, 7);
        EXPECT_TRUE(drawn->Name.empty());
    }
}

TEST(PointAdd, AddAndDrawStoresEveryPointAndDrawsItOnBothSurfaces) {
    PointCanvas c;
    // Two points at the very same place: none is refused as degenerate.
    ASSERT_EQ(c.sc.AddPointAndDraw(4, 0, 50, 60, 1, 1), 0);
    ASSERT_EQ(c.sc.AddPointAndDraw(4, 0, 50, 60, 1, 1), 0);
    EXPECT_EQ(c.sc.GetPointCount(), 2);
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 50, 60, c.Pen(4)));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 50, 60, c.Pen(4)));
}

TEST(PointSet, OverwritesAttributesButKeepsNameAndFlags) {
    PointCanvas c;
    TAPoint* p = c.Add(1, 2);
    p->Name = "p";
    p->Flags = kSel;
    c.sc.Modified = false;
    // The order here is colour, x, y, layer, show, search: the layer comes after the position,
    // unlike in AddPoint. The first four values all differ, so a swap among them would show in the
    // checks below.
    EXPECT_EQ(c.sc.SetPoint(p, 9, 5, 6, 8, 0, 0), 0);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(p->COLOR, 9);
    EXPECT_EQ(p->X, 5);
    EXPECT_EQ(p->Y, 6);
    EXPECT_EQ(p->LAYAR, 8);
    EXPECT_EQ(p->Show, 0);
    EXPECT_EQ(p->Search, 0);
    EXPECT_EQ(p->Name, "p");
    EXPECT_EQ(p->Flags, kSel);
}

TEST(PointRead, GetIsOneBasedAndNullOutside) {
    PointCanvas c;
    EXPECT_EQ(c.sc.GetPoint(1), nullptr);
    TAPoint* first = c.Add(1, 1);
    TAPoint* second = c.Add(2, 2);
    struct Case {
        const char* name;
        int position;
        TAPoint* want;
    } const cases[] = {{"zero", 0, nullptr},
                       {"first", 1, first},
                       {"second", 2, second},
                       {"past the count", 3, nullptr}};
    for (const Case& k : cases) {
        // CurrentPoint is put back to the second point before each row. The row for position 1
        // then shows that a hit moves it, and the rows for 0 and 3 show that a miss leaves it
        // where it was.
        c.sc.CurrentPoint = second;
        EXPECT_EQ(c.sc.GetPoint(k.position), k.want) << k.name;
        EXPECT_EQ(c.sc.CurrentPoint, k.want ? k.want : second) << k.name;
    }
    EXPECT_EQ(c.sc.GetBufferPoint(1), nullptr);
}

// --- Picking and finding -------------------------------------------------------------------

TEST(PointPick, ToleranceIsStrictlyBelowFourPixels) {
    // clang-format off
    struct Case {
        const char* name;
        double zoom;    // pixels per millimetre
        // The distance on screen is this value times the zoom, and it must be below 4. At zoom 2,
        // 1.9 mm gives 3.8 pixels and hits, while 2.0 mm gives 4 and misses; at zoom 10, 0.35 mm
        // gives 3.5 and hits, while 0.4 mm gives 4 and misses.
        float distance; // mm from the clicked position
        bool hit;
    } const cases[] = {
        {"1.9 mm at zoom 2", 2, 1.9f, true},
        {"exactly 2 mm at zoom 2", 2, 2.0f, false},
        {"3.9 px at zoom 1", 1, 3.9f, true},
        {"exactly 4 px at zoom 1", 1, 4.0f, false},
        {"5 px at zoom 1", 1, 5.0f, false},
        {"on the spot", 1, 0.0f, true},
        {"0.35 mm at zoom 10", 10, 0.35f, true},
        {"0.4 mm at zoom 10", 10, 0.4f, false},
    };
    // clang-format on
    for (const Case& k : cases) {
        PointCanvas c(k.zoom);
        const int px = 100, py = 60;
        // The world position under the clicked pixel, so the point lies exactly k.distance below
        // the click. At zoom 10, pixel (100, 60) is world (10, 6).
        const float wx = static_cast<float>(px / k.zoom), wy = static_cast<float>(py / k.zoom);
        TAPoint* p = c.Add(wx, wy + k.distance);
        c.sc.Modified = false;
        // The find has to run before the pick: the pick sets the selected flag on a hit, and the
        // check that a find changes no flag would then fail.
        EXPECT_EQ(c.sc.FindPointAt(px, py), k.hit) << k.name;
        EXPECT_EQ(p->Flags, 0) << k.name << ": a find changes no flag";
        EXPECT_EQ(c.sc.PickPoint(px, py), k.hit) << k.name;
        EXPECT_EQ(p->Flags, k.hit ? kSel : 0) << k.name;
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

TEST(PointPick, FirstSearchablePointInListOrderWins) {
    PointCanvas c;
    // From the click at (50, 50) this point is 0 pixels away, the next one 2 and the last one 1.
    // All are within reach, so neither nearness nor list order alone explains the result: the
    // first entry is skipped for its Search of 0, and the next in the list wins.
    TAPoint* hidden = c.Add(50, 50, 3, 0, 1, 0); // not searchable, right on the spot
    TAPoint* first = c.Add(52, 50);
    TAPoint* second = c.Add(50, 51); // nearer, but later
    ASSERT_TRUE(c.sc.PickPoint(50, 50));
    EXPECT_EQ(hidden->Flags, 0);
    EXPECT_EQ(first->Flags, kSel);
    EXPECT_EQ(second->Flags, 0);
    EXPECT_EQ(c.sc.CurrentPoint, first);
    ASSERT_TRUE(c.sc.PickPoint(50, 50)); // picked again: deselected
    EXPECT_EQ(first->Flags, 0);
    // The find hands its result over in FoundPoint and leaves the flags alone, whereas a third
    // pick would have selected the point again.
    ASSERT_TRUE(c.sc.FindPointAt(50, 50));
    EXPECT_EQ(c.sc.FoundPoint, first);
    EXPECT_FALSE(c.sc.PickPoint(150, 120));
    // The flags are joined with OR, so one comparison shows that the miss at (150, 120) selected
    // none of the three.
    EXPECT_EQ(first->Flags | second->Flags | hidden->Flags, 0);
}

// --- Rectangle selections ----------------------------------------------------------------

TEST(PointSelect, RectangleVariants) {
    enum Op { Select, Include, Exclude, Outside, ByAttributes };
    // Points: 0 inside, 1 on the border, 2 outside, 3 inside but not searchable (selected
    // beforehand), 4 inside of colour 8, 5 inside on layer 6. All but 3 start as given.
    struct Case {
        const char* name;
        Op op;
        // When false, the rectangle runs from (100, 100) to (40, 40). No x is both at least 100
        // and at most 40, so nothing counts as inside: Select then clears every searchable point
        // and Outside selects every one.
        bool corners; // the rectangle passed the right way round
        TByte before; // flags of the searchable points beforehand
        // Expected flags, in the order of the points p below. Entry 3 is kSel in every row,
        // because the operations pass over a point that is not searchable and its flag set
        // beforehand stays. Entry 1 follows entry 0, as a point on the border counts as inside.
        std::array<TByte, 6> after;
    } const cases[] = {
        {"select clears and selects inside", Select, true, kSel, {kSel, kSel, 0, kSel, kSel, kSel}},
        {"include keeps the outside one",
         Include,
         true,
         kSel,
         {kSel, kSel, kSel, kSel, kSel, kSel}},
        {"include from none", Include, true, 0, {kSel, kSel, 0, kSel, kSel, kSel}},
        {"exclude", Exclude, true, kSel, {0, 0, kSel, kSel, 0, 0}},
        {"outside", Outside, true, kSel, {0, 0, kSel, kSel, 0, 0}},
        {"by colour 8 or layer 6", ByAttributes, true, kSel, {0, 0, 0, kSel, kSel, kSel}},
        {"select with corners swapped", Select, false, kSel, {0, 0, 0, kSel, 0, 0}},
        {"outside with corners swapped", Outside, false, 0, {kSel, kSel, kSel, kSel, kSel, kSel}},
    };
    for (const Case& k : cases) {
        PointCanvas c;
        std::vector<TAPoint*> p = {c.Add(50, 50),    c.Add(40, 50),
                                   c.Add(150, 50),   c.Add(60, 60, 3, 0, 1, 0),
                                   c.Add(70, 70, 8), c.Add(80, 80, 3, 6)};
        for (TAPoint* q : p)
            q->Flags = k.before;
        // Must follow the loop, which has just given this point the flags meant for the searchable
        // ones.
        p[3]->Flags = kSel;
        c.sc.Modified = false;
        const int x1 = k.corners ? 40 : 100, y1 = k.corners ? 40 : 100;
        const int x2 = k.corners ? 100 : 40, y2 = k.corners ? 100 : 40;
        switch (k.op) {
        case Select:
            c.sc.SelectPointsInRect(x1, y1, x2, y2);
            break;
        case Include:
            c.sc.IncludePointsInRect(x1, y1, x2, y2);
            break;
        case Exclude:
            c.sc.ExcludePointsInRect(x1, y1, x2, y2);
            break;
        case Outside:
            c.sc.SelectPointsOutsideRect(x1, y1, x2, y2);
            break;
        case ByAttributes:
            // Colour 8 or layer 6 is enough, both are not needed: point 4 has only the colour and
            // point 5 only the layer. Points 0 and 1 lie in the rectangle but match neither, and
            // they lose their selection.
            c.sc.SelectPointsInRectByAttributes(x1, y1, x2, y2, 8, 6);
            break;
        }
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_EQ(p[i]->Flags, k.after[i]) << k.name << ", point " << i;
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

// --- Passes --------------------------------------------------------------------------------

TEST(PointPass, DrawsVisiblePointsWithoutViewTest) {
    PointCanvas c;
    c.sc.BackBuffer.Fill(c.sc.Palette[0]);
    c.Add(20, 20, 3);
    c.Add(40, 20, 3, 0, 0, 1); // hidden
    c.Add(60, 20, 3, 0, 1, 0); // not searchable
    // The centre falls one pixel left of the canvas. The dot is wider than one pixel, so column 0
    // of row 100 still takes the colour; a pass that skipped points outside the view would leave
    // it blank.
    c.Add(-1, 100, 5);         // outside the view; its dot reaches into it
    c.sc.Modified = false;
    ASSERT_EQ(c.sc.DrawPoints(&c.sc.BackBuffer), 0);
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 20, 20, c.Pen(3)));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 40, 20, c.sc.Palette[0]));
    // A shown point that cannot be searched is drawn in NoSearchShapeColor and not in its own
    // colour 3.
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 60, 20, c.Pen(c.sc.NoSearchShapeColor)));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 0, 100, c.Pen(5)));
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 20, 20, c.sc.Palette[0])) << "the control stays";
    EXPECT_FALSE(c.sc.Modified);
}

TEST(PointPass, OneLayerPassDrawsHiddenPointsOfItsLayerOnly) {
    PointCanvas c;
    // DrawPointsOfLayer takes no target and draws into LayerBitmap, so the test has to supply the
    // bitmap, and fill it, before the pass.
    c.sc.LayerBitmap = std::make_unique<TBitmap>(200, 150);
    c.sc.LayerBitmap->Fill(c.sc.Palette[0]);
    // Show is 0 here and the point is still expected in the bitmap: the one-layer pass goes by the
    // layer number and not by Show, unlike DrawPoints.
    c.Add(20, 20, 3, 4, 0, 1); // hidden, layer 4
    c.Add(40, 20, 3, 5);       // other layer
    ASSERT_EQ(c.sc.DrawPointsOfLayer(4), 0);
    const TColor layerColor = c.sc.IndexColor(3, 0, TScaleCanvas::cuFill);
    EXPECT_TRUE(DotShows(*c.sc.LayerBitmap, 20, 20, layerColor));
    EXPECT_TRUE(DotShows(*c.sc.LayerBitmap, 40, 20, c.sc.Palette[0]));
}

TEST(PointPass, StopsBeforeAnyPointOnceEscIsSet) {
    PointCanvas c;
    c.Add(20, 20, 3);
    c.sc.ESC = true;
    // An interrupted pass reports -1, where a complete one returns 0. ESC is tested before the
    // first point is drawn, so the pixel keeps the background.
    EXPECT_EQ(c.sc.DrawPoints(&c.sc.BackBuffer), -1);
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 20, 20, c.sc.Palette[0]));
}

TEST(PointPass, FullRedrawDrawsPointsOverLines) {
    PointCanvas c;
    c.sc.Waku = false;
    // The line runs through (100, 30), the centre of the dot added next. If the points were drawn
    // before the lines, that pixel would show colour 2 and not 4.
    ASSERT_EQ(c.sc.AddLine(2, 1, 10, 30, 190, 30, 0, 1, 1), 0);
    c.Add(100, 30, 4);
    ASSERT_EQ(c.sc.Redraw(true, true), 0);
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 100, 30, c.Pen(4)));
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 100, 30, c.Pen(4)));
}

// --- Single draws and highlights ---------------------------------------------------------

TEST(PointRedraw, SelectionShowsInTheGivenColourAndPenColourIsKept) {
    PointCanvas c;
    TAPoint* p = c.Add(30, 30, 3);
    // An arbitrary pen colour, set so that the check further down can see that the drawing calls
    // put the previous one back.
    c.sc.ControlCanvas().Pen.Color = 0x123456;
    c.sc.ShowCurrentPointSelection(6);
    // The point is not selected yet, so the colour 6 passed in is ignored and its own colour 3 is
    // drawn. The same call after the flag is set uses 6.
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 30, 30, c.Pen(3)));
    p->Flags = kSel;
    c.sc.ShowCurrentPointSelection(6);
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 30, 30, c.Pen(6)));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 30, 30, c.Pen(6)));
    EXPECT_EQ(c.sc.ControlCanvas().Pen.Color, 0x123456u);

    c.Add(60, 30, 3);
    c.sc.CurrentPoint = p;
    c.sc.Modified = false;
    c.sc.RedrawLastPoint(0);
    EXPECT_EQ(c.sc.CurrentPoint, c.sc.GetPoint(2));
    EXPECT_FALSE(c.sc.Modified);
}

TEST(PointHighlight, MarksTheDrawingChangedAndDrawsIntoTheBackBufferOnly) {
    PointCanvas c;
    TAPoint* selected = c.Add(30, 30, 3);
    c.Add(60, 30, 3);
    c.Add(90, 30, 3, 0, 0, 1)->Flags = kSel; // hidden
    selected->Flags = kSel;
    // With pmCopy the pixels take the pen colour itself, so they can be compared directly. Of the
    // three points only the first is both selected and shown, and only it is drawn.
    c.sc.HighlightSelectedPoints(pmCopy, 1, 6);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 30, 30, c.Pen(6)));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 60, 30, c.sc.Palette[0]));
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 90, 30, c.sc.Palette[0]));
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 30, 30, c.sc.Palette[0]));

    // Cleared in between, so the next check speaks for the unhighlight alone. That call draws the
    // selected point in its own colour again.
    c.sc.Modified = false;
    c.sc.UnhighlightSelectedPoints();
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_TRUE(DotShows(c.sc.BackBuffer, 30, 30, c.Pen(3)));
}

// --- Removing ------------------------------------------------------------------------------

TEST(PointDelete, UnlinkedPointsGoToTheCallerAndBackStepsRunOn) {
    PointCanvas c;
    TAPoint* a = c.Add(1, 1);
    TAPoint* b = c.Add(2, 2);
    TAPoint* d = c.Add(3, 3);
    c.sc.FoundPoint = b;
    // DeletePoint only unlinks and passes ownership to the caller. While taken holds the point, b
    // stays a valid pointer, so it can be handed in once more below to show that a point outside
    // the list gives nullptr.
    std::unique_ptr<TAPoint> taken = c.sc.DeletePoint(b);
    EXPECT_EQ(taken.get(), b);
    // A deleted point must not stay behind in FoundPoint, which would dangle once the caller frees
    // it.
    EXPECT_EQ(c.sc.FoundPoint, nullptr);
    EXPECT_EQ(AllPoints(c.sc), (std::vector<TAPoint*>{a, d}));
    EXPECT_EQ(c.sc.DeletePoint(b), nullptr) << "no longer in the list";

    // Repeated back-steps remove one point each, last first.
    EXPECT_EQ(c.sc.DeleteLastPoint().get(), d);
    // This second step works only because the first one left a current point behind: with
    // CurrentPoint null, DeleteLastPoint removes nothing, as the next test shows. The returned
    // owner frees the point at the end of the statement, so a serves only as an address here.
    EXPECT_EQ(c.sc.DeleteLastPoint().get(), a);
    EXPECT_EQ(c.sc.DeleteLastPoint(), nullptr);
    EXPECT_EQ(c.sc.CurrentPoint, nullptr);

    ASSERT_EQ(c.sc.AddPointToBuffer(1, 0, 5, 5, 1, 1), 0);
    TAPoint* buffered = c.sc.CurrentBufferPoint;
    EXPECT_EQ(c.sc.DeleteLastBufferPoint().get(), buffered);
    EXPECT_EQ(c.sc.CurrentBufferPoint, nullptr);
    EXPECT_EQ(c.sc.DeleteLastBufferPoint(), nullptr);
}

TEST(PointDelete, LastPointNeedsACurrentPoint) {
    PointCanvas c;
    c.Add(1, 1);
    // The list still holds a point, but without a current one the call returns nullptr and the
    // count stays 1.
    c.sc.CurrentPoint = nullptr;
    EXPECT_EQ(c.sc.DeleteLastPoint(), nullptr);
    EXPECT_EQ(c.sc.GetPointCount(), 1);
}

TEST(PointDelete, SelectedPointsAreFreed) {
    PointCanvas c;
    TAPoint* keep = c.Add(1, 1);
    c.Add(2, 2)->Flags = kSel;
    c.Add(3, 3)->Flags = kSel;
    EXPECT_EQ(c.sc.DeleteSelectedPoints(), 0);
    EXPECT_EQ(AllPoints(c.sc), std::vector<TAPoint*>{keep});
    EXPECT_TRUE(c.sc.Modified);
}

// --- Work buffer -----------------------------------------------------------------------------

TEST(PointBuffer, CopiesAreSelectedAndOffsetCopiesWidenTheBox) {
    PointCanvas c;
    TAPoint* p = c.Add(10, 20, 5, 3, 1, 0);
    p->Name = "corner";
    p->Flags = kSel | 0x10; // a stray bit beside the selected flag is not copied
    c.Add(99, 99);          // not selected
    c.Add(-5, 40)->Flags = kSel;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The offset (1, 2) stands between the two corners of the box here, while
    // CopySelectedToBufferOffset for all kinds takes it last. The copies land at (11, 22) and (-4,
    // 42).
    EXPECT_EQ(c.sc.CopySelectedPointsToBufferOffset(minX, minY, 1, 2, maxX, maxY), 0);
    EXPECT_EQ(c.sc.PointBuffer.Count(), 2);
    // The box starts as (0, 0, 0, 0) and is only widened: the least x of 0, 11 and -4 is -4, while
    // the least y of 0, 22 and 42 remains 0. A caller who wants the bare extent must start with an
    // inverted box.
    EXPECT_EQ(minX, -4);
    EXPECT_EQ(minY, 0) << "the box keeps what it held";
    EXPECT_EQ(maxX, 11);
    EXPECT_EQ(maxY, 42);
    const TAPoint* copy = c.sc.GetBufferPoint(1);
    EXPECT_EQ(copy->X, 11);
    EXPECT_EQ(copy->Y, 22);
    EXPECT_EQ(copy->COLOR, 5);
    EXPECT_EQ(copy->LAYAR, 3);
    EXPECT_EQ(copy->Search, 0);
    EXPECT_EQ(copy->Name, "corner");
    EXPECT_EQ(copy->Flags, kSel);

    EXPECT_EQ(c.sc.CopySelectedPointsToBuffer(), 0);
    EXPECT_EQ(c.sc.PointBuffer.Count(), 4) << "copies are appended";
    EXPECT_EQ(c.sc.ClearPointBuffer(), 0);
    EXPECT_TRUE(c.sc.PointBuffer.Empty());
    EXPECT_EQ(c.sc.CurrentBufferPoint, nullptr);
}

TEST(PointBuffer, PastesTransformAndTakeLayerState) {
    enum Kind { Plain, ToLayer, WithAttributes, Mirrored };
    struct Case {
        const char* name;
        Kind kind;
        int color, layer; // arguments of the layer and attribute pastes
        // The turn takes (10, 0) to (0, 10) and the move takes that to (5, 15). The mirror in x =
        // 20 gives 2 * 20 - 10 = 30 and leaves y at 0.
        float wantX, wantY;
        int wantColor, wantLayer, wantShow, wantSearch;
    } const cases[] = {
        // Buffer point (10, 0), colour 2, layer 1, shown and searchable; the transform turns it
        // by 90 degrees about the origin and moves it by (5, 5).
        {"plain", Plain, 0, 0, 5, 15, 2, 1, 1, 1},
        {"into layer 5", ToLayer, 0, 5, 5, 15, 2, 5, 1, 0},
        {"colour kept, layer 5", WithAttributes, -1, 5, 5, 15, 2, 5, 1, 0},
        {"colour 7, layer kept", WithAttributes, 7, -1, 5, 15, 7, 1, 0, 1},
        {"mirrored in x = 20", Mirrored, 0, 0, 30, 0, 2, 1, 1, 1},
    };
    for (const Case& k : cases) {
        PointCanvas c;
        // Layers 5 and 1 have opposite settings, so the wanted Show and Search tell which layer
        // was looked up, if any.
        c.sc.Layers().ShowLayer[5] = 1, c.sc.Layers().SearchLayer[5] = 0;
        // Layer 1 is hidden, yet the plain and mirrored pastes want Show 1: they keep the buffer
        // point's own state. The attribute paste consults the table even when -1 keeps the layer,
        // hence Show 0 in the row with colour 7.
        c.sc.Layers().ShowLayer[1] = 0, c.sc.Layers().SearchLayer[1] = 1;
        ASSERT_EQ(c.sc.AddPointToBuffer(2, 1, 10, 0, 1, 1), 0);
        c.sc.CurrentBufferPoint->Name = "n";
        c.sc.Modified = false;
        // Starts as a failure code, so a kind that the switch does not handle fails the check for
        // 0.
        int result = -1;
        switch (k.kind) {
        case Plain:
            result = c.sc.PastePointBuffer(5, 5, 0, 0, 90, 1, 1);
            break;
        case ToLayer:
            result = c.sc.PastePointBufferToLayer(k.layer, 5, 5, 0, 0, 90, 1, 1);
            break;
        case WithAttributes:
            result = c.sc.PastePointBufferWithAttributes(k.color, k.layer, 5, 5, 0, 0, 90, 1, 1);
            break;
        case Mirrored:
            result = c.sc.PastePointBufferMirrored(MakeLine(20, -10, 20, 10));
            break;
        }
        EXPECT_EQ(result, 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
        ASSERT_EQ(c.sc.GetPointCount(), 1) << k.name;
        const TAPoint* p = c.sc.GetPoint(1);
        // Compared with a tolerance, since a turn by 90 degrees in floating point need not give
        // exact whole numbers.
        EXPECT_NEAR(p->X, k.wantX, 1e-4) << k.name;
        EXPECT_NEAR(p->Y, k.wantY, 1e-4) << k.name;
        EXPECT_EQ(p->COLOR, k.wantColor) << k.name;
        EXPECT_EQ(p->LAYAR, k.wantLayer) << k.name;
        EXPECT_EQ(p->Show, k.wantShow) << k.name;
        EXPECT_EQ(p->Search, k.wantSearch) << k.name;
        EXPECT_EQ(p->Flags, kSel) << k.name;
        EXPECT_EQ(p->Name, "n") << k.name;
        EXPECT_EQ(c.sc.CurrentPoint, p) << k.name;
        const TAPoint* b = c.sc.GetBufferPoint(1);
        EXPECT_EQ(b->X, 10) << k.name << ": the buffer stays";
        EXPECT_EQ(b->LAYAR, 1) << k.name;
    }
}

TEST(PointBuffer, ScaledPasteScalesAboutTheCentre) {
    PointCanvas c;
    ASSERT_EQ(c.sc.AddPointToBuffer(2, 0, 12, 14, 1, 1), 0);
    // Each axis is scaled on its own about (10, 10): x becomes 10 + (12 - 10) * 2 = 14 and y
    // becomes 10 + (14 - 10) * 3 = 22.
    ASSERT_EQ(c.sc.PastePointBuffer(0, 0, 10, 10, 0, 2, 3), 0);
    EXPECT_NEAR(c.sc.GetPoint(1)->X, 14, 1e-4);
    EXPECT_NEAR(c.sc.GetPoint(1)->Y, 22, 1e-4);
}

TEST(PointBuffer, PreviewsDrawOnTheControlAlone) {
    struct Case {
        const char* name;
        bool moved;
        int color;
        // Colour 0 means two things: the preview without a move takes it as the point's own
        // colour, the moved preview draws in index 0 itself.
        int wantColor; // the buffer point's own is 3
        // The buffer point (20, 10) doubled about the origin is (40, 20), and the move by (10, 5)
        // makes it (50, 25).
        int wantX, wantY;
    } const cases[] = {
        {"own colour for 0", false, 0, 3, 40, 20},
        {"given colour", false, 6, 6, 40, 20},
        {"moved, colour 0 as given", true, 0, 0, 50, 25},
        {"moved, given colour", true, 6, 6, 50, 25},
    };
    for (const Case& k : cases) {
        PointCanvas c;
        // A colour unlike the background, because a dot drawn in colour 0 would not stand out on a
        // surface filled with Palette[0].
        c.sc.ControlSurface.Fill(0x0A0B0C);
        ASSERT_EQ(c.sc.AddPointToBuffer(3, 0, 20, 10, 1, 1), 0);
        c.sc.Modified = false;
        if (k.moved)
            c.sc.PreviewPointBufferMoved(pmCopy, 1, 10, 5, 0, 0, 0, 2, 2, k.color);
        else
            c.sc.PreviewPointBuffer(pmCopy, 1, 0, 0, 0, 2, 2, k.color);
        // A preview sets Modified although it adds no point to the drawing and leaves the back
        // buffer alone.
        EXPECT_TRUE(c.sc.Modified) << k.name;
        EXPECT_TRUE(DotShows(c.sc.ControlSurface, k.wantX, k.wantY, c.Pen(k.wantColor))) << k.name;
        EXPECT_TRUE(DotShows(c.sc.BackBuffer, k.wantX, k.wantY, c.sc.Palette[0])) << k.name;
        EXPECT_EQ(c.sc.GetPointCount(), 0) << k.name;
    }
}

TEST(PointBuffer, NamingTouchesSelectedPointsOnly) {
    PointCanvas c;
    TAPoint* a = c.Add(1, 1);
    TAPoint* b = c.Add(2, 2);
    b->Flags = kSel;
    // The adds above have set the flag, so it is cleared to show that naming does not set it.
    c.sc.Modified = false;
    c.sc.NameSelectedPoints("tag");
    EXPECT_TRUE(a->Name.empty());
    EXPECT_EQ(b->Name, "tag");
    EXPECT_FALSE(c.sc.Modified);
}

TEST(PointBuffer, AllKindsOperationsTakePoints) {
    PointCanvas c;
    TAPoint* inside = c.Add(50, 50, 3);
    c.Add(150, 50, 3);
    c.sc.SelectInRect(40, 40, 60, 60);
    EXPECT_EQ(inside->Flags, kSel);
    // The box starts inverted, so the first copy sets all four sides. The copy of (50, 50) with
    // offset (1, 1) gives 51.
    float minX = 1000, minY = 1000, maxX = -1000, maxY = -1000;
    c.sc.CopySelectedToBufferOffset(minX, minY, maxX, maxY, 1, 1);
    EXPECT_EQ(minX, 51);
    EXPECT_EQ(maxY, 51);
    // Without this the offset copy at (51, 51) would be pasted too, and the count below would be 4
    // and not 3.
    EXPECT_EQ(c.sc.ClearBuffers(), 0);
    EXPECT_TRUE(c.sc.PointBuffer.Empty());
    EXPECT_EQ(c.sc.CopySelectedToBuffer(), 0);
    // Centre, factors and angle come first and the move (10, 0) last, so the copy of (50, 50)
    // lands at x = 60.
    EXPECT_EQ(c.sc.PasteBuffer(0, 0, 1, 1, 0, 10, 0), 0);
    ASSERT_EQ(c.sc.GetPointCount(), 3);
    EXPECT_EQ(c.sc.GetPoint(3)->X, 60);
    EXPECT_EQ(c.sc.GetPoint(3)->Flags, kSel);
    // The original and its pasted copy are both selected and both go. The point at (150, 50) was
    // never selected and is the one left.
    EXPECT_EQ(c.sc.DeleteSelected(), 0);
    EXPECT_EQ(c.sc.GetPointCount(), 1);
}

// --- Markers -------------------------------------------------------------------------------

TEST(Marker, NeverSelectedAndDrawnOnTheControlOnly) {
    PointCanvas c;
    // With this flag on, a new drawing point would be selected at once; a marker must stay at
    // Flags 0.
    c.sc.PickUpFlg = true;
    ASSERT_EQ(c.sc.AddMarkerAndDraw(15, 2, 50, 40, 1, 1), 0);
    EXPECT_TRUE(c.sc.Modified);
    ASSERT_EQ(c.sc.Markers.Count(), 1);
    const TAPoint* m = c.sc.CurrentMarker;
    EXPECT_EQ(m->Flags, 0);
    EXPECT_EQ(m->LAYAR, 2);
    EXPECT_EQ(c.sc.GetPointCount(), 0) << "markers are no drawing points";
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 50, 40, c.Pen(15)));
    EXPECT_TRUE(DotShows(c.sc.ControlSurface, 50, 40, c.sc.Palette[0])) << "hollow";
    EXPECT_TRUE(SquareShows(c.sc.BackBuffer, 50, 40, c.sc.Palette[0]));

    // The next presentation of the back buffer shows the drawing without the marker.
    ASSERT_EQ(c.sc.Redraw(true, true), 0);
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 50, 40, c.sc.Palette[0]));
    EXPECT_EQ(c.sc.Markers.Count(), 1) << "the redraw keeps the marker list";
}

TEST(Marker, DrawMarkersUsesTheGivenColourAndErasesWithColourZero) {
    PointCanvas c;
    // The markers have colours 3 and 4 of their own, yet both must show 15 below: DrawMarkers goes
    // by its argument.
    c.sc.AddMarker(3, 0, 30, 30, 1, 1);
    c.sc.AddMarker(4, 0, 60, 30, 1, 1);
    EXPECT_EQ(c.sc.DrawMarkers(15), 0);
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 30, 30, c.Pen(15)));
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 60, 30, c.Pen(15)));
    EXPECT_EQ(c.sc.DrawMarkers(0), 0);
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 30, 30, c.sc.Palette[0]));
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 60, 30, c.sc.Palette[0]));
}

TEST(Marker, SquaresDrawnTwiceInNotXorLeaveTheControlUnchanged) {
    PointCanvas c;
    ASSERT_EQ(c.sc.AddLineAndDraw(2, 1, 10, 30, 190, 30, 0, 1, 1), 0);
    c.sc.AddMarker(15, 0, 50, 30, 1, 1); // on the line
    c.sc.AddMarker(15, 0, 80, 60, 1, 1);
    c.sc.AddMarker(15, 0, 0, 0, 1, 1); // at the corner, partly off the control
    // A deep copy is taken, so the squares drawn later cannot change the picture they are compared
    // with.
    const QImage before = c.sc.ControlSurface.Image().copy();
    // In NOT-XOR a pen of the marker colour shows that colour on the white background.
    c.sc.SetPenMode(pmNotXor);
    c.sc.SetPenColor(15, 0);
    // NOT-XOR undoes itself: a screen bit 1 with a pen bit 0 becomes 0 in the first pass and 1
    // again in the second. On white, where all bits are 1, the first pass gives the pen colour
    // itself.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& m : c.sc.Markers)
            c.sc.DrawSquareMark(m->X, m->Y);
        if (pass == 0) {
            // Only the marker on plain background is checked. Over the line the first one mixes
            // with the line's colour, and the one at the corner is partly cut off.
            EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 80, 60, c.Pen(15)));
        }
    }
    EXPECT_TRUE(c.sc.ControlSurface.Image() == before);
}

TEST(Marker, RedrawAndDeleteByIndex) {
    PointCanvas c;
    // An empty list: nothing happens, nothing changes.
    EXPECT_EQ(c.sc.DeleteMarker(0), 0);
    EXPECT_EQ(c.sc.RedrawMarker(0, 15), 0);
    EXPECT_FALSE(c.sc.Modified);

    for (int i = 0; i < 3; ++i)
        c.sc.AddMarker(15, 0, 20.0f + 30 * i, 20, 1, 1);
    // Markers is indexed from zero, as are RedrawMarker and DeleteMarker, while GetPoint counts
    // from one.
    TAPoint* first = c.sc.Markers[0];
    TAPoint* last = c.sc.Markers[2];
    // An index outside a filled list gives -1, whereas index 0 on the empty list above gave 0.
    EXPECT_EQ(c.sc.RedrawMarker(3, 15), -1);
    EXPECT_EQ(c.sc.RedrawMarker(-1, 15), -1);
    // Redrawing makes the marker current. That matters further down, where index 0 is deleted and
    // CurrentMarker has to move on to the last marker left.
    EXPECT_EQ(c.sc.RedrawMarker(0, 15), 0);
    EXPECT_EQ(c.sc.CurrentMarker, first);
    EXPECT_TRUE(SquareShows(c.sc.ControlSurface, 20, 20, c.Pen(15)));

    c.sc.Modified = false;
    EXPECT_EQ(c.sc.DeleteMarker(5), -1);
    EXPECT_EQ(c.sc.DeleteMarker(0), 0);
    EXPECT_TRUE(c.sc.Modified);
    ASSERT_EQ(c.sc.Markers.Count(), 2);
    EXPECT_EQ(c.sc.CurrentMarker, last) << "the deleted marker is no longer current";
    // Back-steps go on removing the last one.
    EXPECT_EQ(c.sc.DeleteMarker(1), 0);
    EXPECT_EQ(c.sc.DeleteMarker(0), 0);
    EXPECT_TRUE(c.sc.Markers.Empty());
    EXPECT_EQ(c.sc.CurrentMarker, nullptr);
}

TEST(Marker, ClearFreesEveryMarker) {
    PointCanvas c;
    c.sc.AddMarker(15, 0, 1, 1, 1, 1);
    c.sc.AddMarker(15, 0, 2, 2, 1, 1);
    c.sc.Modified = false;
    EXPECT_EQ(c.sc.ClearMarkers(), 0);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_TRUE(c.sc.Markers.Empty());
    EXPECT_EQ(c.sc.CurrentMarker, nullptr);
    // The list is empty by now, so a marker is added again to show that ClearShapes removes
    // markers along with the shapes.
    c.sc.AddMarker(15, 0, 1, 1, 1, 1);
    c.sc.ClearShapes();
    EXPECT_TRUE(c.sc.Markers.Empty());
}

} // namespace
