// The arc family: the three ways of storing angles and the refusal of values that are not
// finite, picks at 4 pixels, finds, rectangle selections by extent, the paste transform (mirror,
// refit, full-circle rotation), the mirrored paste, copies with a box, previews and passes.
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "shapes/ShapeFamily.h"

#include "support/CanvasFixtures.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Tests how arcs are stored, picked, selected, copied, pasted and drawn. Small wrappers own a
// canvas and add arcs from TArcArgs, and many tests walk a table of cases with a new canvas for
// each, so that no flag or cursor carries over. Arcs live in two lists, the drawing and the work
// buffer; a paste reads the buffer and appends selected arcs to the drawing. Many expected values
// rest on how the lists keep angles: AddArc reduces them to less than a turn, while the buffer
// raises the end above the start.
constexpr TByte kSel = kSelectedFlag;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Equal start and end angles mean a full turn, so the defaults describe a whole circle. A case
// gives the leading values and leaves the others at these defaults. Flatness is the short axis
// over the long one: 0.5 with R 50 reaches 25 across.
struct TArcArgs {
    float X = 100, Y = 100, R = 50, SA = 0, EA = 0, Flatness = 1, TA = 0;
};

// A 400 x 300 pixel canvas (magnification 1): pick distances read as pixels.
struct PixelCanvas : TPixelCanvasBase {
    PixelCanvas() : TPixelCanvasBase(400, 300) {}
    // Search comes before show here, the reverse of AddArc, so that cases can switch off searching
    // alone. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; the pointer is to a record the canvas owns.
    TAArc* Add(TArcArgs a, int layer = 0, int color = 1, int lineType = 1, int search = 1,
               int show = 1) {
        EXPECT_EQ(sc.AddArc(color, lineType, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, layer,
                            show, search),
                  0);
        return sc.CurrentArc;
    }
    // Buffer arcs have a cursor of their own, CurrentBufferArc, so adding here leaves CurrentArc
    // alone.
    TAArc* AddToBuffer(TArcArgs a, int layer = 0, int color = 1, int lineType = 1) {
        EXPECT_EQ(sc.AddArcToBuffer(color, lineType, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA,
                                    layer, 1, 1),
                  0);
        return sc.CurrentBufferArc;
    }
};

// An empty A3 drawing viewed whole on a 200 x 150 control, surfaces filled with the background.
struct A3Canvas : TA3Canvas {
    // The control is smaller than the sheet, so world units are not pixels here. ControlAt and
    // BackAt take world coordinates: the tests read x 280, which would lie beyond a 200 pixel wide
    // control.
    A3Canvas() : TA3Canvas(200, 150) {}
};

// The tolerance absorbs float rounding in the sines and cosines; what names the case in a failure
// message.
void ExpectPoint(float x, float y, float wantX, float wantY, const std::string& what) {
    EXPECT_NEAR(x, wantX, 1e-3) << what;
    EXPECT_NEAR(y, wantY, 1e-3) << what;
}

// --- Storing -------------------------------------------------------------------------------

TEST(ArcAdd, AnglesAsEachWayOfStoringKeepsThem) {
    struct Case {
        const char* name;
        TArcArgs in;
        float sa, ea, ta;         // AddArc
        float bufferSa, bufferEa; // AddArcToBuffer and SetArc
    } const cases[] = {
        {"across 0", {100, 100, 50, 300, 30}, 300, 30, 0, 300, 390},
        {"equal is a full turn", {100, 100, 50, 90, 90}, 90, 90, 0, 90, 450},
        {"negative start keeps its sign", {100, 100, 50, -90, 90}, -90, 90, 0, -90, 90},
        {"tilt reduced", {100, 100, 50, 0, 90, 0.5f, 400}, 0, 90, 40, 0, 90},
        {"several turns", {100, 100, 50, 1000, 20}, 280, 20, 0, 1000, 1100},
    };
    // Each case goes through three entry points. For a start of 1000 and an end of 20, AddArc
    // takes off two turns and keeps 280 and 20, while the buffer and SetArc keep 1000 and raise
    // the end by three turns to 1100, the first value above the start.
    for (const Case& k : cases) {
        PixelCanvas c;
        const TArcArgs a = k.in;
        TAArc* stored = c.Add(a, 3, 5, 2);
        EXPECT_TRUE(c.sc.Modified) << k.name;
        EXPECT_EQ(stored->SA, k.sa) << k.name;
        EXPECT_EQ(stored->EA, k.ea) << k.name;
        EXPECT_EQ(stored->TA, k.ta) << k.name;
        // An arc added to the drawing starts unselected while pick up is off, whereas the one put
        // in the buffer below is selected from the start.
        EXPECT_EQ(stored->Flags, 0) << k.name;
        EXPECT_TRUE(stored->Name.empty()) << k.name;
        float x = 0, y = 0;
        // The expected end points are computed from the reduced angles, so the stored points must
        // belong to the same curve as the stored angles and tilt.
        PointOnArc(x, y, a.X, a.Y, a.R, a.Flatness, k.sa, k.ta);
        ExpectPoint(stored->SX, stored->SY, x, y, std::string(k.name) + " start");
        PointOnArc(x, y, a.X, a.Y, a.R, a.Flatness, k.ea, k.ta);
        ExpectPoint(stored->EX, stored->EY, x, y, std::string(k.name) + " end");

        TAArc* buffered = c.AddToBuffer(a);
        EXPECT_EQ(buffered->SA, k.bufferSa) << k.name;
        EXPECT_EQ(buffered->EA, k.bufferEa) << k.name;
        // The buffer keeps the tilt as given, so 400 stays 400 here although AddArc stored 40.
        EXPECT_EQ(buffered->TA, a.TA) << k.name;
        EXPECT_EQ(buffered->Flags, kSel) << k.name;

        // Name and selection are set beforehand to show that SetArc replaces geometry and
        // attributes but leaves these two alone.
        stored->Name = "kept";
        stored->Flags = kSel;
        // SetArc takes the colour before the geometry but the line type after it, followed by
        // layer, show and search. AddArc has colour and line type together in front, so its
        // argument list cannot be copied over.
        ASSERT_EQ(c.sc.SetArc(stored, 9, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 4, 7, 0, 1),
                  0)
            << k.name;
        EXPECT_EQ(stored->SA, k.bufferSa) << k.name;
        EXPECT_EQ(stored->EA, k.bufferEa) << k.name;
        EXPECT_EQ(stored->TA, a.TA) << k.name;
        EXPECT_EQ(stored->Name, "kept") << k.name;
        EXPECT_EQ(stored->Flags, kSel) << k.name;
        EXPECT_EQ(stored->COLOR, 9) << k.name;
        EXPECT_EQ(stored->STYLE, 4) << k.name;
        EXPECT_EQ(stored->LAYAR, 7) << k.name;
        EXPECT_EQ(stored->Show, 0) << k.name;
    }
}

