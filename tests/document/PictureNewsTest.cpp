// A document window's pictures decoded aside: refused ones stay their empty frames and the user
// hears once of each refused file, after the redraw, however many placements and redraws.
#include "engine/DocumentSettings.h"
#include "support/DocumentWindowFixture.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

constexpr TColor kFrame = 0x0000FF;

TEST(PictureNews, RefusedPicturesShowTheirFramesAndOneMessagePerFile) {
    TDocumentWindowFixture f;
    TPictureFolder folder;
    folder.Bytes("costly.emf", LineAndBoxMetafile(10000, 10000, 1000, 1000, {0, 0, 1000, 1000},
                                                  {0, 0, 1000, 1000}, 2000));
    folder.Bytes("damaged.emf", "no metafile at all, only text");
    f.sc.DocumentSettings().DocumentFolder = folder.Path();
    f.sc.Color = kFrame;
    // World (x, y) is pixel (200 + x, 150 - y): three frames of 50 x 50 pixels in a row.
    const float lefts[] = {-150, -80, -10};
    f.sc.AddImage("./costly.emf", 0, lefts[0], 0, lefts[0] + 50, 50, 0, 1, 1);
    f.sc.AddImage("./costly.emf", 0, lefts[1], 0, lefts[1] + 50, 50, 0, 1, 1);
    f.sc.AddImage("./damaged.emf", 0, lefts[2], 0, lefts[2] + 50, 50, 0, 1, 1);
    const auto framesShown = [&](const char* when) {
        for (const float left : lefts) {
            const TPoint side = TDocumentWindowFixture::Pixel(left, 25);
            const TPoint inside = TDocumentWindowFixture::Pixel(left + 25, 25);
            EXPECT_EQ(f.sc.ControlSurface.Pixel(side.X, side.Y), kFrame) << when << " " << left;
            EXPECT_NE(f.sc.ControlSurface.Pixel(inside.X, inside.Y), kFrame) << when << " " << left;
        }
    };

    f.window->RedrawAll();
    framesShown("while decoding");
    QElapsedTimer clock;
    clock.start();
    while (f.questions.Shown.size() < 2 && clock.elapsed() < 60000) // a hang guard
        Pump(20);
    Pump(300);
    f.window->RedrawAll();
    Pump(300);
    framesShown("refused");
    ASSERT_EQ(f.questions.Shown.size(), 2u) << "one message per file";
    int costly = 0, damaged = 0;
    for (const auto& shown : f.questions.Shown) {
        EXPECT_EQ(shown.kind, TMessageKind::Warning);
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8("枠だけを表示します")))
            << shown.text.toStdString();
        costly += shown.text.contains("costly.emf");
        damaged += shown.text.contains("damaged.emf");
    }
    EXPECT_EQ(costly, 1);
    EXPECT_EQ(damaged, 1);
}

} // namespace
