// The mouse protocol on a real canvas at one pixel per millimetre with fake hosts: clicks at the
// press point, the view gestures and the zoom box, and the snap dispatch by kind and modifier
// keys with the snap kind put back after every snap.
#include "document/MouseProtocol.h"

#include "engine/ViewState.h"
#include "support/ModeHandlersGuard.h"
#include "support/PointerFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

namespace {

// Clicks handed to the point mode; a right click snaps as a drawing command does.
std::vector<TClick> clicks;
std::optional<TFloatPoint> snapped;

void RecordClick(TCommandEngine& engine, const TClick& click) {
    clicks.push_back(click);
    float x = 0, y = 0;
    if (click.Button == mbRight && engine.Mouse->GetSnapPoint(click.Shift, click.X, click.Y, x, y))
        snapped = TFloatPoint{x, y};
}

// The point mode running on the A3 control.
struct MouseFixture : TA3PointerFixture {
    TModeHandlersGuard handlers;
    MouseFixture() {
        // The records are globals that outlive a fixture; without clearing them, a case in a loop
        // would count the clicks of the case before.
        clicks.clear();
        snapped.reset();
        ModeHandlers().SetClick(cmAddPoint, RecordClick);
        engine.StartCommand(cmAddPoint);
    }

    TPoint Pixel(float x, float y) const { return sc.WorldToPixel(x, y); }
    void Down(int button, TPoint p, int shift = 0) { mouse.MouseDown({button, shift, p.X, p.Y}); }
    void Move(int button, TPoint p) {
        // While moving, the held button is told by the shift state; the button field is mbLeft for
        // a right drag too.
        mouse.MouseMove({mbLeft, button == mbRight ? ssRight : ssLeft, p.X, p.Y});
    }
    void Up(int button, TPoint p, int shift = 0) { mouse.MouseUp({button, shift, p.X, p.Y}); }
    // A press, moves with the button held, and the release at the last point.
    void Drag(int button, TPoint from, std::initializer_list<TPoint> path, int shift = 0) {
        Down(button, from, shift);
        TPoint last = from;
        for (const TPoint& p : path) {
            Move(button, p);
            last = p;
        }
        Up(button, last, shift);
    }
    TViewWindow View() const { return CurrentView(sc); }
};

void ExpectView(const TViewWindow& got, const TViewWindow& want, const char* name) {
    EXPECT_NEAR(got.X1, want.X1, 1e-3) << name;
    EXPECT_NEAR(got.Y1, want.Y1, 1e-3) << name;
    EXPECT_NEAR(got.X2, want.X2, 1e-3) << name;
    EXPECT_NEAR(got.Y2, want.Y2, 1e-3) << name;
}

TEST(MouseProtocol, PressAndReleaseIsAClickAtThePressPointUnlessAGestureIsArmed) {
    struct Case {
        const char* name;
        int button;
        std::vector<TPoint> path; // moves with the button held; the release is at the last
        bool click;
        QString hintBeforeRelease;
    };
    // A left drag is judged by where it ends: 130 pixels out and back to 70 is still a click,
    // while the pan test ends at 150. A right drag that armed a gesture is lost as a click even
    // when it is too short to act.
    const Case cases[] = {
        {"still", mbLeft, {}, true, ""},
        {"moved a little", mbLeft, {{110, 105}}, true, ""},
        {"left 130 pixels and back to 70", mbLeft, {{230, 100}, {170, 100}}, true, ""},
        {"right 60 pixels left: armed, too short, never a click",
         mbRight,
         {{40, 100}},
         false,
         "前倍率に戻る"},
        {"right straight down 60: armed, changes nothing",
         mbRight,
         {{100, 160}},
         false,
         "前倍率に戻る"},
        {"right 70 to the right: nothing armed, a click", mbRight, {{170, 100}}, true, ""},
    };
    for (const Case& c : cases) {
        MouseFixture f;
        const TViewWindow before = f.View();
        f.Down(c.button, {100, 100}, ssCtrl);
        TPoint last{100, 100};
        for (const TPoint& p : c.path) {
            f.Move(c.button, p);
            last = p;
        }
        // Read before the release, which clears the hint again.
        EXPECT_EQ(f.pointer.Hint, c.hintBeforeRelease) << c.name;
        f.Up(c.button, last, ssCtrl | 0x100);
        ASSERT_EQ(clicks.size(), c.click ? 1u : 0u) << c.name;
        if (c.click) {
            EXPECT_EQ(clicks[0].X, 100) << c.name;
            EXPECT_EQ(clicks[0].Y, 100) << c.name;
            EXPECT_EQ(clicks[0].Button, c.button) << c.name;
            EXPECT_EQ(clicks[0].Shift, ssCtrl) << c.name << ": the shift state's low byte";
        }
        ExpectView(f.View(), before, c.name);
        EXPECT_EQ(f.host.Redraws, 0) << c.name;
        EXPECT_FALSE(f.mouse.LeftDown || f.mouse.RightDown) << c.name;
        EXPECT_EQ(f.mouse.GestureDistance, 0) << c.name;
        EXPECT_EQ(f.pointer.Grabs, 1) << c.name;
        EXPECT_EQ(f.pointer.Releases, 1) << c.name;
        EXPECT_TRUE(f.pointer.Hint.isEmpty()) << c.name;
    }
}

TEST(MouseProtocol, ALeftDragPansByTheDraggedDistanceAndIsNoClick) {
    MouseFixture f;
    const TViewWindow before = f.View();
    f.Drag(mbLeft, {100, 100}, {{180, 100}, {250, 140}});
    EXPECT_TRUE(clicks.empty());
    // Two moves were made but one redraw is counted, so the pan is carried out once for the whole
    // drag, not at each move.
    EXPECT_EQ(f.host.Redraws, 1);
    // The world point under the press is now under the release: 150 mm left, 40 mm down.
    ExpectView(f.View(), {before.X1 - 150, before.Y1 + 40, before.X2 - 150, before.Y2 + 40}, "pan");
    EXPECT_EQ(f.mouse.PreviousView, TViewWindow{}) << "a pan is no zoom";
}

TEST(MouseProtocol, WholePaperByARightDragUpRightAndBackByTheReverseDrag) {
    MouseFixture f;
    const TViewWindow before = f.View();
    f.Drag(mbRight, {100, 200}, {{190, 120}});
    EXPECT_TRUE(clicks.empty());
    const TViewWindow whole = f.View();
    // The paper plus 2 mm on every side, the width following the control's shape.
    EXPECT_NEAR(whole.X1, -2, 1e-3);
    // The height is fixed at the paper plus 4 mm, while the width depends on the control's shape
    // and so has just a lower bound.
    EXPECT_GE(whole.X2, kA3Width + 2 - 1e-3);
    EXPECT_NEAR(std::fabs(whole.Y2 - whole.Y1), kA3Height + 4, 1e-3);
    // PreviousView receives the view being left, and going back swaps the two, which makes the
    // reverse drag a toggle.
    ExpectView(f.mouse.PreviousView, before, "the view before is kept");

    f.Drag(mbRight, {300, 100}, {{200, 110}});
    ExpectView(f.View(), before, "back");
    ExpectView(f.mouse.PreviousView, whole, "and the whole paper kept for the next toggle");
    EXPECT_EQ(f.host.Redraws, 2);
    EXPECT_TRUE(clicks.empty());
}

TEST(MouseProtocol, ZoomBoxIsDrawnInNotXorAndFitsTheViewToTheBox) {
    MouseFixture f;
    // The copy is taken before the press because the box is drawn right on this surface. Drawing
    // in not-xor undoes itself when repeated, so an old box can be wiped without redrawing the
    // picture.
    const TBitmap clean = f.sc.ControlSurface;
    const TViewWindow before = f.View();
    f.Down(mbRight, {100, 100});
    f.Move(mbRight, {200, 180});
    EXPECT_TRUE(f.mouse.ZoomBoxShown);
    EXPECT_EQ(f.pointer.Hint, "拡大");
    EXPECT_NE(f.sc.ControlSurface.Pixel(100, 140), clean.Pixel(100, 140)) << "the box's side";
    f.Move(mbRight, {240, 200});
    EXPECT_NE(f.sc.ControlSurface.Pixel(240, 150), clean.Pixel(240, 150)) << "the box followed";
    // The old right side now lies inside the larger box; if its second drawing were left out, the
    // line would remain here.
    EXPECT_EQ(f.sc.ControlSurface.Pixel(200, 150), clean.Pixel(200, 150)) << "the old one went";
    f.Move(mbRight, {150, 100}); // back out of the zoom region: the box goes
    EXPECT_FALSE(f.mouse.ZoomBoxShown);
    EXPECT_TRUE(f.sc.ControlSurface.Image() == clean.Image());
    f.Move(mbRight, {240, 200});
    f.Up(mbRight, {240, 200});
    EXPECT_TRUE(clicks.empty());
    // The box 140 x 100 mm about its centre, widened to the view's shape.
    const TViewWindow view = f.View();
    // The box runs from pixel (100, 100) to (240, 200), so its centre is (170, 150). World y
    // counts up from the bottom of the paper, hence the subtraction from its height below.
    EXPECT_NEAR((view.X1 + view.X2) / 2, 170, 1e-3);
    EXPECT_NEAR((view.Y1 + view.Y2) / 2, kA3Height - 150, 1e-3);
    EXPECT_NEAR(std::fabs(view.X2 - view.X1), 140, 1e-3);
    ExpectView(f.mouse.PreviousView, before, "previous view");
}

TEST(MouseProtocol, FitZoomBoxKeepsTheLongerHalfAndTheViewsShape) {
    const TViewWindow view{0, 100, 200, 0}; // 2 : 1
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        TViewWindow want;
    };
    // A box keeps its centre, and the side too short for 2 : 1 grows. 100 by 20 needs a height of
    // 50 about y 10, so -15 to 35; 20 by 100 needs a width of 200 about x 10, so -90 to 110.
    // Without a height, the width of 20 gives a height of 10 about y 5.
    const Case cases[] = {
        {"wide box: the height follows", 0, 0, 100, 20, {0, -15, 100, 35}},
        {"tall box: the width follows", 0, 0, 20, 100, {-90, 0, 110, 100}},
        {"a box of no height", 10, 5, 30, 5, {10, 0, 30, 10}},
    };
    for (const Case& c : cases)
        ExpectView(FitZoomBox(view, c.x1, c.y1, c.x2, c.y2), c.want, c.name);
}

