// The generated floor plan of the plan benchmark and the tests of large drawings, at its real
// size: every room holds its texts as they are drawn (upright, turned, vertical, in both faces),
// the shapes keep their mix, and the plan reaches over many sheets of paper.
#include "../../bench/PlanDrawing.h"

#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 800, kHeight = 500;
constexpr float kSheetWidth = 420, kSheetHeight = 297;

// A room's inside in pixels, a pixel of slack on each side.
struct TPixelBox {
    int Left, Top, Right, Bottom;
    bool Holds(int x, int y) const { return x >= Left && x <= Right && y >= Top && y <= Bottom; }
};

TPixelBox PixelBoxOf(const TScaleCanvas& sc, const TPlanBox& box) {
    const TPoint a = sc.WorldToPixel(box.Left, box.Bottom), b = sc.WorldToPixel(box.Right, box.Top);
    return {std::min(a.X, b.X) - 1, std::min(a.Y, b.Y) - 1, std::max(a.X, b.X) + 1,
            std::max(a.Y, b.Y) + 1};
}

TEST(PlanGenerator, RealSizedRoomsHoldTheirTextsAsDrawn) {
    constexpr int kRooms = 300;
    TScaleCanvas sc(kWidth, kHeight);
    sc.NewDocument();
    sc.Real = true;
    sc.Waku = false; // no paper frame: the texts alone are drawn
    TPlanGenerator plan(sc, pkTexts, kSheetWidth, kSheetHeight, TTextMix::Realistic, tcAllTexts,
                        TPlanLayout::RealSize);
    plan.Generate(kRooms * kPlanShapesPerRoom);
    const TPlanBox whole = plan.Extent();
    const float middleX = (whole.Left + whole.Right) / 2, middleY = (whole.Bottom + whole.Top) / 2;
    // The whole plan (texts of a few pixels), a sheet and a quarter of it (texts large enough
    // to read), in its middle.
    const struct {
        const char* Name;
        float HalfWidth;
    } views[] = {
        {"whole plan", (whole.Right - whole.Left) / 2},
        {"sheet", kSheetWidth / 2},
        {"quarter sheet", kSheetWidth / 8},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.Name);
        const float halfHeight = view.HalfWidth * kHeight / kWidth;
        sc.View().ResetView();
        sc.View().SetViewWindow(middleX - view.HalfWidth, middleY - halfHeight,
                                middleX + view.HalfWidth, middleY + halfHeight);
        ASSERT_EQ(sc.Redraw(true, false), 0);
        const QImage& image = sc.BackBuffer.Image();
        std::vector<TPixelBox> rooms;
        for (const TPlanBox& inside : plan.RoomInsides())
            rooms.push_back(PixelBoxOf(sc, inside));
        const QRgb background = image.pixel(0, 0);
        int ink = 0, stray = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == background) continue;
                ++ink;
                if (std::none_of(rooms.begin(), rooms.end(),
                                 [&](const TPixelBox& r) { return r.Holds(x, y); }))
                    ++stray;
            }
        EXPECT_GT(ink, 1000) << "the texts are drawn";
        EXPECT_EQ(stray, 0) << "of " << ink << " text pixels, outside every room";
        QDir().mkpath(KS_ARTIFACTS_DIR);
        image.save(QString(KS_ARTIFACTS_DIR "/plan-rooms-texts-") + view.Name + ".png");
    }
}

TEST(PlanGenerator, RealSizedPlanKeepsTheMixAndReachesOverManySheets) {
    constexpr int kRooms = 1000;
    TScaleCanvas sc(kWidth, kHeight);
    sc.NewDocument();
    TPlanGenerator plan(sc, pkAll, kSheetWidth, kSheetHeight, TTextMix::Realistic, tcAllTexts,
                        TPlanLayout::RealSize);
    plan.Generate(kRooms * kPlanShapesPerRoom);
    EXPECT_EQ(sc.GetLineCount(), 12 * kRooms);
    EXPECT_EQ(sc.GetArcCount(), 4 * kRooms);
    EXPECT_EQ(sc.GetTextCount(), 2 * kRooms);
    EXPECT_EQ(sc.GetPointCount(), kRooms);
    EXPECT_EQ(sc.GetPolygonCount(), kRooms + 1) << "and the site outline";
    ASSERT_EQ(plan.RoomInsides().size(), size_t(kRooms));
    const float wall = TPlanGenerator::kWall;
    for (const TPlanBox& r : plan.RoomInsides()) {
        EXPECT_GE(r.Right - r.Left + 2 * wall, TPlanGenerator::kRoomMin);
        EXPECT_GE(r.Top - r.Bottom + 2 * wall, TPlanGenerator::kRoomMin);
    }
    const TPlanBox& whole = plan.Extent();
    const float sheets =
        (whole.Right - whole.Left) * (whole.Top - whole.Bottom) / (kSheetWidth * kSheetHeight);
    EXPECT_GT(sheets, 10) << "the plan covers the area of " << sheets << " sheets";
    const float proportion = (whole.Right - whole.Left) / (whole.Top - whole.Bottom);
    EXPECT_NEAR(proportion, kSheetWidth / kSheetHeight, 0.4f);
}

} // namespace