TEST(ArcAdd, NewArcsFollowPickUp) {
    for (const bool pickUp : {false, true}) {
        PixelCanvas c;
        // PickUpFlg decides only whether arcs added to the drawing arrive selected; buffer arcs
        // arrive selected either way.
        c.sc.PickUpFlg = pickUp;
        EXPECT_EQ(c.Add({})->Flags, pickUp ? kSel : 0) << "pick up " << pickUp;
        EXPECT_EQ(c.AddToBuffer({})->Flags, kSel) << "pick up " << pickUp;
    }
}

TEST(ArcAdd, ValuesThatAreNotFiniteAreRefusedEverywhere) {
    struct Case {
        const char* name;
        TArcArgs in;
    } const cases[] = {
        {"NaN start", {100, 100, 50, kNaN, 90}},
        {"infinite end", {100, 100, 50, 0, kInf}},
        {"negative infinite start", {100, 100, 50, -kInf, 0}},
        {"NaN tilt", {100, 100, 50, 0, 90, 1, kNaN}},
        {"infinite radius", {100, 100, kInf, 0, 90}},
        {"NaN centre", {kNaN, 100, 50, 0, 90}},
        {"infinite flatness", {100, 100, 50, 0, 90, kInf}},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        TAArc* kept = c.Add({});
        // A copy by value, since SetArc below is handed this very record and a partial write would
        // otherwise change the reference too.
        const TAArc before = *kept;
        // Adding the first arc has set Modified, so it is cleared to let the last check see
        // whether a refused call touched it.
        c.sc.Modified = false;
        const TArcArgs a = k.in;
        EXPECT_EQ(c.sc.AddArc(1, 1, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 0, 1, 1), 1)
            << k.name;
        EXPECT_EQ(c.sc.AddArcAndDraw(1, 1, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 0, 1, 1), 1)
            << k.name;
        EXPECT_EQ(c.sc.AddArcToBuffer(1, 1, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 0, 1, 1),
                  1)
            << k.name;
        // The refusal has to come before any field is written: the old start angle and radius must
        // still be in the record afterwards.
        EXPECT_EQ(c.sc.SetArc(kept, 1, a.X, a.Y, a.R, a.SA, a.EA, a.Flatness, a.TA, 1, 0, 1, 1), 1)
            << k.name;
        EXPECT_EQ(c.sc.GetArcCount(), 1) << k.name;
        EXPECT_EQ(c.sc.ArcBuffer.Count(), 0) << k.name;
        EXPECT_EQ(kept->SA, before.SA) << k.name;
        EXPECT_EQ(kept->R, before.R) << k.name;
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

TEST(ArcAdd, HugeAnglesAreStoredAtOnce) {
    const float huge[] = {
        1e20f,    -1e20f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        36001.5f, -1e7f};
    // Reducing by repeated subtraction would not end for these values. Near 1e20 neighbouring
    // floats are about 8.8e12 apart, so taking 360 off gives the same number again.
    const THangGuard guard("arcs added, drawn and selected with huge angles");
    for (const float start : huge) {
        // The three ends cover an ordinary end, a full turn with equal angles, and the largest
        // possible gap between start and end in either direction.
        for (const float end : {0.0f, start, -start}) {
            PixelCanvas c;
            ASSERT_EQ(c.sc.AddArc(1, 1, 100, 100, 50, start, end, 1, start, 0, 1, 1), 0) << start;
            const TAArc* a = c.sc.CurrentArc;
            // AddArc keeps the sign, so the bound is on the absolute value: -90 stays -90, and
            // 36001.5 is a hundred turns and 1.5 degrees.
            EXPECT_LT(std::fabs(a->SA), 360) << start << " " << end;
            EXPECT_LT(std::fabs(a->EA), 360) << start << " " << end;
            EXPECT_LT(std::fabs(a->TA), 360) << start << " " << end;
            ASSERT_EQ(c.sc.AddArcToBuffer(1, 1, 100, 100, 50, start, end, 1, 0, 0, 1, 1), 0);
            const TAArc* b = c.sc.CurrentBufferArc;
            // Strictly above, even for equal huge angles. At 1e20 adding one turn rounds back to
            // the start, so keeping the start as given and raising the end by 360 could not
            // satisfy this.
            EXPECT_GT(b->EA, b->SA) << start << " " << end;
            EXPECT_TRUE(std::isfinite(b->EX) && std::isfinite(b->SY)) << start;
            // Drawing and selecting them ends too.
            EXPECT_EQ(c.sc.DrawArcs(&c.sc.BackBuffer), 0);
        }
    }
}

TEST(ArcAdd, AddAndDrawRefusesOnlyAZeroRadius) {
    // clang-format off
    struct Case {
        const char* name;
        float r;
        int result;
    } const cases[] = {
        {"zero", 0, 1},
        {"negative zero", -0.0f, 1},
        {"tiny", 0.001f, 0},
        {"negative", -5, 0},
    };
    // clang-format on
    for (const Case& k : cases) {
        PixelCanvas c;
        // Negative zero compares equal to zero and is refused with it. A negative radius is
        // accepted, so code that reads R cannot count on it being positive.
        EXPECT_EQ(c.sc.AddArcAndDraw(1, 1, 100, 100, k.r, 0, 90, 1, 0, 0, 1, 1), k.result)
            << k.name;
        EXPECT_EQ(c.sc.GetArcCount(), k.result == 0 ? 1 : 0) << k.name;
        // A refused call must not mark the drawing as changed, and an accepted one must.
        EXPECT_EQ(c.sc.Modified, k.result == 0) << k.name;
    }
}

// --- Reading and removing ------------------------------------------------------------------

TEST(ArcRead, GetIsOneBasedAndDeletionsHandOver) {
    PixelCanvas c;
    EXPECT_EQ(c.sc.GetArc(1), nullptr);
    EXPECT_EQ(c.sc.DeleteLastArc(), nullptr); // no current arc
    // The first arc is added only now because the checks above need an empty list and no current
    // arc.
    TAArc* first = c.Add({});
    TAArc* second = c.Add({200, 100});
    EXPECT_EQ(c.sc.GetArc(0), nullptr);
    EXPECT_EQ(c.sc.GetArc(3), nullptr);
    EXPECT_EQ(c.sc.GetArc(1), first);
    // A successful GetArc also moves the cursor. The deletions below rely on this, as they depend
    // on there being a current arc.
    EXPECT_EQ(c.sc.CurrentArc, first);
    EXPECT_EQ(c.sc.GetBufferArc(1), nullptr);

    c.sc.Modified = false;
    // Ownership passes to the caller with the returned pointer. The cursor stood on this arc, so
    // it must be cleared or it would outlive the record once the caller lets it go.
    std::unique_ptr<TAArc> taken = c.sc.DeleteArc(first);
    EXPECT_EQ(taken.get(), first);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.CurrentArc, nullptr); // no cursor keeps the taken record
    EXPECT_EQ(c.sc.GetArcCount(), 1);
    // The back-step removes nothing while there is no current arc.
    EXPECT_EQ(c.sc.DeleteLastArc(), nullptr);
    // Called only for its effect of making the remaining arc current, which lets the next
    // back-step remove it.
    c.sc.GetArc(1);
    // The returned owner is a temporary that frees the arc at the end of this statement, so from
    // here on the pointer may be compared but not followed.
    EXPECT_EQ(c.sc.DeleteLastArc().get(), second);
    EXPECT_EQ(c.sc.GetArcCount(), 0);

    // Repeated back-steps remove one arc each, last first, until the list is empty.
    TAArc* a = c.Add({});
    TAArc* b = c.Add({200, 100});
    EXPECT_EQ(c.sc.DeleteLastArc().get(), b);
    // This works only because the previous back-step left a current arc; with a null cursor it
    // would return null as shown above.
    EXPECT_EQ(c.sc.DeleteLastArc().get(), a);
    EXPECT_EQ(c.sc.DeleteLastArc(), nullptr);
    EXPECT_EQ(c.sc.CurrentArc, nullptr);

    c.AddToBuffer({});
    EXPECT_NE(c.sc.DeleteLastBufferArc(), nullptr);
    EXPECT_EQ(c.sc.DeleteLastBufferArc(), nullptr);
}

TEST(ArcDelete, SelectedClearNaming) {
    PixelCanvas c;
    TAArc* sel = c.Add({});
    TAArc* plain = c.Add({200, 100});
    sel->Flags = kSel;
    // The found pointer is set by hand to the arc about to be deleted, to show that the deletion
    // clears it instead of leaving it on a freed record.
    c.sc.FoundArc = sel;
    c.sc.Modified = false;
    c.sc.NameSelectedArcs("door");
    EXPECT_EQ(sel->Name, "door");
    EXPECT_TRUE(plain->Name.empty());
    // Naming changes the record but not the Modified flag; a caller that wants the drawing marked
    // as changed has to do that itself.
    EXPECT_FALSE(c.sc.Modified);
    EXPECT_EQ(c.sc.DeleteSelectedArcs(), 0);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.FoundArc, nullptr);
    ASSERT_EQ(c.sc.GetArcCount(), 1);
    EXPECT_EQ(c.sc.GetArc(1), plain);
    c.AddToBuffer({});
    EXPECT_EQ(c.sc.ClearArcBuffer(), 0);
    EXPECT_EQ(c.sc.ArcBuffer.Count(), 0);
    // Clearing the buffer frees its records, so the buffer's cursor has to go with them.
    EXPECT_EQ(c.sc.CurrentBufferArc, nullptr);
}