// --- Snap dispatch ------------------------------------------------------------------------------

struct SnapCase {
    const char* name;
    // A plain function pointer, so the builders in the table cannot capture anything.
    void (*build)(TScaleCanvas& sc);
    int snapKind; // the one-shot kind before the click
    int shift;
    float px, py; // the click, world
    bool found;
    float x, y;
    QString status;
};

void Line(TScaleCanvas& sc, float x1, float y1, float x2, float y2) {
    sc.AddLine(1, 0, x1, y1, x2, y2, 0, 1, 1);
}
void Circle(TScaleCanvas& sc, float x, float y, float r) {
    sc.AddArc(1, 0, x, y, r, 0, 0, 1, 0, 0, 1, 1);
}

TEST(MouseProtocol, SnapDispatchByKindAndModifiersThenTheGeneralKindAgain) {
    const SnapCase cases[] = {
        {"grid at 1 px/mm", [](TScaleCanvas& sc) { sc.View().Grid = true; }, skGrid, 0, 13, 21,
         true, 10, 20, ""},
        {"a point shape 8 pixels away beats a line end 2 pixels away",
         [](TScaleCanvas& sc) {
             sc.AddPoint(1, 0, 108, 100, 1, 1);
             Line(sc, 102, 100, 200, 150);
         },
         skIntersection, 0, 100, 100, true, 108, 100, ""},
        {"Shift takes the on-line point though the kind is the general one",
         [](TScaleCanvas& sc) { Line(sc, 50, 50, 250, 50); }, skIntersection, ssShift, 100, 55,
         true, 100, 50, ""},
        {"the on-line tool button", [](TScaleCanvas& sc) { Line(sc, 50, 50, 250, 50); }, skOnLine,
         0, 100, 45, true, 100, 50, ""},
        {"Alt over a lone line: its midpoint at once",
         [](TScaleCanvas& sc) { Line(sc, 0, 100, 200, 100); }, skIntersection, ssAlt, 60, 103, true,
         100, 100, ""},
        {"the midpoint tool button, for window managers that take Alt",
         [](TScaleCanvas& sc) { Line(sc, 0, 100, 200, 100); }, skMidPoint, 0, 60, 103, true, 100,
         100, ""},
        {"two circles that do not meet: the centre, not the click",
         [](TScaleCanvas& sc) {
             // The click is 52 from the common centre, 2 pixels off one circle and 3 off the
             // other, so both are near it, yet they have no crossing to offer.
             Circle(sc, 200, 150, 50);
             Circle(sc, 200, 150, 55);
         },
         skIntersection, ssAlt, 252, 150, true, 200, 150, ""},
        {"Ctrl: a division point of the circle", [](TScaleCanvas& sc) { Circle(sc, 200, 150, 50); },
         skIntersection, ssCtrl, 236, 186, true, 235.355f, 185.355f, ""},
        {"nothing near: the general search says so", [](TScaleCanvas&) {}, skIntersection, 0, 100,
         100, false, 0, 0, "検索点なし！！"},
        {"nothing on a line", [](TScaleCanvas&) {}, skIntersection, ssShift, 100, 100, false, 0, 0,
         "検索点なし！"},
        {"no circle to divide", [](TScaleCanvas&) {}, skCircleDivision, 0, 100, 100, false, 0, 0,
         "検索点なし！"},
        {"no midpoint", [](TScaleCanvas&) {}, skIntersection, ssAlt, 100, 100, false, 0, 0,
         "検索点なし！"},
    };
    for (const SnapCase& c : cases) {
        MouseFixture f;
        c.build(f.sc);
        f.tools.SetSnapKind(c.snapKind);
        // For the Ctrl case, the division point at 45 degrees is 50 * cos 45 = 35.355 from the
        // centre (200, 150) in x and y, which gives (235.355, 185.355).
        f.tools.DivisionAngle = 45;
        const TPoint p = f.Pixel(c.px, c.py);
        float x = -1, y = -1;
        EXPECT_EQ(f.mouse.GetSnapPoint(c.shift, p.X, p.Y, x, y), c.found) << c.name;
        if (c.found) {
            EXPECT_NEAR(x, c.x, 1e-3) << c.name;
            EXPECT_NEAR(y, c.y, 1e-3) << c.name;
        }
        EXPECT_EQ(f.pointer.Status[0], c.status) << c.name;
        // A chosen kind is good for one snap. It must fall back after a failed search too, or the
        // next click would still use it.
        EXPECT_EQ(f.tools.SnapKind, skIntersection) << c.name;
        EXPECT_TRUE(f.tools.SearchButtonDown[1]) << c.name;
        // One change is reported in each case, also when the kind was the general one before;
        // setting it on the tools above is not counted.
        EXPECT_EQ(f.pointer.SnapKindChanges, 1) << c.name;
        EXPECT_EQ(f.pointer.Cursor, crArrow) << c.name << ": the hourglass is gone";
        // Each Alt case here is finished in one click, found or not, so no first point may stay
        // waiting.
        EXPECT_EQ(f.mouse.MidSnapPending, 0) << c.name;
    }
}

