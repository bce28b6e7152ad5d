// The rubber bands of every mode with the command list installed, on a real canvas at one pixel
// per millimetre: each band drawn twice leaves the control as it was, under the tool states the
// painters branch on, and a mode draws exactly when it has a band.
#include "commands/CommandList.h"

#include "document/RubberBands.h"
#include "support/BandFixture.h"
#include "support/ModeHandlersGuard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The tool-state variants the painters branch on.
struct ToolVariant {
    const char* name;
    std::function<void(TToolState&)> set;
};

TEST(CommandBands, EveryBandDrawnTwiceLeavesTheControlAsItWas) {
    TModeHandlersGuard saved;
    InstallCommandList();
    const ToolVariant variants[] = {
        {"no buttons", [](TToolState&) {}},
        {"x lock, fixed length, angle ticked",
         [](TToolState& t) {
             t.XButton.Down = true;
             t.SetLengthButton.Down = true;
             t.SetAngleButton.Checked = true;
             t.BaseAngle = 10;
         }},
        {"angle step, rotation, scale, displacement",
         [](TToolState& t) {
             t.SetAngleButton.Down = true;
             t.AngleStep = 30;
             t.SetRotateButton.Down = true;
             t.RotateAngle = 20;
             t.SetScaleButton.Down = true;
             t.ScaleX = 0.5f;
             t.ScaleY = 2;
             t.SetDisButton.Down = true;
             t.PolygonSides = 6;
         }},
        {"both locks", [](TToolState& t) { t.XButton.Down = t.YButton.Down = true; }},
    };
    for (const ToolVariant& v : variants) {
        for (int mode = 0; mode <= kLastCommandMode + 1; ++mode) {
            for (int step = 0; step <= 4; ++step) {
                TBandFixture f;
                v.set(f.tools);
                f.PickPoints();
                f.Mode(mode, step);
                const QImage before = f.sc.ControlSurface.Image();
                f.PaintAt(260, 200);
                const bool drew = f.sc.ControlSurface.Image() != before;
                // The offset shows a band only at the fixed distance, the text edit only for a
                // picked text (none here), the print frame only in a document window (none
                // here).
                const bool shows = TRubberBands::HasBand(mode) &&
                                   (mode != cmAddOffsetLine || f.tools.SetLengthButton.Down) &&
                                   mode != cmProcessTextEdit && mode != cmFilePrint;
                EXPECT_EQ(drew, shows) << v.name << ", mode " << mode << ", step " << step;
                f.PaintAt(260, 200);
                EXPECT_TRUE(f.sc.ControlSurface.Image() == before)
                    << v.name << ", mode " << mode << ", step " << step;
            }
        }
    }
}

} // namespace
