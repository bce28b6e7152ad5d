// The polygon family: storing (whole copies, box and frame polygons, refusals), picks by
// containment and by edge, finds that prefer part polygons, rectangle selections by vertices,
// pastes whose textures follow the transform, previews, the conversion into lines, erasing and
// highlighting, and the place of the two polygon passes in a full redraw.
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Typed as TByte to match the flag bytes it is compared with. Most checks use equality with the
// whole byte rather than a bit test, so they also fail when a stray extra bit is set beside the
// selection bit.
constexpr TByte kSel = kSelectedFlag;
constexpr TColor kWhite = 0xFFFFFF;

// A bare coordinate pair, so that vertex tables can be written as nested braces. PolyPoint has a
// third member, which these tables leave out.
struct TXY {
    float X, Y;
};

// Sets x and y only and keeps the given order. That order matters: consecutive cells form the
// edges, and the last cell joins back to the first.
std::vector<PolyPoint> Cells(std::initializer_list<TXY> points) {
    std::vector<PolyPoint> cells;
    for (const TXY& p : points) {
        PolyPoint c;
        c.x = p.X, c.y = p.Y;
        cells.push_back(c);
    }
    return cells;
}

// The order fixes which side is which edge. It starts at (x1, y1) and goes first along x = x1, so
// the first edge is the left side, and the closing edge runs from (x2, y1) back to (x1, y1). The
// edge picks and the test that stores only three cells depend on this.
std::vector<PolyPoint> SquareCells(float x1, float y1, float x2, float y2) {
    return Cells({{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}});
}

// The count is asserted first because the loop indexes Vertices by the length of the expected
// list. A failed ASSERT leaves only this helper, so the calling test goes on. The tolerance of
// 1e-3 absorbs float rounding in rotated vertices, whose expected values are written to three
// decimals.
void ExpectVertices(const TAPolygon& p, std::initializer_list<TXY> want, const std::string& what) {
    ASSERT_EQ(p.Count(), int(want.size())) << what;
    int i = 0;
    for (const TXY& w : want) {
        EXPECT_NEAR(p.Vertices[size_t(i)].x, w.X, 1e-3) << what << " vertex " << i;
        EXPECT_NEAR(p.Vertices[size_t(i)].y, w.Y, 1e-3) << what << " vertex " << i;
        ++i;
    }
}

// World coordinates equal the pixels (y down): pick distances read as pixels.
struct PolygonCanvas : TPixelCanvasBase {
    // Both surfaces start filled with Palette[0], so a pixel test can take "equals Palette[0]" to
    // mean nothing was painted there.
    PolygonCanvas() : TPixelCanvasBase(400, 300) { FillSurfaces(sc, sc.Palette[0]); }
    // Adds with fill colour 2, fill style 0 and a 256 x 256 texture at angle 0. A failed add is
    // reported with EXPECT, since ASSERT cannot be used in a function that returns a value. The
    // returned pointer still belongs to the canvas: only DeletePolygon hands ownership out.
    TAPolygon* Add(const std::vector<PolyPoint>& cells, int layer = 0, int search = 1, int show = 1,
                   int lineColor = 1, int lineType = 1) {
        EXPECT_EQ(sc.AddPolygon(cells, int(cells.size()), lineColor, lineType, 2, 0, layer, show,
                                search, "", 256, 256, 0),
                  0);
        return sc.CurrentPolygon;
    }
    TAPolygon* AddSquare(float x1, float y1, float x2, float y2, int layer = 0, int search = 1) {
        return Add(SquareCells(x1, y1, x2, y2), layer, search);
    }
    // The attributes differ from those in Add: line colour 3, line type 2, fill 4 with style 1,
    // layer 5, texture angle 10. The paste tests expect these numbers back or derive their own
    // from them.
    TAPolygon* AddToBuffer(const std::vector<PolyPoint>& cells) {
        EXPECT_EQ(sc.AddPolygonToBuffer(cells, int(cells.size()), 3, 2, 4, 1, 5, 1, 1, "t.jpg", 256,
                                        256, 10),
                  0);
        return sc.CurrentBufferPolygon;
    }
};

// --- Storing -------------------------------------------------------------------------------

TEST(PolygonAdd, NewPolygonsStartPlainAndFollowPickUp) {
    // PickUpFlg decides whether a newly added polygon starts selected. All the other starting
    // values must be the same in both runs.
    for (const bool pickUp : {false, true}) {
        PolygonCanvas c;
        c.sc.PickUpFlg = pickUp;
        const auto cells = SquareCells(10, 10, 50, 50);
        // The count of 3 is smaller than the four cells passed, so only the first three may be
        // stored. Neighbouring attributes get different values (7, 2, 9, 3, 4, then 1 and 0), so
        // that two swapped arguments would fail a check below.
        ASSERT_EQ(c.sc.AddPolygon(cells, 3, 7, 2, 9, 3, 4, 1, 0, "tile.jpg", 20, 30, 15), 0);
        const TAPolygon& p = *c.sc.CurrentPolygon;
        const std::string what = pickUp ? "pick up" : "no pick up";
        EXPECT_TRUE(c.sc.Modified) << what;
        ExpectVertices(p, {{10, 10}, {10, 50}, {50, 50}}, what + " first three cells");
        EXPECT_EQ(p.Flags, pickUp ? kSel : 0) << what;
        EXPECT_EQ(p.PartFlags, 0) << what;
        EXPECT_EQ(p.ImageIndex, -1) << what;
        EXPECT_EQ(p.BAlpha, 0) << what;
        EXPECT_EQ(p.LColor, 7) << what;
        EXPECT_EQ(p.LStyle, 2) << what;
        EXPECT_EQ(p.BColor, 9) << what;
        EXPECT_EQ(p.BStyle, 3) << what;
        EXPECT_EQ(p.LAYAR, 4) << what;
        EXPECT_EQ(p.Search, 0) << what;
        EXPECT_EQ(p.TextureFile, "tile.jpg") << what;
        EXPECT_EQ(p.TextureHeight, 30) << what;
        EXPECT_EQ(p.ExtraColor1, 9) << what << ": the fill colour in both spare colours";
        EXPECT_EQ(p.ExtraColor2, 9) << what;
        EXPECT_EQ(p.ExtraValue, 0) << what;
        // Polygons in the work buffer start selected whatever PickUpFlg says, unlike those added
        // to the drawing. This run therefore expects kSel in both passes of the loop.
        ASSERT_EQ(c.sc.AddPolygonToBuffer(cells, 4, 7, 2, 9, 3, 4, 1, 0, "", 20, 30, 15), 0);
        const TAPolygon& buffered = *c.sc.CurrentBufferPolygon;
        EXPECT_EQ(buffered.Flags, kSel) << what;
        EXPECT_EQ(buffered.ExtraColor1, 9) << what;
        EXPECT_EQ(buffered.ExtraColor2, 9) << what;
        EXPECT_EQ(buffered.ExtraValue, 0) << what;
    }
}

