// A grid spacing of 0 stored in a drawing file: the drawing reads, and the grid drawing and the
// grid snap pass the zero spacing over instead of dividing by it or stepping forever.
#include "files/Scalecanvasio.h"

#include "engine/ViewState.h"
#include "support/CanvasFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ZeroGrid, SpacingOfZeroFromAFileIsIgnoredByDrawingAndSnapping) {
    const struct {
        const char* Name;
        float Dx, Dy;
    } cases[] = {{"both zero", 0, 0}, {"x zero", 0, 10}, {"y zero", 10, 0}, {"negative", -5, 10}};
    for (const auto& c : cases) {
        TA3Canvas source;
        source.sc.View().Grid_dx = c.Dx;
        source.sc.View().Grid_dy = c.Dy;
        const std::string bytes = TScaleCanvasIO(source.sc).DrawingBytes();

        TA3Canvas read;
        ASSERT_EQ(TScaleCanvasIO(read.sc).ReadDrawingBytes(bytes, "grid.KST"), 0) << c.Name;
        EXPECT_EQ(read.sc.View().Grid_dx, c.Dx) << c.Name; // the file's value stays in the model
        read.sc.View().Grid = true;
        EXPECT_EQ(read.sc.Redraw(true, true), 0) << c.Name;
        EXPECT_EQ(read.BackAt(100, 100), read.sc.Palette[0]) << c.Name << ": no grid drawn";
        float x = -1, y = -1;
        const TPoint p = read.sc.WorldToPixel(100, 100);
        read.sc.FindSearchPoint(p.X, p.Y, x, y); // no grid point, and no division by zero
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.Name;
    }
}

} // namespace
