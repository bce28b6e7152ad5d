// A document window's pictures decoded aside: missing and refused ones stay their empty frames,
// drawn to stand out from the drawing's background, and the user hears of those files once, after
// the redraw, in one message naming each, however many placements and redraws; of a missing
// metafile converter once, for all the metafiles it leaves undrawn.
#include "engine/DocumentSettings.h"
#include "platform/MetafileConverter.h"
#include "platform/PictureDecodes.h"
#include "support/DocumentWindowFixture.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"
#include "support/ThreadGate.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

constexpr TColor kBlack = 0x000000;

// World (x, y) is pixel (200 + x, 150 - y): three pictures of 50 x 50 pixels in a row.
constexpr float kLefts[] = {-150, -80, -10};

// The files of the folder placed in a row, one at each of kLefts ("./" names).
void PlaceInARow(TDocumentWindowFixture& f, const TPictureFolder& folder,
                 std::initializer_list<const char*> files) {
    f.sc.DocumentSettings().DocumentFolder = folder.Path();
    const float* left = kLefts;
    for (const char* file : files) {
        ASSERT_EQ(f.sc.AddImage(std::string("./") + file, 0, *left, 0, *left + 50, 50, 0, 1, 1), 0);
        ++left;
    }
}

// The frames of the pictures placed from (left, 0) to (left + 50, 50), those in a row unless
// told: a visible frame on the drawing's white background, and the background inside.
void ExpectFrames(const TDocumentWindowFixture& f, const char* when,
                  std::initializer_list<float> lefts = {kLefts[0], kLefts[1], kLefts[2]}) {
    ASSERT_EQ(f.sc.Palette[0], TColor(0xFFFFFF));
    for (const float left : lefts) {
        const TPoint side = TDocumentWindowFixture::Pixel(left, 25);
        const TPoint top = TDocumentWindowFixture::Pixel(left + 25, 50);
        const TPoint inside = TDocumentWindowFixture::Pixel(left + 25, 25);
        EXPECT_EQ(f.sc.ControlSurface.Pixel(side.X, side.Y), kBlack) << when << " " << left;
        EXPECT_EQ(f.sc.ControlSurface.Pixel(top.X, top.Y), kBlack) << when << " " << left;
        EXPECT_EQ(f.sc.ControlSurface.Pixel(inside.X, inside.Y), f.sc.Palette[0])
            << when << " " << left;
    }
}

bool Names(const TShownText& shown, const char* file) {
    return shown.text.contains(QString::fromUtf8(file));
}

TEST(PictureNews, RefusedPicturesShowTheirFramesAndOneMessageNamesEachFile) {
    TDocumentWindowFixture f;
    TPictureFolder folder;
    folder.Bytes("costly.emf", LineAndBoxMetafile(10000, 10000, 1000, 1000, {0, 0, 1000, 1000},
                                                  {0, 0, 1000, 1000}, 2000));
    folder.Bytes("damaged.emf", "no metafile at all, only text");
    PlaceInARow(f, folder, {"costly.emf", "costly.emf", "damaged.emf"});

    f.window->RedrawAll();
    ExpectFrames(f, "while decoding");
    ASSERT_TRUE(PumpUntil([&] { return !f.questions.Shown.empty(); }));
    ExpectFrames(f, "refused");
    f.window->RedrawAll();
    ExpectFrames(f, "redrawn");
    ASSERT_EQ(f.questions.Shown.size(), 1u) << "one message for the files of one redraw";
    const TShownText& shown = f.questions.Shown.front();
    EXPECT_EQ(shown.kind, TMessageKind::Warning);
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8("枠だけを表示します")))
        << shown.text.toStdString();
    EXPECT_EQ(shown.text.count("costly.emf"), 1) << "each file named once";
    EXPECT_TRUE(Names(shown, "damaged.emf")) << shown.text.toStdString();
}