TEST(PolygonAdd, RefusalsStoreNothing) {
    const auto cells = SquareCells(10, 10, 50, 50);
    // Each case must return 1 and leave the list empty, yet Modified is set all the same. The
    // array holds four cells, so a count of 5 would read past its end and -1 is no count at all.
    // The two-vertex case goes through the drawing variant, since plain AddPolygon accepts short
    // polygons, as the robustness test shows.
    struct Case {
        const char* name;
        int count;
        bool drawn;
        bool modified;
    } const cases[] = {
        {"two vertices drawn", 2, true, true},
        {"count beyond the array", 5, false, true},
        {"negative count", -1, false, true},
    };
    for (const Case& k : cases) {
        PolygonCanvas c;
        const int r = k.drawn
                          ? c.sc.AddPolygonAndDraw(cells, k.count, 1, 1, 2, 0, 0, 1, 1, "", 1, 1, 0)
                          : c.sc.AddPolygon(cells, k.count, 1, 1, 2, 0, 0, 1, 1, "", 1, 1, 0);
        EXPECT_EQ(r, 1) << k.name;
        EXPECT_EQ(c.sc.GetPolygonCount(), 0) << k.name;
        EXPECT_EQ(c.sc.Modified, k.modified) << k.name;
    }
}

TEST(PolygonAdd, CopyKeepsEveryFieldAndSetClearsTheFlags) {
    PolygonCanvas c;
    TAPolygon* a = c.AddSquare(10, 10, 50, 50);
    // Extra bits are set beside the selection bit here and beside the part bit below, to show that
    // a copy takes both flag bytes whole. A paste behaves differently and reduces them to the
    // selection and part bits.
    a->Flags = kSel | 0x01;
    a->PartFlags = kPartPolygonFlag | 0x20;
    a->Name = "roof";
    a->ImageIndex = 4;
    a->BAlpha = 90;
    ASSERT_EQ(c.sc.AddPolygonCopy(*a), 0);
    TAPolygon* copy = c.sc.CurrentPolygon;
    ASSERT_NE(copy, a);
    EXPECT_EQ(copy->Flags, a->Flags);
    EXPECT_EQ(copy->PartFlags, a->PartFlags);
    EXPECT_EQ(copy->Name, "roof");
    EXPECT_EQ(copy->ImageIndex, 4);
    EXPECT_EQ(copy->BAlpha, 90);
    ExpectVertices(*copy, {{10, 10}, {10, 50}, {50, 50}, {50, 10}}, "copy");

    // Cleared because the adds above may have set it; otherwise the next check would say nothing
    // about SetPolygon.
    c.sc.Modified = false;
    ASSERT_EQ(c.sc.SetPolygon(copy, 3, 4, 5, 6, 7, 1, 1, "", "", 10, 10, 0), 0);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(copy->Flags, 0) << "deselected";
    EXPECT_EQ(copy->PartFlags, 0) << "now a pattern polygon";
    EXPECT_EQ(copy->Name, "");
    EXPECT_EQ(copy->LAYAR, 7);
    EXPECT_EQ(copy->Count(), 4) << "vertices kept";
    EXPECT_EQ(copy->ImageIndex, 4) << "the same texture keeps its cached cell";
    // ImageIndex belongs to the texture file name. A change of name has to reset it to -1, the
    // value a new polygon starts with, or the polygon would go on using the image of its former
    // texture.
    ASSERT_EQ(c.sc.SetPolygon(copy, 3, 4, 5, 6, 7, 1, 1, "", "brick.bmp", 10, 10, 0), 0);
    EXPECT_EQ(copy->ImageIndex, -1) << "another texture forgets it";
}

TEST(PolygonAdd, BoxAndFramePolygons) {
    // For a frame, a and b are the anchor point and c and d the width and height. Anchor 2 puts
    // the point at the corner with the smallest x and y; anchor 8 puts it in the centre, so (20,
    // 20) with 10 x 4 spans 15 to 25 and 18 to 22. For a box, a, b and c, d are opposite corners,
    // and the angle sets the direction of the first edge: at 90 degrees the same rectangle is
    // walked along y first.
    struct Case {
        const char* name;
        bool frame;
        int anchor;
        float a, b, c, d, angle;
        int result;
        std::initializer_list<TXY> vertices;
    } const cases[] = {
        {"frame anchor 2", true, 2, 0, 0, 10, 5, 0, 0, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}},
        {"frame anchor 8", true, 8, 20, 20, 10, 4, 0, 0, {{15, 18}, {15, 22}, {25, 22}, {25, 18}}},
        {"frame of no height", true, 2, 0, 0, 10, 0, 0, 1, {}},
        {"box at 0 degrees", false, 0, 0, 0, 10, 5, 0, 0, {{0, 0}, {10, 0}, {10, 5}, {0, 5}}},
        {"box at 90 degrees", false, 0, 0, 0, 10, 5, 90, 0, {{0, 0}, {0, 5}, {10, 5}, {10, 0}}},
        {"box of coincident corners", false, 0, 3, 3, 3, 3, 0, 1, {}},
    };
    for (const Case& k : cases) {
        PolygonCanvas c;
        const int r = k.frame ? c.sc.AddFramePolygonAndDraw(k.anchor, 1, k.a, k.b, k.c, k.d,
                                                            k.angle, 1, 2, 0, 0, 1, 1, "", 1, 1, 0)
                              : c.sc.AddBoxPolygonAndDraw(1, 1, k.a, k.b, k.c, k.d, k.angle, 2, 0,
                                                          0, 1, 1, "", 1, 1, 0);
        EXPECT_EQ(r, k.result) << k.name;
        // A refused shape must leave the list empty, and the loop moves on because there is no
        // first polygon to look at. GetPolygon counts from 1.
        if (k.result != 0) {
            EXPECT_EQ(c.sc.GetPolygonCount(), 0) << k.name;
            continue;
        }
        ASSERT_EQ(c.sc.GetPolygonCount(), 1) << k.name;
        ExpectVertices(*c.sc.GetPolygon(1), k.vertices, k.name);
    }
}