// --- Picking and finding -------------------------------------------------------------------

TEST(ArcPick, FourPixelReach) {
    // World equals pixels; every arc is centred at (100, 100).
    struct Case {
        const char* name;
        TArcArgs arc;
        int px, py;
        bool hit;
    } const cases[] = {
        {"circle 3 px outside", {100, 100, 50}, 153, 100, true},
        {"circle 3 px inside", {100, 100, 50}, 100, 53, true},
        {"circle 5 px outside", {100, 100, 50}, 155, 100, false},
        {"circle 5 px inside", {100, 100, 50}, 100, 145, false},
        {"arc inside its span", {100, 100, 50, 0, 90}, 100, 153, true},
        {"arc off its span", {100, 100, 50, 0, 90}, 100, 47, false},
        {"ellipse minor axis", {100, 100, 50, 0, 0, 0.5f}, 100, 128, true},
        {"ellipse minor axis 5 px", {100, 100, 50, 0, 0, 0.5f}, 100, 130, false},
        {"tilted ellipse", {100, 100, 50, 0, 0, 0.5f, 90}, 100, 153, true},
        {"tilted ellipse off", {100, 100, 50, 0, 0, 0.5f, 90}, 153, 100, false},
    };
    for (const Case& k : cases) {
        PixelCanvas c;
        TAArc* a = c.Add(k.arc);
        // The reach is measured from the curve, not from the centre. Flatness 0.5 puts the short
        // axis at 25, so (100, 128) is 3 pixels off and hits, while (100, 130) is 5 off and
        // misses. A tilt of 90 lays the long axis along y, so (100, 153) hits.
        EXPECT_EQ(c.sc.PickArc(k.px, k.py), k.hit) << k.name;
        EXPECT_EQ(a->Flags, k.hit ? kSel : 0) << k.name;
        // The find must agree with the pick on every case even though the arc's flag has just
        // changed, since finding does not depend on the selection.
        EXPECT_EQ(c.sc.FindArcAt(k.px, k.py), k.hit) << k.name;
    }
}