TEST(MouseProtocol, ShiftWithTheRightButtonClickTakesTheOnLinePoint) {
    MouseFixture f;
    Line(f.sc, 50, 50, 250, 50);
    // The click is 6 above the line, so the snap keeps x at 120 and drops y to 50, the foot of the
    // perpendicular.
    const TPoint p = f.Pixel(120, 56);
    f.Down(mbRight, p, ssShift);
    f.Up(mbRight, p, ssShift);
    ASSERT_EQ(clicks.size(), 1u);
    ASSERT_TRUE(snapped);
    EXPECT_NEAR(snapped->X, 120, 1e-3);
    EXPECT_NEAR(snapped->Y, 50, 1e-3);
    EXPECT_EQ(f.tools.SnapKind, skIntersection);
}

TEST(MouseProtocol, MidpointOfTwoSearchPointsTakesTwoRightClicks) {
    MouseFixture f;
    Line(f.sc, 50, 50, 150, 50);
    Line(f.sc, 300, 200, 300, 100);
    float x = -1, y = -1;
    // The first click is about a pixel from the line end (150, 50), so that end is taken as a
    // search point, unlike the lone line hit far from its ends. The second finds (300, 200), and
    // the midpoint is ((150 + 300) / 2, (50 + 200) / 2) = (225, 125).
    const TPoint first = f.Pixel(149, 51), second = f.Pixel(300, 199);
    // False here means no point yet; MidSnapPending, not the result, tells a stored first point
    // from a failed search.
    EXPECT_FALSE(f.mouse.GetSnapPoint(ssAlt, first.X, first.Y, x, y));
    EXPECT_EQ(f.mouse.MidSnapPending, 1);
    EXPECT_EQ(f.host.LastPrompt(), "[ 第２点 ]を指定してください。<R>検索点");
    EXPECT_EQ(f.pointer.Status[0], "SeachPointCount=0");
    EXPECT_TRUE(f.mouse.GetSnapPoint(ssAlt, second.X, second.Y, x, y));
    EXPECT_EQ(f.pointer.Status[0], "SeachPointCount=1");
    EXPECT_NEAR(x, 225, 1e-3);
    EXPECT_NEAR(y, 125, 1e-3);
    EXPECT_EQ(f.mouse.MidSnapPending, 0);

    // A back-step cancels a pending first point.
    EXPECT_FALSE(f.mouse.GetSnapPoint(ssAlt, first.X, first.Y, x, y));
    // Without this the next Alt click would be paired with a point from a step already taken back.
    f.mouse.CancelMidSnap();
    EXPECT_EQ(f.mouse.MidSnapPending, 0);
}