// --- Picking and finding -------------------------------------------------------------------

TEST(PolygonPick, OverlapGoesToTheLastPolygonAndFindsPreferPartPolygons) {
    // The squares share the area from 40 to 60, so (50, 50) lies in both. With equal kinds the
    // later polygon, B, is found; with mixed kinds the part polygon is found even if it was added
    // first. The pick takes no notice of the kind and goes to B in all four cases.
    struct Case {
        const char* name;
        bool aPart, bPart;
        int found; // 0: A, 1: B
    } const cases[] = {
        {"both pattern", false, false, 1},
        {"both part", true, true, 1},
        {"A part, B pattern", true, false, 0},
        {"A pattern, B part", false, true, 1},
    };
    for (const Case& k : cases) {
        PolygonCanvas c;
        TAPolygon* a = c.AddSquare(10, 10, 60, 60);
        TAPolygon* b = c.AddSquare(40, 40, 90, 90);
        if (k.aPart) a->PartFlags = kPartPolygonFlag;
        if (k.bPart) b->PartFlags = kPartPolygonFlag;
        ASSERT_TRUE(c.sc.PickPolygon(50, 50)) << k.name;
        EXPECT_EQ(b->Flags, kSel) << k.name << ": the pick toggles the later polygon";
        EXPECT_EQ(a->Flags, 0) << k.name;
        ASSERT_TRUE(c.sc.FindPolygonAt(50, 50)) << k.name;
        EXPECT_EQ(c.sc.FoundPolygon, k.found == 0 ? a : b) << k.name;
        EXPECT_EQ(b->Flags, kSel) << k.name << ": the find changes no flag";
    }
}

TEST(PolygonPick, PickTogglesAndMissesOutsideOrUnsearchable) {
    PolygonCanvas c;
    TAPolygon* p = c.AddSquare(10, 10, 60, 60);
    // Picking is a toggle, so the second pick at the same point still reports a hit but clears the
    // selection again.
    EXPECT_TRUE(c.sc.PickPolygon(30, 30));
    EXPECT_EQ(p->Flags, kSel);
    EXPECT_TRUE(c.sc.PickPolygon(30, 30));
    EXPECT_EQ(p->Flags, 0);
    EXPECT_FALSE(c.sc.PickPolygon(100, 100));
    // Picks and finds filter on different fields. With Search at 0 the polygon can no longer be
    // picked but is still found; only clearing Show hides it from the find.
    p->Search = 0;
    EXPECT_FALSE(c.sc.PickPolygon(30, 30));
    EXPECT_TRUE(c.sc.FindPolygonAt(30, 30)) << "finds look at visible polygons";
    p->Show = 0;
    EXPECT_FALSE(c.sc.FindPolygonAt(30, 30));
}

TEST(PolygonPick, EdgePickHandsTheEdgeOverAsALine) {
    // The square spans 10 to 60, so (12, 30) is 2 pixels from the left edge and (30, 12) is 2
    // pixels from the closing edge, which exists only between the last vertex and the first. The
    // point (35, 35) is 25 pixels from all four sides: containment does not count as an edge hit.
    // Both the pick and the find refuse an unsearchable polygon here, unlike FindPolygonAt.
    struct Case {
        const char* name;
        int x, y;
        int search;
        bool hit;
        TXY from, to;
    } const cases[] = {
        {"left edge", 12, 30, 1, true, {10, 10}, {10, 60}},
        {"closing edge", 30, 12, 1, true, {60, 10}, {10, 10}},
        {"inside, far from edges", 35, 35, 1, false, {}, {}},
        {"edge of an unsearchable polygon", 12, 30, 0, false, {}, {}},
    };
    for (const Case& k : cases) {
        for (const bool find : {false, true}) {
            PolygonCanvas c;
            c.Add(SquareCells(10, 10, 60, 60), 3, k.search, 1, 8, 5);
            // The caller's line is filled in only partly. The end points, colour and style come
            // from the polygon, while a name and layer set beforehand must survive; the polygon
            // itself lies on layer 3, so a copied layer would show up as 3 instead of 9.
            TALine line;
            line.Name = "kept";
            line.LAYAR = 9;
            const bool hit = find ? c.sc.FindPolygonEdgeAt(k.x, k.y, line)
                                  : c.sc.PickPolygonEdge(k.x, k.y, line);
            const std::string what = std::string(k.name) + (find ? " (find)" : " (pick)");
            ASSERT_EQ(hit, k.hit) << what;
            // Even the pick variant leaves the polygon unselected. The hit is reported only
            // through the return value and the line.
            EXPECT_EQ(c.sc.CurrentPolygon->Flags, 0) << what;
            if (!hit) continue;
            EXPECT_EQ(line.X1, k.from.X) << what;
            EXPECT_EQ(line.Y1, k.from.Y) << what;
            EXPECT_EQ(line.X2, k.to.X) << what;
            EXPECT_EQ(line.Y2, k.to.Y) << what;
            EXPECT_EQ(line.COLOR, 8) << what;
            EXPECT_EQ(line.STYLE, 5) << what;
            EXPECT_EQ(line.Name, "kept") << what;
            EXPECT_EQ(line.LAYAR, 9) << what;
        }
    }
}