TEST(ArcPick, FirstHitWinsToggleAndCursors) {
    PixelCanvas c;
    // Despite its name this arc is visible; only its search flag is off. It lies first in the list
    // and within reach of the click, so it shows which calls honour that flag.
    TAArc* hidden = c.Add({100, 100, 50}, 0, 1, 1, /*search*/ 0);
    TAArc* first = c.Add({100, 100, 52});
    TAArc* second = c.Add({100, 100, 51});
    TAArc* last = c.Add({300, 100, 20});
    c.sc.Modified = false;
    // The click at x 151 is 1 pixel from the radius 52 arc and exactly on the radius 51 one. The
    // earlier arc still wins: the walk stops at the first arc within reach and does not look for
    // the nearest.
    ASSERT_TRUE(c.sc.PickArc(151, 100));
    EXPECT_EQ(first->Flags, kSel);
    EXPECT_EQ(second->Flags, 0);
    EXPECT_EQ(hidden->Flags, 0);
    EXPECT_EQ(c.sc.CurrentArc, first);
    // The same click again clears the flag, because a pick toggles the selection.
    ASSERT_TRUE(c.sc.PickArc(151, 100));
    EXPECT_EQ(first->Flags, 0);
    // The offset command's pick takes visible arcs, searchable or not.
    ASSERT_TRUE(c.sc.PickVisibleArc(151, 100));
    EXPECT_EQ(hidden->Flags, kSel);
    // A miss leaves the cursor at the last arc walked and changes no flag.
    EXPECT_FALSE(c.sc.PickArc(10, 10));
    EXPECT_EQ(c.sc.CurrentArc, last);
    // Finds look at visible arcs and move only the found pointer.
    c.sc.CurrentArc = nullptr;
    ASSERT_TRUE(c.sc.FindArcAt(151, 100));
    EXPECT_EQ(c.sc.FoundArc, hidden);
    EXPECT_EQ(hidden->Flags, kSel);
    EXPECT_EQ(c.sc.CurrentArc, nullptr);
    EXPECT_FALSE(c.sc.FindArcAt(10, 10));
    // A failed find still leaves FoundArc on the last arc examined, so callers must go by the
    // return value and not by the pointer being set.
    EXPECT_EQ(c.sc.FoundArc, last);
    EXPECT_FALSE(c.sc.Modified);
}

// --- Rectangle selections -------------------------------------------------------------------

enum class Op { Select, Include, Exclude, Outside, Filtered };

TEST(ArcRectSelection, FlagsByOperationAndExtent) {
    // The box spans pixels (0, 0) to (200, 200); world equals pixels.
    const TArcArgs inside{100, 100, 50};
    const TArcArgs partly{190, 100, 50};
    // Only the right half lies beyond the box; the left half (90..270) is inside.
    const TArcArgs leftHalf{170, 100, 50, 90, 270};
    struct Case {
        const char* name;
        // before and search are the flags the arc has going in, and want is the flag expected
        // after the call. Starting some cases selected separates operations that rewrite the
        // selection from those that only add to it or take from it.
        Op op;
        TArcArgs arc;
        TByte before, search;
        TByte want;
    } const cases[] = {
        {"select inside", Op::Select, inside, 0, 1, kSel},
        {"select partly", Op::Select, partly, kSel, 1, 0},
        {"select half inside by its span", Op::Select, leftHalf, 0, 1, kSel},
        {"select clears unsearchable", Op::Select, inside, kSel, 0, 0},
        {"include keeps", Op::Include, partly, kSel, 1, kSel},
        {"include inside", Op::Include, inside, 0, 1, kSel},
        {"exclude inside", Op::Exclude, inside, kSel, 1, 0},
        {"exclude skips unsearchable", Op::Exclude, inside, kSel, 0, kSel},
        {"outside selects partly", Op::Outside, partly, 0, 1, kSel},
        {"outside clears inside", Op::Outside, inside, kSel, 1, 0},
        {"outside clears unsearchable", Op::Outside, partly, kSel, 0, 0},
    };
    // The extent is that of the drawn span. The left half around x 170 reaches from 120 to 170 and
    // fits, though its whole circle would reach 220; the circle around x 190 reaches 240 and does
    // not. For SelectArcsOutsideRect, being partly out is enough.
    for (const Case& k : cases) {
        PixelCanvas c;
        // Select and Outside clear an arc that cannot be searched, whereas Exclude passes it over
        // and leaves its selection in place.
        TAArc* a = c.Add(k.arc, 0, 1, 1, k.search);
        a->Flags = k.before;
        c.sc.Modified = false;
        switch (k.op) {
        case Op::Select:
            c.sc.SelectArcsInRect(0, 0, 200, 200);
            break;
        case Op::Include:
            c.sc.IncludeArcsInRect(0, 0, 200, 200);
            break;
        case Op::Exclude:
            c.sc.ExcludeArcsInRect(0, 0, 200, 200);
            break;
        case Op::Outside:
            c.sc.SelectArcsOutsideRect(0, 0, 200, 200);
            break;
        case Op::Filtered:
            break;
        }
        EXPECT_EQ(a->Flags, k.want) << k.name;
        // The arc family's own selections leave Modified alone, although the all-kinds
        // SelectInRect sets it.
        EXPECT_FALSE(c.sc.Modified) << k.name;
    }
}

TEST(ArcRectSelection, AttributeFilter) {
    PixelCanvas c;
    TAArc* both = c.Add({100, 100, 10}, 1, 3, 2);
    TAArc* colourOnly = c.Add({100, 100, 20}, 5, 3, 1);
    TAArc* layerOnly = c.Add({100, 100, 30}, 5, 4, 4);
    // The rectangle comes first here and the attributes after it, the other way round from
    // SelectInRectByAttributes. Colour 3 and type 2 are both given, so both must match and layer 5
    // plays no part: the arc that matches is on layer 1.
    c.sc.SelectArcsInRectByAttributes(0, 0, 200, 200, 3, 2, 5);
    EXPECT_EQ(both->Flags, kSel);
    EXPECT_EQ(colourOnly->Flags, 0);
    EXPECT_EQ(layerOnly->Flags, 0);
    // With no colour, type or layer alone is enough: the first arc matches by type 2, the other
    // two by layer 5.
    c.sc.SelectArcsInRectByAttributes(0, 0, 200, 200, -1, 2, 5);
    EXPECT_EQ(both->Flags, kSel);
    EXPECT_EQ(colourOnly->Flags, kSel);
    EXPECT_EQ(layerOnly->Flags, kSel);
}

// --- Work buffer: copies and the paste transform ---------------------------------------------

TEST(ArcCopy, OffsetCopyMovesAndWidensTheBoxByTheWholeCircle) {
    PixelCanvas c;
    TAArc* half = c.Add({10, 10, 5, 0, 180});
    half->Flags = kSel;
    half->Name = "half";
    c.Add({50, 50, 5}); // not selected
    c.sc.Modified = false;
    // The box starts inside out, so the first copied arc sets all four limits whatever its
    // position.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    // The offset (1, 0) stands between the lower and the upper limits, unlike the all-kinds form,
    // where it comes last.
    EXPECT_EQ(c.sc.CopySelectedArcsToBufferOffset(minX, minY, 1, 0, maxX, maxY), 0);
    EXPECT_TRUE(c.sc.Modified);
    ASSERT_EQ(c.sc.ArcBuffer.Count(), 1);
    const TAArc* copy = c.sc.GetBufferArc(1);
    EXPECT_EQ(copy->Name, "half");
    EXPECT_EQ(copy->Flags, kSel);
    ExpectPoint(copy->X, copy->Y, 11, 10, "centre");
    ExpectPoint(copy->SX, copy->SY, half->SX + 1, half->SY, "start");
    ExpectPoint(copy->EX, copy->EY, half->EX + 1, half->EY, "end");
    EXPECT_EQ(copy->SA, half->SA);
    EXPECT_LE(minX, 6);
    // The half circle itself goes no lower than y 10. A limit of 5 comes from the whole circle of
    // radius 5 around (11, 10), which spans 6 to 16 by 5 to 15.
    EXPECT_LE(minY, 5);
    EXPECT_GE(maxX, 16);
    EXPECT_GE(maxY, 15);
    EXPECT_EQ(c.sc.CopySelectedArcsToBuffer(), 0);
    EXPECT_EQ(c.sc.ArcBuffer.Count(), 2); // appended
}