// Missing files are framed as refused ones are, and named with them in the one message: each
// file once, whatever the redraws.
TEST(PictureNews, MissingFilesAreFramedAndNamedWithTheRefusedOnes) {
    TDocumentWindowFixture f;
    TPictureFolder folder;
    folder.Bytes("damaged.bmp", "BM garbage");
    PlaceInARow(f, folder, {"gone.bmp", "damaged.bmp", "gone.jpg"});

    f.window->RedrawAll();
    ASSERT_TRUE(PumpUntil([&] { return !f.questions.Shown.empty(); }));
    ExpectFrames(f, "missing and refused");
    f.window->RedrawAll();
    ExpectFrames(f, "redrawn");
    ASSERT_EQ(f.questions.Shown.size(), 1u) << "one message for the files of one redraw";
    const TShownText& shown = f.questions.Shown.front();
    EXPECT_EQ(shown.kind, TMessageKind::Warning);
    for (const char* file : {"gone.bmp", "gone.jpg", "damaged.bmp"})
        EXPECT_EQ(shown.text.count(QString::fromUtf8(file)), 1)
            << file << ": " << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8("見つからないため表示できません")) &&
                shown.text.contains(QString::fromUtf8("壊れているか描画に手間がかかり過ぎるため"
                                                      "表示できません。図の枠だけを表示します。")))
        << shown.text.toStdString();
}

// Holds the decode of the files whose paths end in `name`; the others go through.
class TOneFileGate : public TThreadGate {
  public:
    explicit TOneFileGate(std::string name) {
        SetPictureDecodeHook([pass = Pass(), name = std::move(name)](const std::string& path) {
            if (path.ends_with(name)) pass(path);
        });
    }
    ~TOneFileGate() {
        Open();
        SetPictureDecodeHook({});
    }
};

// Pictures refused while another one is still being decoded are told with it: the window has
// redrawn on their refusal and shows nothing yet, and once the last decode has ended one message
// names every refused file.
TEST(PictureNews, FilesRefusedInOneOpenAreAllNamedInOneMessage) {
    TOneFileGate gate("late.jpg");
    TDocumentWindowFixture f;
    TPictureFolder folder;
    const std::string first = folder.Bytes("first.jpg", "\xFF\xD8\xFF\xE0 damaged");
    const std::string second = folder.Bytes("second.bmp", "BM garbage");
    folder.Bytes("late.jpg", "\xFF\xD8\xFF\xE0 damaged too");
    PlaceInARow(f, folder, {"first.jpg", "second.bmp", "late.jpg"});

    f.window->RedrawAll();
    const int drawn = f.sc.RepaintRequests;
    ASSERT_TRUE(gate.WaitFor([](const std::vector<std::string>& came) { return !came.empty(); }));
    // The two decodes that go through have ended (a request joins the one under way, or gives
    // the same outcome again), and the window has redrawn on their arrival.
    for (const std::string& path : {first, second})
        EXPECT_FALSE(DecodePictureAside(path, FileStampOf(path)).get()->Readable) << path;
    ASSERT_TRUE(PumpUntil([&] { return f.sc.RepaintRequests != drawn; }));
    ExpectFrames(f, "two refused, one under way");
    EXPECT_TRUE(f.questions.Shown.empty()) << f.questions.Shown.front().text.toStdString();

    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !f.questions.Shown.empty(); }));
    const TShownText& shown = f.questions.Shown.front();
    for (const char* file : {"first.jpg", "second.bmp", "late.jpg"})
        EXPECT_TRUE(Names(shown, file)) << file << ": " << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QString::fromUtf8("壊れているか描画に手間がかかり過ぎるため"
                                                      "表示できません。図の枠だけを表示します。")));
    EXPECT_FALSE(gate.HeldTooLong());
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
    PlaceInARow(f, folder, {"first.emf", "first.emf", "second.emf"});

    f.window->RedrawAll();
    WaitForDecodes(folder, {"first.emf", "second.emf"});
    ASSERT_TRUE(PumpUntil([&] { return !f.questions.Shown.empty(); }));
    f.window->RedrawAll(); // the decodes of all three placements taken
    ExpectFrames(f, "refused");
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
    ExpectFrames(f, "drawn later", {60});
    EXPECT_TRUE(f.sc.TakeMissingConverter().empty()) << "told once in the process";
    EXPECT_TRUE(f.sc.TakePictureRefusals().empty()) << "no metafile called damaged";
    EXPECT_EQ(f.questions.Shown.size(), 1u);
}

} // namespace