// --- Rectangle selections ------------------------------------------------------------------

TEST(PolygonSelect, RectangleVariantsCountVertices) {
    // The rectangle (20, 20)-(100, 100): one square wholly inside, one cutting it (one vertex
    // inside), one wholly outside, and an unsearchable one inside that starts selected.
    enum { kInside, kCutting, kOutside, kHidden };
    // The want columns follow the order of the enum above. The cutting square has only (90, 90)
    // inside, one vertex of four. "Select" therefore clears it, "exclude" leaves it selected, and
    // "select outside" clears it as well, because that one needs all four vertices outside. The
    // unsearchable square stays selected in every row, which shows that none of the operations
    // touches it.
    struct Case {
        const char* name;
        void (TScaleCanvas::*op)(int, int, int, int);
        bool startSelected;
        bool want[4];
    } const cases[] = {
        {"select", &TScaleCanvas::SelectPolygonsInRect, true, {true, false, false, true}},
        {"include", &TScaleCanvas::IncludePolygonsInRect, false, {true, false, false, true}},
        {"include keeps", &TScaleCanvas::IncludePolygonsInRect, true, {true, true, true, true}},
        {"exclude", &TScaleCanvas::ExcludePolygonsInRect, true, {false, true, true, true}},
        {"select outside",
         &TScaleCanvas::SelectPolygonsOutsideRect,
         true,
         {false, false, true, true}},
    };
    for (const Case& k : cases) {
        PolygonCanvas c;
        // The array must be in the same order as the enum, since the index is used both for the
        // hidden start state and for the expected column.
        TAPolygon* polygons[4] = {c.AddSquare(30, 30, 60, 60), c.AddSquare(90, 90, 150, 150),
                                  c.AddSquare(200, 200, 250, 250),
                                  c.AddSquare(40, 40, 50, 50, 0, 0)};
        for (int i = 0; i < 4; ++i)
            polygons[i]->Flags = (k.startSelected || i == kHidden) ? kSel : 0;
        (c.sc.*k.op)(20, 20, 100, 100);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(polygons[i]->Flags == kSel, k.want[i]) << k.name << " polygon " << i;
    }
}

TEST(PolygonSelect, OutsideSelectionOfAllKindsTakesNeitherCutNorInsidePolygon) {
    PolygonCanvas c;
    TAPolygon* inside = c.AddSquare(30, 30, 60, 60);
    TAPolygon* cut = c.AddSquare(90, 90, 150, 150);
    TAPolygon* outside = c.AddSquare(200, 200, 250, 250);
    // This call covers all kinds of shapes, not just polygons, but must treat polygons as
    // SelectPolygonsOutsideRect does: one vertex inside the rectangle is enough to keep the
    // polygon out of the selection.
    c.sc.SelectOutsideRect(20, 20, 100, 100);
    EXPECT_EQ(inside->Flags, 0);
    EXPECT_EQ(cut->Flags, 0);
    EXPECT_EQ(outside->Flags, kSel);
}

TEST(PolygonSelect, ByAttributesTakesLineColourOrLineTypeOrLayer) {
    PolygonCanvas c;
    // The search below asks for line colour 3, line type 2 or layer 6, and each of the first three
    // polygons matches exactly one of them. The fifth matches colour and type but lies outside the
    // rectangle, so position is required in addition to a match.
    TAPolygon* colour = c.Add(SquareCells(30, 30, 40, 40), 0, 1, 1, 3, 1);
    TAPolygon* type = c.Add(SquareCells(30, 30, 40, 40), 0, 1, 1, 1, 2);
    TAPolygon* layer = c.Add(SquareCells(30, 30, 40, 40), 6, 1, 1, 1, 1);
    TAPolygon* none = c.Add(SquareCells(30, 30, 40, 40), 0, 1, 1, 1, 1);
    TAPolygon* far = c.Add(SquareCells(230, 230, 240, 240), 0, 1, 1, 3, 2);
    // Starts selected to show that the call replaces the selection: a polygon inside the rectangle
    // that matches nothing is deselected, not left alone.
    none->Flags = kSel;
    c.sc.SelectPolygonsInRectByAttributes(3, 2, 20.5f, 20.5f, 100.5f, 100.5f, 6);
    EXPECT_EQ(colour->Flags, kSel);
    EXPECT_EQ(type->Flags, kSel);
    EXPECT_EQ(layer->Flags, kSel);
    EXPECT_EQ(none->Flags, 0);
    EXPECT_EQ(far->Flags, 0);
}

// --- Work buffer ---------------------------------------------------------------------------