// Members are in the order centre, radius, flatness, angles, tilt, which is not the order of
// TArcArgs, where the angles come before the flatness.
struct TWantArc {
    float X, Y, R, Flatness, SA, EA, TA;
};

// Compares an arc with the wanted values and then recomputes both end points from the arc's own
// angles, so a paste that updates the angles but not the stored points fails too.
void ExpectArc(const TAArc& a, const TWantArc& w, const std::string& what) {
    EXPECT_NEAR(a.X, w.X, 1e-3) << what;
    EXPECT_NEAR(a.Y, w.Y, 1e-3) << what;
    EXPECT_NEAR(a.R, w.R, 1e-3) << what;
    EXPECT_NEAR(a.Flatness, w.Flatness, 1e-5) << what;
    EXPECT_NEAR(a.SA, w.SA, 1e-3) << what;
    EXPECT_NEAR(a.EA, w.EA, 1e-3) << what;
    EXPECT_NEAR(a.TA, w.TA, 1e-3) << what;
    // The stored end points always agree with the angles.
    float x = 0, y = 0;
    PointOnArc(x, y, a.X, a.Y, a.R, a.Flatness, a.SA, a.TA);
    ExpectPoint(a.SX, a.SY, x, y, what + " start point");
    PointOnArc(x, y, a.X, a.Y, a.R, a.Flatness, a.EA, a.TA);
    ExpectPoint(a.EX, a.EY, x, y, what + " end point");
}

TEST(ArcPaste, TransformRefitsTheEllipse) {
    struct Case {
        const char* name;
        TArcArgs arc;
        float dx, dy, cx, cy, angle, sx, sy;
        TWantArc want;
    } const cases[] = {
        {"pure move", {10, 10, 5, 0, 90}, 3, 4, 0, 0, 0, 1, 1, {13, 14, 5, 1, 0, 90, 0}},
        {"circle mirrored in x", {10, 10, 5}, 0, 0, 10, 10, 0, -1, 1, {10, 10, 5, 1, 0, 0, 0}},
        {"half circle mirrored in x",
         {10, 10, 5, 0, 180},
         0,
         0,
         10,
         10,
         0,
         -1,
         1,
         {10, 10, 5, 1, 0, 180, 0}},
        {"quarter mirrored in y",
         {10, 10, 5, 0, 90},
         0,
         0,
         10,
         10,
         0,
         1,
         -1,
         {10, 10, 5, 1, 270, 0, 0}},
        {"both factors negative",
         {10, 10, 5, 0, 90},
         0,
         0,
         0,
         0,
         0,
         -1,
         -1,
         {-10, -10, 5, 1, 180, 270, 0}},
        {"circle stretched in x", {0, 0, 10}, 0, 0, 0, 0, 0, 2, 1, {0, 0, 20, 0.5f, 0, 0, 0}},
        {"scaled about a centre",
         {10, 0, 10, 0, 90},
         0,
         0,
         0,
         0,
         0,
         2,
         2,
         {20, 0, 20, 1, 0, 90, 0}},
        {"full circle rotated",
         {10, 0, 5},
         1,
         0,
         0,
         0,
         30,
         1,
         1,
         {static_cast<float>(10 * std::cos(kPi / 6)) + 1,
          static_cast<float>(10 * std::sin(kPi / 6)), 5, 1, 0, 0, 0}},
        {"ellipse rotated",
         {10, 0, 5, 0, 0, 0.5f, 20},
         0,
         0,
         10,
         0,
         30,
         1,
         1,
         {10, 0, 5, 0.5f, 0, 360, 50}}, // unscaled buffer angles stay raised
        {"circle arc rotated", {0, 0, 5, 0, 90}, 0, 0, 0, 0, 90, 1, 1, {0, 0, 5, 1, 0, 90, 90}},
    };
    // A single negative factor reverses the direction of the arc, so start and end swap. The
    // quarter 0 to 90 flipped in y has its old start at 0 and its old end at 270, and so runs from
    // 270 to 0. Two negative factors keep the direction: 0 to 90 becomes 180 to 270.
    for (const Case& k : cases) {
        PixelCanvas c;
        TAArc* b = c.AddToBuffer(k.arc, 2, 6, 3);
        b->Name = "arc";
        c.sc.Modified = false;
        // The move and the centre come before the angle and the factors, unlike PasteBuffer, which
        // takes the centre, the factors, the angle and then the move. The move is applied last:
        // (10, 0) turned by 30 about the origin lands at (8.66, 5) and then goes 1 to the right.
        ASSERT_EQ(c.sc.PasteArcBuffer(k.dx, k.dy, k.cx, k.cy, k.angle, k.sx, k.sy), 0) << k.name;
        EXPECT_TRUE(c.sc.Modified) << k.name;
        ASSERT_EQ(c.sc.GetArcCount(), 1) << k.name;
        const TAArc& a = *c.sc.CurrentArc;
        // Stretching a circle by 2 in x alone gives R 20 and flatness 0.5, as R holds the long
        // axis. Turning an arc or ellipse adds to its tilt and leaves its angles, so an ellipse at
        // 20 turned by 30 ends at 50, but a full circle keeps tilt 0.
        ExpectArc(a, k.want, k.name);
        EXPECT_EQ(a.Flags, kSel) << k.name;
        EXPECT_EQ(a.Name, "arc") << k.name;
        EXPECT_EQ(a.COLOR, 6) << k.name;
        EXPECT_EQ(a.STYLE, 3) << k.name;
        EXPECT_EQ(a.LAYAR, 2) << k.name;
        EXPECT_EQ(c.sc.ArcBuffer.Count(), 1) << k.name; // the buffer is kept
    }
}