TEST(MouseProtocol, ConstrainedSnapRecordsTheLineOrArcAndProjectsLaterPoints) {
    MouseFixture f;
    Line(f.sc, 0, 100, 400, 100);
    Circle(f.sc, 200, 200, 50);
    float x = -1, y = -1;
    TPoint p = f.Pixel(120, 104);
    // True means that a line or arc was recorded. x and y keep their -1, so a caller must not use
    // them as a point.
    ASSERT_TRUE(f.mouse.GetSnapPointConstrained(ssShift, p.X, p.Y, x, y));
    EXPECT_EQ(x, -1) << "no point, only the constraint";
    EXPECT_EQ(f.mouse.Constraint.Kind, TSnapConstraint::Line);
    float cx = 30, cy = 170;
    // The coordinates are changed in place: (30, 170) keeps its x and drops onto the line at y
    // 100.
    f.mouse.ApplyConstraint(cx, cy);
    EXPECT_NEAR(cx, 30, 1e-3);
    EXPECT_NEAR(cy, 100, 1e-3);

    p = f.Pixel(248, 200);
    ASSERT_TRUE(f.mouse.GetSnapPointConstrained(ssShift, p.X, p.Y, x, y));
    EXPECT_EQ(f.mouse.Constraint.Kind, TSnapConstraint::Arc);
    cx = 200, cy = 300;
    // On an arc the point moves along the ray from the centre: (200, 300) is 100 away from it and
    // lands at the radius of 50, at (200, 250).
    f.mouse.ApplyConstraint(cx, cy);
    EXPECT_NEAR(cx, 200, 1e-3);
    EXPECT_NEAR(cy, 250, 1e-3);

    p = f.Pixel(380, 20);
    EXPECT_FALSE(f.mouse.GetSnapPointConstrained(ssShift, p.X, p.Y, x, y));
    // A miss clears the arc recorded before, so later points are not pulled onto an old shape.
    EXPECT_EQ(f.mouse.Constraint.Kind, TSnapConstraint::None);
    EXPECT_EQ(f.pointer.Status[0], "検索点なし！");
}

} // namespace