TEST(PolygonPaste, TransformsCarryTheTexture) {
    // The buffered texture is 256 x 256 at 10 degrees. Scales 2 and 0.5 with a turn of 30 give 512
    // x 128 at 40. At scale 0.001 the tile would be 0.256, below 1, so the size comes from the
    // pasted polygon instead: its extent of 100 x 50 shrinks to 0.1 x 0.05, and adding 1 gives 1.1
    // x 1.05. Mirroring leaves size and angle as they were.
    struct Case {
        const char* name;
        int which; // 0 plain, 1 to layer, 2 with attributes, 3 mirrored
        float sx, sy, angle;
        float width, height, textureAngle;
    } const cases[] = {
        {"scaled and turned", 0, 2, 0.5f, 30, 512, 128, 40},
        {"to a layer", 1, 2, 0.5f, 30, 512, 128, 40},
        {"attributes, tile shrunk below 1 takes the extent plus 1", 2, 0.001f, 0.001f, 0, 1.1f,
         1.05f, 10},
        {"attributes, ordinary", 2, 0.5f, 0.5f, 90, 128, 128, 100},
        {"mirrored keeps the texture", 3, 1, 1, 0, 256, 256, 10},
    };
    for (const Case& k : cases) {
        PolygonCanvas c;
        // Layer 7 is shown but not searchable, layer 5 is both. A polygon pasted to layer 7 must
        // take over that layer's search setting, so its Search drops from 1 to 0.
        c.sc.Layers().ShowLayer[7] = 1, c.sc.Layers().SearchLayer[7] = 0;
        c.sc.Layers().ShowLayer[5] = 1, c.sc.Layers().SearchLayer[5] = 1;
        TAPolygon* b = c.AddToBuffer(Cells({{0, 0}, {100, 0}, {100, 50}}));
        b->Name = "wing";
        // The 0x20 here and the 0x01 below must not reach the drawing. The pasted polygon is
        // expected to carry exactly the selection bit in Flags and exactly the part bit in
        // PartFlags.
        b->PartFlags = kPartPolygonFlag | 0x20;
        b->Flags = 0x01 | kSel;
        b->ImageIndex = 2;
        b->BAlpha = 70;
        c.sc.Modified = false;
        TALine axis;
        axis.X1 = 0, axis.Y1 = 0, axis.X2 = 10, axis.Y2 = 0; // the x axis
        int r = 0;
        switch (k.which) {
        case 0:
            r = c.sc.PastePolygonBuffer(0, 0, 0, 0, k.angle, k.sx, k.sy);
            break;
        case 1:
            r = c.sc.PastePolygonBufferToLayer(7, 0, 0, 0, 0, k.angle, k.sx, k.sy);
            break;
        case 2:
            // An attribute given as -1 keeps its buffered value, so LColor stays 3, while the 6
            // replaces line type 2.
            r = c.sc.PastePolygonBufferWithAttributes(-1, 6, 0, 0, 0, 0, k.angle, k.sx, k.sy, -1,
                                                      "");
            break;
        default:
            r = c.sc.PastePolygonBufferMirrored(axis);
            break;
        }
        ASSERT_EQ(r, 0) << k.name;
        ASSERT_EQ(c.sc.GetPolygonCount(), 1) << k.name;
        const TAPolygon& p = *c.sc.GetPolygon(1);
        EXPECT_TRUE(c.sc.Modified) << k.name;
        EXPECT_NEAR(p.TextureWidth, k.width, 1e-4) << k.name;
        EXPECT_NEAR(p.TextureHeight, k.height, 1e-4) << k.name;
        EXPECT_NEAR(p.TextureAngle, k.textureAngle, 1e-4) << k.name;
        EXPECT_EQ(p.Flags, kSel) << k.name;
        EXPECT_EQ(p.PartFlags, kPartPolygonFlag) << k.name;
        EXPECT_EQ(p.Name, "wing") << k.name;
        EXPECT_EQ(p.ImageIndex, 2) << k.name;
        EXPECT_EQ(p.BAlpha, 70) << k.name;
        EXPECT_EQ(p.TextureFile, "t.jpg") << k.name;
        EXPECT_EQ(p.LAYAR, k.which == 1 ? 7 : 5) << k.name;
        EXPECT_EQ(p.Search, k.which == 1 ? 0 : 1) << k.name;
        EXPECT_EQ(p.LStyle, k.which == 2 ? 6 : 2) << k.name;
        EXPECT_EQ(p.LColor, 3) << k.name;
        if (k.which == 3) ExpectVertices(p, {{0, 0}, {100, 0}, {100, -50}}, k.name);
        // The points are scaled before they are turned. (100, 50) becomes (200, 25), and turning
        // that by 30 degrees gives 200 * 0.866 - 25 * 0.5 = 160.705 and 200 * 0.5 + 25 * 0.866 =
        // 121.651. The other order would give different vertices, because the two scales differ.
        if (k.which == 0)
            ExpectVertices(p, {{0, 0}, {173.205f, 100}, {160.705f, 121.651f}}, k.name);
    }
}

TEST(PolygonPaste, NewTextureFileReplacesTheOldOnlyWhenGiven) {
    for (const std::string file : {"", "stone.jpg"}) {
        PolygonCanvas c;
        c.AddToBuffer(Cells({{0, 0}, {100, 0}, {100, 50}}));
        // Stands for an image already looked up for the buffered file. It may be carried over only
        // while the file stays the same; a new file name has to reset it to -1.
        c.sc.CurrentBufferPolygon->ImageIndex = 2;
        c.sc.PastePolygonBufferWithAttributes(-1, -1, 5, 5, 0, 0, 0, 1, 1, -1, file);
        EXPECT_EQ(c.sc.CurrentPolygon->TextureFile, file.empty() ? "t.jpg" : file) << file;
        EXPECT_EQ(c.sc.CurrentPolygon->ImageIndex, file.empty() ? 2 : -1) << "the cached cell";
        ExpectVertices(*c.sc.CurrentPolygon, {{5, 5}, {105, 5}, {105, 55}}, "moved " + file);
    }
}

TEST(PolygonCopy, OffsetCopiesMoveEveryVertexAndWidenTheBox) {
    PolygonCanvas c;
    TAPolygon* p = c.Add(Cells({{10, 20}, {40, 25}, {30, 60}}));
    p->Flags = kSel;
    p->PartFlags = kPartPolygonFlag;
    // The box is passed in and widened, not computed afresh, so it must start inverted: minima too
    // large and maxima too small, so that the first vertex replaces all four. With the offset (5,
    // -5), x runs from 10..40 to 15..45 and y from 20..60 to 15..55.
    float minX = 1000, minY = 1000, maxX = -1000, maxY = -1000;
    ASSERT_EQ(c.sc.CopySelectedPolygonsToBufferOffset(minX, minY, 5, -5, maxX, maxY), 0);
    EXPECT_EQ(minX, 15);
    EXPECT_EQ(minY, 15);
    EXPECT_EQ(maxX, 45);
    EXPECT_EQ(maxY, 55);
    ASSERT_EQ(c.sc.PolygonBuffer.Count(), 1);
    EXPECT_EQ(c.sc.CurrentBufferPolygon->Flags, kSel);
    EXPECT_EQ(c.sc.CurrentBufferPolygon->PartFlags, kPartPolygonFlag);
}

