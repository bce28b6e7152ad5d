// A document window's pictures decoded aside: refused ones stay their empty frames and the user
// hears once of each refused file, after the redraw, however many placements and redraws; of a
// missing metafile converter once, for all the metafiles it leaves undrawn.
#include "engine/DocumentSettings.h"
#include "platform/MetafileConverter.h"
#include "platform/PictureDecodes.h"
#include "support/DocumentWindowFixture.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <initializer_list>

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

// The frame of each picture placed from (left, 0) to (left + 50, 50) shows, and inside it the
// paper as below the pictures: nothing of a picture.
void ExpectFramesShown(TDocumentWindowFixture& f, std::initializer_list<float> lefts,
                       const char* when) {
    const TPoint below = TDocumentWindowFixture::Pixel(0, -100);
    const TColor paper = f.sc.ControlSurface.Pixel(below.X, below.Y);
    for (const float left : lefts) {
        const TPoint side = TDocumentWindowFixture::Pixel(left, 25);
        const TPoint inside = TDocumentWindowFixture::Pixel(left + 12, 25);
        EXPECT_EQ(f.sc.ControlSurface.Pixel(side.X, side.Y), kFrame) << when << " " << left;
        EXPECT_EQ(f.sc.ControlSurface.Pixel(inside.X, inside.Y), paper) << when << " " << left;
    }
}

// Waits until the decodes of the files have ended (a decode asked for again joins the one under
// way, or follows one that has ended).
void WaitForDecodes(const TPictureFolder& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::string path = folder.Path() + name;
        DecodePictureAside(path, FileStampOf(path)).get();
    }
}

// Sound metafiles with no converter program to draw them: each stays its empty frame, and one
// message says that the converter is missing and where it was looked for, however many metafiles
// there are and whenever more are drawn; none calls a metafile damaged.
TEST(PictureNews, AMissingConverterIsToldOnceForAllTheMetafiles) {
    TDocumentWindowFixture f;
    TPictureFolder folder;
    const std::string converter = folder.Path() + "korvelshaper-emf2svg";
    struct TConverterPutBack {
        std::string Previous;
        ~TConverterPutBack() { SetMetafileConverter(Previous); }
    } putBack{SetMetafileConverter(converter)};
    for (const char* name : {"first.emf", "second.emf", "later.emf"})
        folder.Bytes(name, RedHalfMetafile());
    f.sc.DocumentSettings().DocumentFolder = folder.Path();
    f.sc.Color = kFrame;
    f.sc.AddImage("./first.emf", 0, -150, 0, -100, 50, 0, 1, 1);
    f.sc.AddImage("./first.emf", 0, -80, 0, -30, 50, 0, 1, 1);
    f.sc.AddImage("./second.emf", 0, -10, 0, 40, 50, 0, 1, 1);

    f.window->RedrawAll();
    WaitForDecodes(folder, {"first.emf", "second.emf"});
    ASSERT_TRUE(PumpUntil([&] { return !f.questions.Shown.empty(); }));
    f.window->RedrawAll(); // the decodes of all three placements taken
    ExpectFramesShown(f, {-150, -80, -10}, "refused");
    ASSERT_EQ(f.questions.Shown.size(), 1u);
    const TShownText& shown = f.questions.Shown[0];
    EXPECT_EQ(shown.kind, TMessageKind::Warning);
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8("「" + converter + "」が見つからない")))
        << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8("枠だけを表示します")));
    EXPECT_TRUE(f.sc.TakeMissingConverter().empty()) << "told once for them all";

    f.sc.AddImage("./later.emf", 0, 60, 0, 110, 50, 0, 1, 1);
    f.window->RedrawAll();
    WaitForDecodes(folder, {"later.emf"});
    f.window->RedrawAll();
    ExpectFramesShown(f, {60}, "drawn later");
    EXPECT_TRUE(f.sc.TakeMissingConverter().empty()) << "told once in the process";
    EXPECT_TRUE(f.sc.TakePictureRefusals().empty()) << "no metafile called damaged";
    EXPECT_EQ(f.questions.Shown.size(), 1u);
}

} // namespace