TEST(ArcPaste, RotatedFullCircleRestartsRightOfItsCentre) {
    PixelCanvas c;
    c.AddToBuffer({10, 0, 5, 45, 45});
    // Centre (10, 0) turned by 90 about the origin gives (0, 10). The circle's start at 45 degrees
    // is not carried along: both angles become 0, which puts both end points at (5, 10).
    ASSERT_EQ(c.sc.PasteArcBuffer(0, 0, 0, 0, 90, 1, 1), 0);
    const TAArc& a = *c.sc.CurrentArc;
    EXPECT_EQ(a.TA, 0);
    EXPECT_EQ(a.SA, 0);
    EXPECT_EQ(a.EA, 0);
    ExpectPoint(a.X, a.Y, 0, 10, "centre");
    ExpectPoint(a.SX, a.SY, 5, 10, "start");
    ExpectPoint(a.EX, a.EY, 5, 10, "end");
}

TEST(ArcPaste, LayerAndAttributeVariants) {
    PixelCanvas c;
    // The two layers have opposite settings, visible but not searchable against hidden but
    // searchable, so a flag taken from the wrong layer or from the buffer record shows up.
    c.sc.Layers().ShowLayer[4] = 1, c.sc.Layers().SearchLayer[4] = 0;
    c.sc.Layers().ShowLayer[2] = 0, c.sc.Layers().SearchLayer[2] = 1;
    c.AddToBuffer({10, 10, 5}, 2, 6, 3);
    c.sc.PasteArcBufferToLayer(4, 0, 0, 0, 0, 0, 1, 1);
    const TAArc* toLayer = c.sc.CurrentArc;
    EXPECT_EQ(toLayer->LAYAR, 4);
    EXPECT_EQ(toLayer->Show, 1);
    EXPECT_EQ(toLayer->Search, 0);
    EXPECT_EQ(toLayer->COLOR, 6);
    // The leading values are colour and line type and the last is the layer; -1 keeps what the
    // buffer arc has. So colour 8 replaces 6, while type 3 and layer 2 stay.
    c.sc.PasteArcBufferWithAttributes(8, -1, 0, 0, 0, 0, 0, 1, 1, -1);
    const TAArc* attributed = c.sc.CurrentArc;
    EXPECT_EQ(attributed->COLOR, 8);
    EXPECT_EQ(attributed->STYLE, 3);
    EXPECT_EQ(attributed->LAYAR, 2);
    // The buffer arc was added as visible, so this 0 comes from layer 2's entry in the layer
    // table.
    EXPECT_EQ(attributed->Show, 0);
    EXPECT_EQ(attributed->Search, 1);
    EXPECT_EQ(c.sc.GetArcCount(), 2);
    // A factor that is not finite pastes nothing; a finite one whose refit overflows drops the
    // copies that overflow and keeps the others.
    EXPECT_EQ(c.sc.PasteArcBuffer(0, 0, 0, 0, 0, kInf, 1), -1);
    EXPECT_EQ(c.sc.GetArcCount(), 2);
    c.AddToBuffer({10, 10, 1e10f});
    // A radius of 1e10 times 1e30 is 1e40, beyond the float limit of about 3.4e38, so that copy is
    // dropped. The radius 5 arc becomes 5e30 and is kept, and the call still returns 0.
    EXPECT_EQ(c.sc.PasteArcBuffer(0, 0, 0, 0, 0, 1e30f, 1), 0);
    ASSERT_EQ(c.sc.GetArcCount(), 3);
    // The cursor must stand on the copy that was kept, even though the dropped one came after it
    // in the buffer.
    EXPECT_EQ(c.sc.CurrentArc, c.sc.GetArc(3));
    EXPECT_EQ(c.sc.CurrentArc->R, 5e30f);
}

TEST(ArcPaste, Mirrored) {
    const TALine yAxis = MakeLine(0, 0, 0, 1);
    struct Case {
        const char* name;
        TArcArgs arc;
        TALine axis;
        TWantArc want;
    } const cases[] = {
        {"full circle", {10, 0, 5, 30, 30}, yAxis, {-10, 0, 5, 1, 0, 360, 0}},
        // The tilt is read off the mirrored tilt direction, even for a circle.
        {"quarter in the y axis", {0, 0, 1, 0, 90}, yAxis, {0, 0, 1, 1, 270, 0, 180}},
        {"quarter in the x axis", {0, 0, 1, 0, 90}, MakeLine(0, 0, 1, 0), {0, 0, 1, 1, 270, 0, 0}},
        {"tilted ellipse", {0, 0, 4, 0, 90, 0.5f, 30}, yAxis, {0, 0, 4, 0.5f, 270, 0, 150}},
    };
    // A mirror reverses the direction, so the new start comes from the old end. For the quarter in
    // the y axis the tilt direction 0 becomes 180; the old end at (0, 1) stays put and lies at 90
    // - 180, that is 270, from the new tilt, and the old start at (-1, 0) lies at 0.
    for (const Case& k : cases) {
        PixelCanvas c;
        const TAArc* b = c.AddToBuffer(k.arc);
        ASSERT_EQ(c.sc.PasteArcBufferMirrored(k.axis), 0) << k.name;
        const TAArc& a = *c.sc.CurrentArc;
        // The fields are compared one by one instead of through ExpectArc because of the full
        // circle: its angles become 0 and 360, but its stored start point is the mirrored old end
        // at about (-14.33, 2.5), not the point at angle 0.
        EXPECT_NEAR(a.X, k.want.X, 1e-3) << k.name;
        EXPECT_NEAR(a.Y, k.want.Y, 1e-3) << k.name;
        EXPECT_EQ(a.R, k.want.R) << k.name;
        EXPECT_EQ(a.Flatness, k.want.Flatness) << k.name;
        EXPECT_NEAR(a.SA, k.want.SA, 1e-3) << k.name;
        EXPECT_NEAR(a.EA, k.want.EA, 1e-3) << k.name;
        EXPECT_NEAR(a.TA, k.want.TA, 1e-3) << k.name;
        // The mirrored end point starts the new arc.
        float x = 0, y = 0;
        MirrorPoint(k.axis, x, y, b->EX, b->EY);
        ExpectPoint(a.SX, a.SY, x, y, std::string(k.name) + " start");
        EXPECT_EQ(a.Flags, kSel) << k.name;
    }
}