TEST(PolygonPreview, OutlinesOnTheControlAndModified) {
    PolygonCanvas c;
    // The last argument of the preview call is a palette index. Entry 4 gets a colour of its own,
    // so that an outline pixel cannot be mistaken for the background.
    c.sc.Palette[4] = 0x0000FF;
    c.AddToBuffer(Cells({{10, 10}, {100, 10}, {100, 80}}));
    // The move by (50, 50) puts the vertices at (60, 60), (150, 60) and (150, 130). The closing
    // edge has slope 70/90, so at x = 105 it passes y = 60 + 45 * 70/90 = 95, the pixel tested
    // first. At x = 130 the edge is at about y = 114, so (130, 80) is well inside the triangle.
    c.sc.PreviewPolygonBufferMoved(pmCopy, 50, 50, 0, 0, 0, 1, 1, 4);
    EXPECT_TRUE(c.sc.Modified);
    // The closing edge from (150, 130) back to (60, 60), drawn; the inside is not filled.
    EXPECT_EQ(c.sc.ControlSurface.Pixel(105, 95), 0x0000FFu);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(130, 80), c.sc.Palette[0]);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(105, 95), c.sc.Palette[0]) << "control only";
}

// --- Others --------------------------------------------------------------------------------

TEST(PolygonLines, ConvertAddsEveryEdgeClosingEdgeLast) {
    for (const bool selectedOnly : {false, true}) {
        PolygonCanvas c;
        TAPolygon* p = c.Add(Cells({{0, 0}, {10, 0}, {5, 8}}), 4, 0, 1, 6, 3);
        c.AddSquare(50, 50, 60, 60); // not selected
        p->Flags = kSel;
        c.sc.Modified = false;
        EXPECT_EQ(selectedOnly ? c.sc.ConvertSelectedPolygonsToLines()
                               : c.sc.ConvertPolygonsToLines(),
                  0);
        EXPECT_TRUE(c.sc.Modified);
        ASSERT_EQ(c.sc.GetLineCount(), selectedOnly ? 3 : 7);
        const TALine& last = *c.sc.GetLine(3);
        EXPECT_EQ(last.X1, 5);
        EXPECT_EQ(last.Y1, 8);
        EXPECT_EQ(last.X2, 0);
        EXPECT_EQ(last.Y2, 0);
        // The lines inherit the polygon's line colour, line type, layer and search setting. The
        // polygon is unsearchable and is converted all the same.
        EXPECT_EQ(last.COLOR, 6);
        EXPECT_EQ(last.STYLE, 3);
        EXPECT_EQ(last.LAYAR, 4);
        EXPECT_EQ(last.Search, 0);
        EXPECT_EQ(c.sc.GetPolygonCount(), 2) << "the polygons stay";
    }
}

TEST(PolygonNames, NamingSelectedSetsModified) {
    PolygonCanvas c;
    TAPolygon* a = c.AddSquare(0, 0, 10, 10);
    TAPolygon* b = c.AddSquare(20, 20, 30, 30);
    a->Flags = kSel;
    c.sc.Modified = false;
    c.sc.NameSelectedPolygons("tile");
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(a->Name, "tile");
    EXPECT_EQ(b->Name, "");
}

TEST(PolygonDelete, UnlinksAndErasesEvenBlendedPolygons) {
    PolygonCanvas c;
    c.sc.Palette[2] = 0x00FF00;
    TAPolygon* p = c.AddSquare(10, 10, 60, 60);
    // A density of 128 makes the polygon blend with what lies beneath. Painting the background
    // colour at that density would leave a tint behind, so erasing has to paint opaque and yet
    // leave BAlpha as it was.
    p->BAlpha = 128;
    c.sc.SetBitmapBrushStyle(&c.sc.BackBuffer, 0);
    c.sc.SetBitmapBrushColor(&c.sc.BackBuffer, 2, 0);
    c.sc.DrawPolygonToBitmap(&c.sc.BackBuffer, *p);
    // Makes sure the polygon really was painted; without this the check for "erased" would also
    // pass on a surface that was never drawn on.
    ASSERT_NE(c.sc.BackBuffer.Pixel(30, 30), c.sc.Palette[0]);
    c.sc.Modified = false;
    // Unlinking hands ownership to the caller. The unique_ptr is kept until the end of the test
    // because p is read again below; dropping the result would destroy the polygon and leave p
    // dangling.
    std::unique_ptr<TAPolygon> taken = c.sc.DeletePolygon(p);
    EXPECT_EQ(taken.get(), p);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.GetPolygonCount(), 0);
    EXPECT_EQ(c.sc.CurrentPolygon, nullptr);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(30, 30), c.sc.Palette[0]) << "erased";
    EXPECT_EQ(p->BAlpha, 128) << "the polygon keeps its density";
    EXPECT_EQ(c.sc.DeletePolygon(nullptr), nullptr);
}

TEST(PolygonHighlight, MarksBlendedPolygonsAndErasesWithANegativeColour) {
    // clang-format off
    struct Case {
        const char* name;
        int color;
        bool outlined;
    } const cases[] = {
        {"highlight", 5, true},
        {"erase", -1, false},
    };
    // clang-format on
    for (const Case& k : cases) {
        PolygonCanvas c;
        c.sc.Palette[5] = 0xFF0000;
        TAPolygon* p = c.AddSquare(10, 10, 60, 60);
        p->BAlpha = 128;
        p->Flags = kSel;
        c.sc.HighlightSelectedPolygons(pmCopy, k.color);
        // (10, 30) lies on the left edge and (30, 30) inside. The edge must show the pure palette
        // colour in spite of the density of 128, so the highlight is drawn unblended, and only as
        // an outline: the inside keeps the background in both cases.
        EXPECT_EQ(c.sc.BackBuffer.Pixel(10, 30) == 0xFF0000u, k.outlined) << k.name;
        EXPECT_EQ(c.sc.BackBuffer.Pixel(30, 30), c.sc.Palette[0]) << k.name;
        EXPECT_EQ(p->BAlpha, 128) << k.name;
        c.sc.UnhighlightSelectedPolygons();
        EXPECT_NE(c.sc.BackBuffer.Pixel(10, 30), 0xFF0000u) << k.name;
    }
}

// --- Passes --------------------------------------------------------------------------------

// A 420 x 297 control showing the A3 paper at one pixel per millimetre.
class PolygonPassTest : public TA3PaperTest {
  protected:
    // The fill colour is used for the outline too, so a sample gives the same colour on the edge
    // and inside. The part flag is set after the add because AddPolygon always starts a polygon as
    // a pattern polygon.
    TAPolygon* AddSquare(float x1, float y1, float x2, float y2, int fillColor, bool part,
                         int layer = 0) {
        const auto cells = SquareCells(x1, y1, x2, y2);
        EXPECT_EQ(sc.AddPolygon(cells, 4, fillColor, 1, fillColor, 0, layer, 1, 1, "", 1, 1, 0), 0);
        if (part) sc.CurrentPolygon->PartFlags = kPartPolygonFlag;
        return sc.CurrentPolygon;
    }
    // Samples by world position through the canvas's own mapping, so the tests can use the same
    // coordinates they drew with.
    TColor At(float x, float y) const {
        const TPoint p = sc.WorldToPixel(x, y);
        return sc.BackBuffer.Pixel(p.X, p.Y);
    }
};

TEST_F(PolygonPassTest, PatternPolygonsLieUnderLinesAndPartPolygonsOverHatchLines) {
    sc.Palette[3] = 0x0000FF, sc.Palette[4] = 0x00FF00, sc.Palette[5] = 0xFF0000;
    sc.Palette[6] = 0x00FFFF;
    // Part polygon added first, pattern polygon after: the passes, not the list, set the order.
    AddSquare(250, 100, 350, 200, 4, true);
    AddSquare(50, 100, 150, 200, 3, false);
    // Both lines run from x = 0 to 400 and cross both squares, one at y = 150 and the hatch line
    // at y = 120. The four crossings together fix the painting order: pattern polygons, hatch
    // lines, part polygons, ordinary lines.
    sc.AddLine(5, 1, 0, 150, 400, 150, 0, 1, 1); // across both
    sc.AddLine(6, 1, 0, 120, 400, 120, 0, 1, 1);
    sc.CurrentLine->Flags |= 0x20; // a hatch line, also across both
    ASSERT_EQ(sc.Redraw(true, false), 0);
    EXPECT_EQ(At(100, 150), 0xFF0000u) << "line over the pattern polygon";
    EXPECT_EQ(At(100, 120), 0x00FFFFu) << "hatch line over the pattern polygon";
    EXPECT_EQ(At(300, 150), 0xFF0000u) << "line over the part polygon";
    EXPECT_EQ(At(300, 120), 0x00FF00u) << "part polygon over the hatch line";
    // No line passes through y = 180, so this sample shows the pattern polygon itself was painted
    // and the checks above did not merely see lines on an empty background.
    EXPECT_EQ(At(100, 180), 0x0000FFu);
}

TEST_F(PolygonPassTest, FullRedrawSortsThePolygonsByLayerKeepingTheirOrder) {
    TAPolygon* a = AddSquare(10, 10, 20, 20, 1, false, 3);
    TAPolygon* b = AddSquare(10, 10, 20, 20, 1, false, 1);
    TAPolygon* c = AddSquare(10, 10, 20, 20, 1, true, 3);
    TAPolygon* d = AddSquare(10, 10, 20, 20, 1, false, 1);
    // The full redraw reorders the stored list itself, not just the painting. Positions passed to
    // GetPolygon change, while the pointers taken before remain valid. Polygon c is a part
    // polygon, which shows that the sort looks at the layer and not at the kind.
    ASSERT_EQ(sc.Redraw(true, false), 0);
    const TAPolygon* want[] = {a, c, b, d}; // highest layer first, order kept within a layer
    ASSERT_EQ(sc.GetPolygonCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sc.GetPolygon(i + 1), want[i]) << "position " << i + 1;
}

TEST_F(PolygonPassTest, HiddenPolygonsAreSkippedAndUnsearchableOnesGreyed) {
    sc.Palette[3] = 0x0000FF;
    TAPolygon* hidden = AddSquare(50, 100, 150, 200, 3, false);
    hidden->Show = 0;
    TAPolygon* grey = AddSquare(250, 100, 350, 200, 3, false);
    grey->Search = 0;
    ASSERT_EQ(sc.Redraw(true, false), 0);
    EXPECT_EQ(At(100, 150), sc.Palette[0]);
    // x = 250 is the left edge of the second square. It was added with colour 3 for its outline,
    // so the grey here replaces the polygon's own line colour.
    EXPECT_EQ(At(250, 150), sc.Palette[sc.NoSearchShapeColor]) << "outline";
}

} // namespace

// --- Damaged geometry --------------------------------------------------------------------------