TEST(ArcPaste, WholeTurnsStayWhole) {
    // Full ellipses and circles whose refit or mirror reads the start and end off separately:
    // they must come out as a whole turn (equal angles modulo 360), never as a sliver.
    enum class How { Scaled, Mirrored };
    struct Case {
        const char* name;
        TArcArgs arc;
        How how;
        float sx, sy;
    } const cases[] = {
        {"tilted ellipse stretched", {10, 10, 8, 0, 0, 0.5f, 20}, How::Scaled, 2, 1},
        {"tilted ellipse from 30 stretched", {10, 10, 8, 30, 30, 0.5f, 20}, How::Scaled, 1, 3},
        {"tilted ellipse stretched awry",
         {10, 10, 8, 17.3f, 17.3f, 0.7f, 71},
         How::Scaled,
         1.3f,
         0.6f},
        {"tilted ellipse mirrored by a factor", {10, 10, 8, 0, 0, 0.5f, 20}, How::Scaled, -1, 1},
        {"circle from 0.1 stretched", {10, 10, 8, 0.1f, 0.1f}, How::Scaled, 2, 1},
        {"tilted ellipse mirrored", {10, 10, 8, 0, 0, 0.5f, 20}, How::Mirrored, 1, 1},
        {"tilted ellipse from 30 mirrored", {10, 10, 8, 30, 30, 0.5f, 33}, How::Mirrored, 1, 1},
        {"circle from 0.1 mirrored", {10, 10, 8, 0.1f, 0.1f}, How::Mirrored, 1, 1},
    };
    // The stretches are about (10, 10), the centre of each of these arcs, so the arcs stay in
    // place and only their shape and angles change.
    for (const Case& k : cases) {
        PixelCanvas c;
        c.AddToBuffer(k.arc);
        if (k.how == How::Scaled)
            ASSERT_EQ(c.sc.PasteArcBuffer(0, 0, 10, 10, 0, k.sx, k.sy), 0) << k.name;
        else
            ASSERT_EQ(c.sc.PasteArcBufferMirrored(MakeLine(0, 0, 0, 1)), 0) << k.name;
        const TAArc& a = *c.sc.CurrentArc;
        // Compared exactly, without the usual tolerance, because a tiny difference is the very
        // failure meant: 0 and 0.0001 would draw a sliver. Wrapping makes 0 and 360 count as
        // equal. The start of 0.1 is hard because 360.1 is rounded in float, with steps of about
        // 0.00003 there.
        EXPECT_EQ(WrapAngle(a.SA, 360), WrapAngle(a.EA, 360))
            << k.name << ": SA " << a.SA << " EA " << a.EA;
    }
}

// --- Drawing -------------------------------------------------------------------------------

TEST(ArcDraw, AddAndDrawPaintsControlAndBackBuffer) {
    A3Canvas c;
    ASSERT_EQ(c.sc.AddArcAndDraw(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1), 0);
    // World (280, 150) is the arc's start, centre x 200 plus radius 80, and is where most pixel
    // checks below look. Colour 7 appears there as 0x000080.
    EXPECT_EQ(c.ControlAt(280, 150), 0x000080u);
    EXPECT_EQ(c.BackAt(280, 150), 0x000080u);
    EXPECT_EQ(c.ControlAt(200, 70), c.sc.Palette[0]); // below: outside the span
    EXPECT_GT(c.sc.RepaintRequests, 0);
}

TEST(ArcDraw, BufferFormCoversTheSameSpan) {
    A3Canvas stored, buffered;
    stored.sc.AddArc(7, 1, 200, 150, 80, 300, 30, 1, 0, 0, 1, 1);
    buffered.sc.AddArcToBuffer(7, 1, 200, 150, 80, 300, 30, 1, 0, 0, 1, 1);
    // Draw the buffer arc through the same pass by moving it into the list.
    buffered.sc.Arcs.Add(std::make_unique<TAArc>(*buffered.sc.CurrentBufferArc));
    // Confirms that the raised end, 30 + 360, survived the copy; without it both canvases would
    // draw from the same angles and the comparison would show nothing. The Arcs list counts from
    // 0, while GetArc counts from 1.
    ASSERT_EQ(buffered.sc.Arcs[0]->EA, 390);
    ASSERT_EQ(stored.sc.DrawArcs(&stored.sc.BackBuffer), 0);
    ASSERT_EQ(buffered.sc.DrawArcs(&buffered.sc.BackBuffer), 0);
    int differing = 0, painted = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            differing += stored.sc.BackBuffer.Pixel(x, y) != buffered.sc.BackBuffer.Pixel(x, y);
            painted += stored.sc.BackBuffer.Pixel(x, y) != stored.sc.Palette[0];
        }
    EXPECT_EQ(differing, 0);
    // Two empty surfaces would also be equal, so some pixels must really have been painted.
    EXPECT_GT(painted, 10);
}

TEST(ArcDraw, PassesDrawVisibleArcsAndStopOnEsc) {
    struct Case {
        const char* name;
        TByte show, search;
        TColor want; // on the arc's start; 0 = background
    } const cases[] = {
        {"plain", 1, 1, 0x000080},
        {"unsearchable", 1, 0, kDefaultPalette[229]},
        {"hidden", 0, 1, 0},
    };
    for (const Case& k : cases) {
        A3Canvas c;
        c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 3, k.show, k.search);
        EXPECT_EQ(c.sc.DrawArcs(&c.sc.BackBuffer), 0) << k.name;
        // A wanted colour of 0 stands for an untouched pixel here, so it is replaced by the
        // background colour. An arc that cannot be searched is still drawn, but in a palette
        // colour of its own.
        EXPECT_EQ(c.BackAt(280, 150), k.want ? k.want : c.sc.Palette[0]) << k.name;
        // A pass paints only the surface it is given; the control must not change.
        EXPECT_EQ(c.ControlAt(280, 150), c.sc.Palette[0]) << k.name;
    }
    A3Canvas c;
    c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1);
    // With ESC already set the pass stops before its first arc and reports -1, so not even a
    // single arc reaches the surface.
    c.sc.ESC = true;
    EXPECT_EQ(c.sc.DrawArcs(&c.sc.BackBuffer), -1);
    EXPECT_EQ(c.BackAt(280, 150), c.sc.Palette[0]);
}

TEST(ArcDraw, PreviewColourZeroMeansOwnOnlyWithoutTheMove) {
    struct Case {
        const char* name;
        bool moved;
        TColor want;
    } const cases[] = {
        {"plain preview", false, 0x000080},
        {"moved preview", true, 0},
    };
    for (const Case& k : cases) {
        A3Canvas c;
        c.sc.AddArcToBuffer(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1);
        // The moved preview is expected to paint in the background colour, which could not be told
        // from no painting at all. Filling the control with another colour first makes the
        // difference visible.
        c.sc.ControlSurface.Fill(0x00123456);
        const TColor background = c.sc.Palette[0];
        if (k.moved)
            c.sc.PreviewArcBufferMoved(pmCopy, 0, 0, 0, 200, 150, 0, 1, 1, 0);
        else
            c.sc.PreviewArcBuffer(pmCopy, 0, 200, 150, 0, 1, 1, 0);
        EXPECT_TRUE(c.sc.Modified) << k.name;
        // For the moved form the background colour is what gets painted: colour 0 is taken as
        // palette entry 0. In the plain form 0 means the arc's own colour, so 7 shows.
        EXPECT_EQ(c.ControlAt(280, 150), k.want ? k.want : background) << k.name;
        EXPECT_NE(c.sc.Palette[0], 0x00123456u);
        EXPECT_EQ(c.BackAt(280, 150), background) << k.name; // previews touch only the control
        EXPECT_EQ(c.sc.GetArcCount(), 0) << k.name;
    }
}

TEST(ArcDraw, HighlightXorTwiceRestoresAndUnhighlightRedraws) {
    A3Canvas c;
    c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1);
    c.sc.CurrentArc->Flags = kSel;
    // The arc has to be on the back buffer first, because the XOR result depends on the pixel
    // already there.
    c.sc.DrawArcs(&c.sc.BackBuffer);
    c.sc.Modified = false;
    c.sc.HighlightSelectedArcs(pmXor, 0, 2);
    EXPECT_EQ(c.BackAt(280, 150), 0x000080u ^ c.sc.Palette[2]);
    // XOR with the same colour twice gives the original pixel back, so the same call serves to
    // show and to remove this kind of highlight.
    c.sc.HighlightSelectedArcs(pmXor, 0, 2);
    EXPECT_EQ(c.BackAt(280, 150), 0x000080u);
    c.sc.HighlightSelectedArcs(pmCopy, 0, 2);
    // A highlight painted with pmCopy has overwritten the arc's colour and cannot be undone by
    // repeating it, so removing it means drawing the arc again in its own colour.
    c.sc.UnhighlightSelectedArcs();
    EXPECT_EQ(c.BackAt(280, 150), 0x000080u);
    EXPECT_FALSE(c.sc.Modified);
}

TEST(ArcDraw, RedrawsOfOneArc) {
    A3Canvas c;
    EXPECT_EQ(c.sc.RedrawLastArc(2), 0); // empty list: nothing
    c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1);
    TAArc* a = c.sc.CurrentArc;
    // Adding made the arc current, so the cursor is cleared to show that RedrawCurrentArc without
    // one draws nothing and still returns 0.
    c.sc.CurrentArc = nullptr;
    c.sc.Modified = false;
    EXPECT_EQ(c.sc.RedrawCurrentArc(), 0);
    EXPECT_EQ(c.ControlAt(280, 150), c.sc.Palette[0]);
    EXPECT_EQ(c.sc.RedrawLastArc(2), 0);
    // RedrawLastArc finds the arc from the list and not from the cursor, and it makes that arc
    // current. ShowCurrentArcSelection below needs this.
    EXPECT_EQ(c.sc.CurrentArc, a);
    EXPECT_EQ(c.ControlAt(280, 150), c.sc.Palette[2]);
    EXPECT_EQ(c.BackAt(280, 150), c.sc.Palette[2]);
    a->Flags = kSel;
    // The given colour is used only while the arc is selected; after the flag is cleared, the same
    // call paints the arc's own colour again.
    c.sc.ShowCurrentArcSelection(4);
    EXPECT_EQ(c.ControlAt(280, 150), c.sc.Palette[4]);
    a->Flags = 0;
    c.sc.ShowCurrentArcSelection(4);
    EXPECT_EQ(c.ControlAt(280, 150), 0x000080u);
    EXPECT_FALSE(c.sc.Modified);
}

} // namespace

namespace {

// --- In the redraw pipeline and the all-kinds operations ---------------------------------------

TEST(ArcPipeline, RebuildDrawsArcsAndTheAllKindsOperationsReachThem) {
    A3Canvas c;
    c.sc.Waku = false;
    c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 0, 1, 1);
    ASSERT_EQ(c.sc.Redraw(true, true), 0);
    EXPECT_EQ(c.BackAt(280, 150), 0x000080u);
    EXPECT_EQ(c.ControlAt(280, 150), 0x000080u);

    c.sc.SelectInRect(0, 150, 200, 0); // bottom-left, then top-right: the whole control
    ASSERT_EQ(c.sc.CurrentArc->Flags, kSel);
    ASSERT_EQ(c.sc.CopySelectedToBuffer(), 0);
    // The move comes last in this argument list, so the copy's centre goes from (200, 150) to
    // (210, 155).
    ASSERT_EQ(c.sc.PasteBuffer(0, 0, 1, 1, 0, 10, 5), 0);
    ASSERT_EQ(c.sc.GetArcCount(), 2);
    EXPECT_EQ(c.sc.GetArc(2)->X, 210);
    EXPECT_EQ(c.sc.GetArc(2)->Y, 155);
    EXPECT_EQ(c.sc.ClearBuffers(), 0);
    EXPECT_EQ(c.sc.ArcBuffer.Count(), 0);
    EXPECT_EQ(c.sc.DeleteSelected(), 0);
    // The pasted copy is selected on arrival and the original still is, so one deletion removes
    // both.
    EXPECT_EQ(c.sc.GetArcCount(), 0);
}

TEST(ArcPipeline, OneLayerRenderShowsTheLayersHiddenArcsOnly) {
    A3Canvas c;
    c.sc.Waku = false;
    c.sc.AddArc(7, 1, 200, 150, 80, 0, 180, 1, 0, 4, /*visible*/ 0, 1);
    c.sc.AddArc(7, 1, 200, 150, 40, 0, 180, 1, 0, 5, 1, 1);
    // The layer 4 arc is hidden and the layer 5 arc is visible, so an ordinary pass would draw
    // exactly the opposite of what is wanted here.
    ASSERT_EQ(c.sc.RedrawLayer(4), 0);
    EXPECT_EQ(c.ControlAt(280, 150), 0x000080u);
    // World x 240 is where the smaller arc starts, 200 + 40. The one-layer picture has sc.Color as
    // its ground, and it goes to the control alone: the back buffer below still holds palette
    // entry 0.
    EXPECT_EQ(c.ControlAt(240, 150), c.sc.Color); // the other layer's arc is left out
    EXPECT_EQ(c.BackAt(280, 150), c.sc.Palette[0]);
}

} // namespace