// Polygons too short to enclose anything, with coordinates that are not numbers or lie far off,
// or with a great many vertices go through every operation without a crash or a hang.
TEST(PolygonRobustness, DegenerateVerticesPassEveryOperation) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<PolyPoint> many;
    // Makes a closed ring of radius 100 around (200, 150), which fits on the 400 x 300 canvas.
    // Clipping therefore cannot discard the vertices, and every operation has to work through
    // them.
    for (int i = 0; i < 100000; ++i) {
        const float t = float(i) * 6.2831853f / 100000;
        many.push_back(PolyPoint{200 + 100 * std::cos(t), 150 + 100 * std::sin(t), 0});
    }
    // The far-off case is finite but close to the float limit of about 3.4e38, so a width of 3e38
    // - (-3e38) overflows to infinity during the calculation. With NaN every ordered comparison is
    // false, so bounds and loop conditions that rely on one must still come to an end.
    struct Case {
        const char* name;
        std::vector<PolyPoint> cells;
    } const cases[] = {
        {"no vertex", {}},
        {"one vertex", Cells({{100, 100}})},
        {"two vertices", Cells({{100, 100}, {200, 100}})},
        {"two equal vertices", Cells({{100, 100}, {100, 100}})},
        {"not a number", Cells({{100, 100}, {nan, 200}, {200, 200}})},
        {"all not a number", Cells({{nan, nan}, {nan, nan}, {nan, nan}})},
        {"infinite", Cells({{100, 100}, {inf, 200}, {-inf, -inf}})},
        {"far off", Cells({{-3e38f, -3e38f}, {3e38f, -3e38f}, {3e38f, 3e38f}})},
        {"many vertices", many},
    };
    TPictureFolder folder;
    const std::string texture = folder.Jpeg("tile.jpg", TwoColourBitmap(8, 8, 0x00FF00, 0xFF));
    for (const Case& k : cases) {
        for (const bool textured : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (textured ? ", textured" : ""));
            PolygonCanvas c;
            TScaleCanvas& sc = c.sc;
            sc.LayerBitmap = std::make_unique<TBitmap>(400, 300);
            sc.FastShow = false;
            // Adding must succeed even with no vertices at all. The minimum of three applies to
            // the drawing variant, not to this call.
            ASSERT_EQ(sc.AddPolygon(k.cells, int(k.cells.size()), 1, 1, 2, 0, 0, 1, 1,
                                    textured ? texture : "", 4, 4, 30),
                      0);
            TAPolygon* p = sc.CurrentPolygon;
            // The two runs cover different paths: untextured is a blended pattern polygon,
            // textured is a part polygon without blending. Both passes are called in each run, so
            // each also meets a polygon of the other kind.
            p->BAlpha = textured ? 0 : 128;
            if (textured) p->PartFlags = kPartPolygonFlag;
            sc.DrawPatternPolygons(&sc.BackBuffer);
            sc.DrawPartPolygons(&sc.BackBuffer);
            sc.DrawPatternPolygonsOfLayer(0);
            sc.DrawPartPolygonsOfLayer(0);
            sc.DrawPolygon(*p);
            sc.DrawPolyline(*p);
            sc.DrawPolygonOutline(*p);
            sc.RedrawPolygon(p, 3, 4);
            sc.PickPolygon(150, 150);
            sc.FindPolygonAt(150, 150);
            TALine line;
            sc.PickPolygonEdge(150, 100, line);
            sc.FindPolygonEdgeAt(150, 100, line);
            float x = 0, y = 0;
            int kind = 0;
            TAArc arc;
            sc.FindSearchPoint(100, 100, x, y);
            sc.FindSearchPointByPriority(100, 100, x, y);
            sc.FindMidPoint(150, 100, x, y);
            sc.FindPointOnLine(150, 100, x, y);
            sc.FindLineOrArcAt(150, 100, kind, line, arc);
            sc.SelectPolygonsOutsideRect(0, 0, 50, 50);
            sc.SelectPolygonsInRectByAttributes(1, 1, 0, 0, 400, 300, 0);
            // Comes after the calls that may have cleared the selection, so that polygons with
            // usable vertices inside the canvas are selected again for the highlight and copy
            // steps below.
            sc.IncludePolygonsInRect(0, 0, 400, 300);
            sc.ShowCurrentPolygonSelection(5);
            sc.HighlightSelectedPolygons(int(pmCopy), 5);
            sc.HighlightSelectedPolygons(int(pmCopy), -1);
            sc.UnhighlightSelectedPolygons();
            EXPECT_EQ(sc.CopySelectedPolygonsToBuffer(), 0);
            float minX = 0, minY = 0, maxX = 0, maxY = 0;
            EXPECT_EQ(sc.CopySelectedPolygonsToBufferOffset(minX, minY, 1, 1, maxX, maxY), 0);
            EXPECT_EQ(sc.PastePolygonBuffer(5, 5, 0, 0, 30, 2, 0.5f), 0);
            // The tile of 4 shrinks to 0.004, below 1, so its size has to come from the polygon's
            // extent, which for these vertices may be zero, infinite or not a number.
            EXPECT_EQ(
                sc.PastePolygonBufferWithAttributes(-1, -1, 0, 0, 0, 0, 0, 0.001f, 0.001f, -1, ""),
                0);
            EXPECT_EQ(sc.PastePolygonBufferMirrored(MakeLine(0, 0, 100, 100)), 0);
            sc.PreviewPolygonBuffer(int(pmCopy), 0, 0, 0, 45, 2, 2, 0);
            sc.PreviewPolygonBufferMoved(int(pmCopy), 3, 3, 0, 0, 0, 1, 1, 5);
            sc.ConvertPolygonsToLines();
            // Draws again because the list now also holds whatever the pastes added, with
            // coordinates that were scaled, turned or mirrored from the damaged ones.
            sc.DrawPatternPolygons(&sc.BackBuffer);
            sc.DrawPartPolygons(&sc.BackBuffer);
            sc.SelectPolygonsInRect(0, 0, 400, 300);
            // The polygon behind p may be destroyed here, so p must not be used from this point
            // on.
            sc.DeleteSelectedPolygons();
            EXPECT_EQ(sc.ClearPolygonBuffer(), 0);
            if (TAPolygon* left = sc.GetPolygon(0)) {
                EXPECT_NE(sc.DeletePolygon(left), nullptr);
            }
        }
    }
}
