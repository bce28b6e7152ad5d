// The image family: pictures drawn by file kind, folder and fit mode in every draw mode, missing
// and refused files that draw their frame, pictures decoded aside for the
// screen, the decoded pictures kept between redraws, picks by
// containment, selections by the whole rectangle, pastes that keep pictures upright, previews,
// highlights, and the place of the picture pass in a full redraw.
#include "engine/DocumentSettings.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "engine/ViewState.h"
#include "shapes/ShapeFamily.h"

#include "platform/PictureDecodes.h"
#include "support/CanvasFixtures.h"
#include "support/DecodeGate.h"
#include "support/EventPump.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

constexpr TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kYellow = 0x00FFFF;
constexpr TColor kBack = 0x202020;

// A picture whose four quadrants have four colours: red top-left, blue top-right, green
// bottom-left, yellow bottom-right, so that a mirrored or turned drawing shows.
TBitmap QuadrantBitmap(int width, int height) {
    TBitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool left = x < width / 2, top = y < height / 2;
            bitmap.SetPixel(x, y, top ? (left ? kRed : kBlue) : (left ? kGreen : kYellow));
        }
    return bitmap;
}

bool IsGrey(TColor c) {
    return RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c);
}
bool Near(TColor a, TColor b, int tolerance = 40) {
    return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
           std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
           std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}
int CountNot(const TBitmap& bitmap, TColor color) {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            n += bitmap.Pixel(x, y) != color;
    return n;
}

// World coordinates equal the pixels (y down): corner 1 above-left of corner 2 draws upright.
struct ImageCanvas : TPixelCanvasBase {
    TPictureFolder folder;
    std::string quad; // a 40 x 30 BMP of four quadrants
    ImageCanvas() : TPixelCanvasBase(300, 240) {
        FillSurfaces(sc, kBack);
        sc.Color = 0xFFFFFF;
        sc.Waku = false;
        sc.Palette[0] = kBack;
        quad = folder.Bmp("quad.bmp", QuadrantBitmap(40, 30));
        sc.DocumentSettings().DocumentFolder = folder.Path();
    }
    TAGazou* Add(const std::string& file, float x1, float y1, float x2, float y2, int layer = 0,
                 int search = 1, int show = 1, int mode = 0) {
        EXPECT_EQ(sc.AddImage(file, mode, x1, y1, x2, y2, layer, show, search), 0);
        return sc.CurrentImage;
    }
    TAGazou* AddToBuffer(float x1, float y1, float x2, float y2, int layer = 4) {
        EXPECT_EQ(sc.AddImageToBuffer("./quad.bmp", 0, x1, y1, x2, y2, layer, 1, 1), 0);
        return sc.CurrentBufferImage;
    }
    TBitmap Blank() const {
        TBitmap b(sc.View().Width, sc.View().Height);
        b.Fill(kBack);
        return b;
    }
};

// --- Drawing one picture ---------------------------------------------------------------------

TEST(ImageDraw, FileKindAndFolderDecideWhetherAnythingIsDrawn) {
    ImageCanvas c;
    c.folder.Jpeg("photo.JPG", QuadrantBitmap(40, 30));
    c.folder.Bytes("photo.jpeg", FileBytes(c.folder.Path() + "photo.JPG"));
    c.folder.Bytes("vector.emf", MetafileHeader(1000, 1000));
    c.folder.Bytes("broken.jpg", "\xFF\xD8\xFF\xE0 not a picture at all");
    c.folder.Bytes("broken.bmp", "BM garbage");
    // A file of no picture kind draws nothing; one missing, or refused by its decoder, draws its
    // empty frame, the placed rectangle.
    enum TShown { kNothing, kFrame, kPicture };
    struct TCase {
        const char* Name;
        std::string File;
        TShown Shown;
    };
    const TCase cases[] = {
        {"bmp in the document folder", "./quad.bmp", kPicture},
        {"full path", c.quad, kPicture},
        {"JPG in capitals decoded as JPEG", "./photo.JPG", kPicture},
        {"four-letter jpeg extension", "./photo.jpeg", kNothing},
        {"metafile with no records", "./vector.emf", kFrame},
        {"missing file", "./gone.bmp", kFrame},
        {"damaged JPEG", "./broken.jpg", kFrame},
        {"damaged BMP", "./broken.bmp", kFrame},
        {"bare name outside the current folder", "quad.bmp", kFrame},
    };
    using TDraw = void (*)(TScaleCanvas&, const std::string&);
    const std::pair<const char*, TDraw> members[] = {
        {"control", [](TScaleCanvas& sc,
                       const std::string& f) { sc.DrawImageShape(f, 0, 20, 20, 120, 95, 0); }},
        {"layer bitmap",
         [](TScaleCanvas& sc, const std::string& f) {
             sc.DrawImageShapeToLayerBitmap(f, 0, 20, 20, 120, 95, 0);
         }},
        {"given bitmap",
         [](TScaleCanvas& sc, const std::string& f) {
             sc.DrawImageShapeToBitmap(&sc.BackBuffer, f, 0, 20, 20, 120, 95, 0);
         }},
    };
    for (const TCase& k : cases) {
        for (const auto& [member, draw] : members) {
            FillSurfaces(c.sc, kBack);
            c.sc.LayerBitmap = std::make_unique<TBitmap>(c.Blank());
            draw(c.sc, k.File);
            const TBitmap& out = std::string(member) == "control"        ? c.sc.ControlSurface
                                 : std::string(member) == "given bitmap" ? c.sc.BackBuffer
                                                                         : *c.sc.LayerBitmap;
            const std::string what = std::string(k.Name) + " / " + member;
            if (k.Shown == kNothing) {
                EXPECT_EQ(CountNot(out, kBack), 0) << what << ": no frame, no fill";
                continue;
            }
            if (k.Shown == kFrame) {
                // The frame in the current colour round the placed rectangle, nothing inside.
                EXPECT_EQ(out.Pixel(20, 50), c.sc.Color) << what;
                EXPECT_EQ(out.Pixel(70, 20), c.sc.Color) << what;
                EXPECT_EQ(out.Pixel(70, 50), kBack) << what;
                EXPECT_EQ(out.Pixel(121, 50), kBack) << what;
                continue;
            }
            // The picture covers its frame.
            EXPECT_TRUE(Near(out.Pixel(20, 20), kRed)) << what;
            EXPECT_TRUE(Near(out.Pixel(40, 40), kRed)) << what;
            EXPECT_TRUE(Near(out.Pixel(100, 80), kYellow)) << what;
            EXPECT_EQ(out.Pixel(121, 50), kBack) << what;
        }
    }
    c.sc.LayerBitmap.reset();
}

TEST(ImageDraw, BareNameIsOpenedFromTheCurrentFolder) {
    ImageCanvas c;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(c.folder.Dir.path()));
    c.sc.DocumentSettings().DocumentFolder = "/nowhere/";
    c.sc.DrawImageShapeToBitmap(&c.sc.BackBuffer, "quad.bmp", 0, 20, 20, 120, 95, 0);
    const TColor drawn = c.sc.BackBuffer.Pixel(40, 40);
    c.sc.BackBuffer.Fill(kBack);
    c.sc.DrawImageShapeToBitmap(&c.sc.BackBuffer, "./quad.bmp", 0, 20, 20, 120, 95, 0);
    const TColor prefixed = c.sc.BackBuffer.Pixel(40, 40);
    QDir::setCurrent(previous);
    EXPECT_EQ(drawn, kRed);
    EXPECT_EQ(prefixed, kBack) << "\"./\" names the document folder, not the current one";
}

TEST(ImageDraw, FitModeKeepsProportionsAnchoredAtCornerOne) {
    struct TCase {
        const char* Name;
        int Mode;
        float X1, Y1, X2, Y2;
        TRect Want; // the pixels the picture covers
    };
    // A 40 x 30 picture.
    const TCase cases[] = {
        {"fit, taller than wide: width kept", 1, 50, 20, 150, 220, {50, 20, 150, 95}},
        {"fill, taller than wide", 0, 50, 20, 150, 220, {50, 20, 150, 220}},
        {"fit, wider than tall: height kept", 1, 50, 20, 250, 80, {50, 20, 130, 80}},
        {"fit, corner 1 at the bottom", 1, 50, 220, 150, 20, {50, 20, 150, 95}},
        {"fit, corner 2 left of corner 1", 1, 150, 20, 50, 220, {50, 20, 150, 95}},
        {"fill, corners stored the other way round", 0, 150, 220, 50, 20, {50, 20, 150, 220}},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        c.sc.DrawImageShapeToBitmap(&c.sc.BackBuffer, "./quad.bmp", k.Mode, k.X1, k.Y1, k.X2, k.Y2,
                                    0);
        const TBitmap& b = c.sc.BackBuffer;
        const TRect& w = k.Want;
        // Inside the frame: the quadrants upright and unmirrored whatever the corner order.
        EXPECT_EQ(b.Pixel(w.Left + 2, w.Top + 2), kRed) << k.Name;
        EXPECT_EQ(b.Pixel(w.Right - 3, w.Top + 2), kBlue) << k.Name;
        EXPECT_EQ(b.Pixel(w.Left + 2, w.Bottom - 3), kGreen) << k.Name;
        EXPECT_EQ(b.Pixel(w.Right - 3, w.Bottom - 3), kYellow) << k.Name;
        EXPECT_EQ(b.Pixel(w.Right + 1, w.Top + 2), kBack) << k.Name;
        EXPECT_EQ(b.Pixel(w.Left + 2, w.Bottom + 1), kBack) << k.Name;
    }
}

TEST(ImageDraw, DrawModesPaintFramePictureGreyOrErase) {
    struct TCase {
        const char* Name;
        int DrawMode;
        bool ToControl;
        TColor Frame;  // pixel on the frame; 0 = not looked at
        TColor Inside; // pixel in the red quadrant; 0 = grey
    };
    constexpr TColor kBrush = 0x123456;
    const TCase cases[] = {
        {"0: picture over its frame", 0, false, kRed, kRed},
        {"1: frame only", 1, false, 0xFFFFFF, kBack},
        {"2: frame in the brush colour", 2, false, kBrush, kBack},
        {"999: grey picture into a bitmap", 999, false, 0, 0},
        {"-1: erased", -1, false, 0xFFFFFF, 0xFFFFFF},
        {"999 on the control: erased", 999, true, 0xFFFFFF, 0xFFFFFF},
        {"7: erased", 7, false, 0xFFFFFF, 0xFFFFFF},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        TDrawCanvas* canvas = k.ToControl
                                  ? &c.sc.ControlCanvas()
                                  : c.sc.TargetCanvas(TScaleCanvas::BitmapTarget(&c.sc.BackBuffer));
        canvas->Brush.Color = kBrush;
        if (k.ToControl)
            c.sc.DrawImageShape("./quad.bmp", 0, 20, 20, 120, 95, k.DrawMode);
        else
            c.sc.DrawImageShapeToBitmap(&c.sc.BackBuffer, "./quad.bmp", 0, 20, 20, 120, 95,
                                        k.DrawMode);
        const TBitmap& b = k.ToControl ? c.sc.ControlSurface : c.sc.BackBuffer;
        if (k.Frame != 0) {
            EXPECT_EQ(b.Pixel(20, 50), k.Frame) << k.Name;
        }
        if (k.Inside == 0) {
            EXPECT_TRUE(IsGrey(b.Pixel(40, 40)) && b.Pixel(40, 40) != kBack) << k.Name;
            EXPECT_NE(b.Pixel(40, 40), b.Pixel(100, 80)) << k.Name << ": still a picture";
        } else {
            EXPECT_EQ(b.Pixel(40, 40), k.Inside) << k.Name;
        }
    }
}

// --- Decoded pictures between draws --------------------------------------------------------

TEST(ImagePictures, ARedrawDecodesEachFileOnceAndSeesChangedAndRemovedFiles) {
    ImageCanvas c;
    c.Add("./quad.bmp", 10, 10, 50, 40);
    c.Add("./QUAD.BMP", 60, 10, 100, 40); // another spelling: a file of its own to the cache
    c.Add("./quad.bmp", 110, 10, 150, 40);
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    const std::int64_t first = c.sc.PictureDecodeCount();
    EXPECT_EQ(first, 2);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.PictureDecodeCount(), first) << "unchanged files are not decoded again";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(120, 15), kRed);

    // A file changed on disk shows changed at the next redraw.
    c.folder.Bmp("quad.bmp", TwoColourBitmap(50, 30, kGreen, kGreen));
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(120, 15), kGreen);
    EXPECT_EQ(c.sc.PictureDecodeCount(), first + 2) << "both spellings see the change";

    // A removed file shows as missing: its empty frame, the shape stays and can be picked.
    ASSERT_TRUE(QFile::remove(Cp932ToQString(c.quad)));
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(120, 15), kBack);
    EXPECT_NE(c.sc.BackBuffer.Pixel(110, 20), kBack) << "its empty frame";
    EXPECT_EQ(c.sc.GetImageCount(), 3);
    EXPECT_TRUE(c.sc.PickImage(120, 15));
}

TEST(ImagePictures, WithTheCacheSwitchedOffEveryDrawReadsTheFile) {
    ImageCanvas c;
    c.sc.UseImageList = false;
    c.Add("./quad.bmp", 10, 10, 50, 40);
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.PictureDecodeCount(), 2);
    EXPECT_EQ(c.sc.DecodedPictureCount(), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), kRed);
}

TEST(ImagePictures, AnUnreadablePictureDoesNotStopTheRedraw) {
    ImageCanvas c;
    c.folder.Bytes("broken.jpg", "\xFF\xD8\xFF\xE0 damaged");
    c.sc.Palette[5] = kBlue;
    c.Add("./broken.jpg", 10, 10, 100, 100);
    ASSERT_EQ(c.sc.AddLine(5, 1, 0, 200, 300, 200, 0, 1, 1), 0);
    EXPECT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(150, 200), kBlue) << "later passes still ran";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(50, 50), kBack);
    const std::int64_t decodes = c.sc.PictureDecodeCount();
    EXPECT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.PictureDecodeCount(), decodes) << "the damaged file is not tried again";
}

// --- Pictures decoded aside (the screen) ---------------------------------------------------

// Two placements of a metafile beyond its budget and one of a file that is no metafile: the
// redraw goes on without them, each shows its empty frame, before and after its refusal, and
// each refused file is noted for the user once, however many placements and redraws. The frame
// stands out from the background whatever it is: white on a dark one, black on a light one, never
// in the colour that frames a shown picture, which is the background's.
TEST(ImagePicturesAside, RefusedPicturesShowTheirFramesAndAreNotedOncePerFile) {
    struct TCase {
        TColor Background, Frame;
    };
    for (const TCase& backdrop : {TCase{kBack, 0xFFFFFF}, TCase{0xE8E8E8, 0x000000}}) {
        SCOPED_TRACE(testing::Message() << "background " << std::hex << backdrop.Background);
        ImageCanvas c;
        FillSurfaces(c.sc, backdrop.Background);
        c.sc.Palette[0] = backdrop.Background;
        c.sc.Color = backdrop.Background;
        c.sc.DecodePicturesAside = true;
        int news = 0;
        c.sc.PicturesArrived = [&] { ++news; };
        c.folder.Bytes("costly.emf",
                       LineAndBoxMetafile(10000, 10000, 1000, 1000, {0, 0, 1000, 1000},
                                          {0, 0, 1000, 1000}, 2000));
        c.folder.Bytes("damaged.emf", "no metafile at all, only text");
        c.Add("./costly.emf", 10, 10, 60, 60);
        c.Add("./costly.emf", 70, 10, 120, 60);
        c.Add("./damaged.emf", 130, 10, 180, 60);
        const auto framesDrawn = [&](const char* when) {
            const TBitmap& b = c.sc.BackBuffer;
            for (const int left : {10, 70, 130}) {
                EXPECT_EQ(b.Pixel(left, 35), backdrop.Frame) << when << ": left side at " << left;
                EXPECT_EQ(b.Pixel(left + 25, 10), backdrop.Frame) << when << ": top at " << left;
                EXPECT_EQ(b.Pixel(left + 25, 35), backdrop.Background)
                    << when << ": inside at " << left;
            }
        };
        ASSERT_EQ(c.sc.Redraw(true, false), 0);
        framesDrawn("while decoding");
        EXPECT_EQ(c.sc.PictureDecodeCount(), 2) << "one decode per file";
        // Both decodes have ended (asked again, a decode joins the one under way): the damaged
        // file's quick refusal alone can bring two pieces of news.
        for (const char* name : {"costly.emf", "damaged.emf"}) {
            const std::string path = c.folder.Path() + name;
            DecodePictureAside(path, FileStampOf(path)).get();
        }
        ASSERT_TRUE(PumpUntil([&] { return news >= 2; })) << "both decodes arrive";
        ASSERT_EQ(c.sc.Redraw(true, false), 0);
        framesDrawn("refused");
        std::vector<std::string> refused = c.sc.TakePictureRefusals();
        std::sort(refused.begin(), refused.end());
        ASSERT_EQ(refused.size(), 2u);
        EXPECT_NE(refused[0].find("costly.emf"), std::string::npos);
        EXPECT_NE(refused[1].find("damaged.emf"), std::string::npos);
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(c.sc.Redraw(true, false), 0);
        framesDrawn("redrawn");
        EXPECT_TRUE(c.sc.TakePictureRefusals().empty()) << "each file is told of once";
        EXPECT_EQ(c.sc.PictureDecodeCount(), 2) << "a refused file is not decoded again";
    }
}

// A decode that takes long does not hold the interface thread: the redraw returns with the
// empty frame, the thread's timers go on firing while the decode runs, and the picture is
// drawn once it has arrived. A print that must have the picture waits for the same decode. The
// decode is held until the test has seen all that: a redraw that waited for it would wait for
// the gate's limit and fail.
TEST(ImagePicturesAside, ASlowDecodeLeavesTheThreadFreeAndAPrintWaitsForIt) {
    TDecodeGate gate;
    ImageCanvas c;
    c.sc.DecodePicturesAside = true;
    int news = 0;
    c.sc.PicturesArrived = [&] { ++news; };
    c.Add("./quad.bmp", 10, 10, 50, 40);

    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_FALSE(gate.HeldTooLong()) << "the redraw does not wait for the decode";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), kBack) << "no picture yet";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(10, 25), TColor(0xFFFFFF)) << "its frame";
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 10; }))
        << "the thread handles its events while the decode runs";
    ticker.stop();
    EXPECT_EQ(news, 0) << "the decode was held all the while";
    gate.Open();
    ASSERT_TRUE(PumpUntil([&] { return news >= 1; }));
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), kRed) << "the picture, once arrived";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(45, 35), kYellow);

    gate.Close();
    c.folder.Bmp("other.bmp", QuadrantBitmap(20, 10));
    // The print waits at the closed gate until its decode has come there.
    bool cameToTheGate = false;
    std::thread opener([&] {
        cameToTheGate = gate.WaitFor("other.bmp");
        gate.Open();
    });
    const TBitmap* printed = c.sc.PlacedPicture("./other.bmp");
    opener.join();
    EXPECT_TRUE(cameToTheGate) << "the print's picture is decoded";
    ASSERT_NE(printed, nullptr) << "the print has its picture";
    EXPECT_EQ(printed->Width(), 20);
    EXPECT_EQ(std::ranges::count_if(gate.Arrived(),
                                    [](const auto& p) { return p.ends_with("other.bmp"); }),
              1)
        << "one decode, which the print waited for";
}

// --- Redraw passes -------------------------------------------------------------------------

TEST(ImagePass, SearchabilityVisibilityAndLayersDecideHowPicturesShow) {
    ImageCanvas c;
    c.Add("./quad.bmp", 10, 10, 50, 40, 2, 0);     // visible, not searchable
    c.Add("./quad.bmp", 60, 10, 100, 40, 2, 1, 0); // hidden
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_TRUE(IsGrey(c.sc.BackBuffer.Pixel(15, 15))) << "full redraw: grey";
    EXPECT_NE(c.sc.BackBuffer.Pixel(15, 15), kBack);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(65, 15), kBack) << "hidden: not drawn";
    ASSERT_EQ(c.sc.RedrawLayer(2), 0);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(15, 15), kRed) << "one layer: in colour";
    EXPECT_EQ(c.sc.ControlSurface.Pixel(65, 15), kRed) << "one layer: shown or not";
    ASSERT_EQ(c.sc.RedrawLayer(3), 0);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(15, 15), c.sc.Color) << "another layer";
}

TEST(ImagePass, LowerLayersCoverHigherOnesAndTheListIsSortedStably) {
    ImageCanvas c;
    c.folder.Bmp("green.bmp", TwoColourBitmap(10, 10, kGreen, kGreen));
    TAGazou* low = c.Add("./green.bmp", 10, 10, 50, 40, 1);
    TAGazou* highA = c.Add("./quad.bmp", 10, 10, 50, 40, 3);
    TAGazou* mid = c.Add("./quad.bmp", 200, 10, 250, 40, 2);
    TAGazou* highB = c.Add("./quad.bmp", 100, 10, 150, 40, 3);
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), kGreen) << "layer 1 painted over layer 3";
    const TAGazou* want[] = {highA, highB, mid, low};
    ASSERT_EQ(c.sc.GetImageCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.sc.GetImage(i + 1), want[i]) << "position " << i + 1;
}

TEST(ImagePass, PicturesLieOverPolygonsAndUnderLines) {
    ImageCanvas c;
    TScaleCanvas& sc = c.sc;
    sc.Palette[3] = kBlue, sc.Palette[4] = kGreen, sc.Palette[5] = kYellow;
    auto square = [&](float x1, float y1, float x2, float y2, int color, bool part) {
        const PolyPoint cells[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
        ASSERT_EQ(sc.AddPolygon(cells, 4, color, 1, color, 0, 0, 1, 1, "", 1, 1, 0), 0);
        if (part) sc.CurrentPolygon->PartFlags = kPartPolygonFlag;
    };
    square(0, 0, 60, 60, 3, true);     // part polygon under the picture
    square(100, 0, 160, 60, 4, false); // pattern polygon under the picture
    c.Add("./quad.bmp", 10, 10, 50, 40);
    c.Add("./quad.bmp", 110, 10, 150, 40);
    ASSERT_EQ(sc.AddLine(5, 1, 0, 30, 300, 30, 0, 1, 1), 0);
    ASSERT_EQ(sc.Redraw(true, false), 0);
    EXPECT_EQ(sc.BackBuffer.Pixel(15, 15), kRed) << "picture over the part polygon";
    EXPECT_EQ(sc.BackBuffer.Pixel(115, 15), kRed) << "picture over the pattern polygon";
    EXPECT_EQ(sc.BackBuffer.Pixel(15, 30), kYellow) << "line over the picture";
    EXPECT_EQ(sc.BackBuffer.Pixel(5, 50), kBlue) << "polygon outside the picture";
}

// --- Storing and reading -------------------------------------------------------------------

TEST(ImageAdd, NewImagesFollowPickUpAndBufferCopiesAreSelected) {
    for (const bool pickUp : {false, true}) {
        ImageCanvas c;
        c.sc.PickUpFlg = pickUp;
        TAGazou* g = c.Add("./quad.bmp", 1, 2, 3, 4, 7, 0, 1, 1);
        EXPECT_EQ(ShapeFamily::IsSelected(*g), pickUp);
        EXPECT_TRUE(g->Name.empty());
        EXPECT_EQ(g->LAYAR, 7);
        EXPECT_EQ(g->Mode, 1);
        EXPECT_TRUE(c.sc.Modified);
        EXPECT_TRUE(ShapeFamily::IsSelected(*c.AddToBuffer(0, 0, 1, 1)));
        EXPECT_EQ(c.sc.GetImage(0), nullptr);
        EXPECT_EQ(c.sc.GetImage(2), nullptr);
        EXPECT_EQ(c.sc.GetBufferImage(1), c.sc.CurrentBufferImage);
    }
}

// A picture set to another file forgets its cached cell, which held the old picture.
TEST(ImageAdd, SetImageKeepsTheCachedCellOnlyForTheSameFile) {
    ImageCanvas c;
    TAGazou* g = c.Add("./quad.bmp", 1, 2, 3, 4, 7, 0, 1, 1);
    for (const auto& [file, cell] : {std::pair{"./quad.bmp", 3}, {"./other.bmp", -1}}) {
        g->ImageIndex = 3;
        ASSERT_EQ(c.sc.SetImage(g, file, 0, 0, 5, 5, 0, 7, 1, 1), 0);
        EXPECT_EQ(g->ImageIndex, cell) << file;
    }
}

TEST(ImageAdd, AddAndDrawRefusesACornerPairAndDrawsIntoTheBackBufferOnly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Refusal {
        const char* name;
        float x1, y1, x2, y2;
    } const refusals[] = {
        {"one corner twice", 10, 10, 10, 10},
        {"corner not a number", 10, 10, nan, 40},
        {"corner infinite", 10, 10, 50, inf},
    };
    for (const Refusal& k : refusals) {
        ImageCanvas r;
        EXPECT_EQ(r.sc.AddImageAndDraw("./quad.bmp", 0, k.x1, k.y1, k.x2, k.y2, 0, 1, 1), 1)
            << k.name;
        EXPECT_EQ(r.sc.GetImageCount(), 0) << k.name;
        EXPECT_FALSE(r.sc.Modified) << k.name;
    }
    ImageCanvas c;
    EXPECT_EQ(c.sc.AddImageAndDraw("./quad.bmp", 0, 10, 10, 50, 40, 0, 1, 1), 0);
    EXPECT_EQ(c.sc.GetImageCount(), 1);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), kRed);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(15, 15), kBack);
}

TEST(ImageAdd, DeleteFramesTheImageOnTheControlAndHandsItOver) {
    ImageCanvas c;
    TAGazou* g = c.Add("./quad.bmp", 10, 10, 50, 40);
    c.sc.FoundImage = g;
    c.sc.Modified = false;
    std::unique_ptr<TAGazou> taken = c.sc.DeleteImage(g);
    ASSERT_EQ(taken.get(), g);
    EXPECT_TRUE(c.sc.Modified);
    EXPECT_EQ(c.sc.GetImageCount(), 0);
    EXPECT_EQ(c.sc.FoundImage, nullptr);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(10, 20), 0xFFFFFFu) << "frame";
    EXPECT_EQ(c.sc.ControlSurface.Pixel(15, 15), kBack) << "no picture";
    EXPECT_EQ(c.sc.DeleteImage(nullptr), nullptr);
}

// --- Picks and selections ------------------------------------------------------------------

TEST(ImagePick, PicksByContainmentBordersIncluded) {
    struct TCase {
        const char* Name;
        int X, Y;
        int Hit; // 1-based image hit, 0 none
    };
    // Image 1: (10,10)-(50,40); image 2 stored right to left: (120,40)-(80,10); image 3 not
    // searchable over image 1's place; image 4 hidden but searchable.
    const TCase cases[] = {
        {"inside", 30, 20, 1},
        {"left border", 10, 25, 1},
        {"top right corner", 50, 40, 1},
        {"just outside", 51, 25, 0},
        {"right-to-left image", 100, 25, 2},
        {"its border", 120, 10, 2},
        {"not searchable only", 60, 5, 0},
        {"hidden still picked", 200, 100, 4},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        TAGazou* images[] = {c.Add("", 10, 10, 50, 40), c.Add("", 120, 40, 80, 10),
                             c.Add("", 0, 0, 70, 50, 0, 0), c.Add("", 180, 80, 220, 120, 0, 1, 0)};
        const bool found = c.sc.FindImageAt(k.X, k.Y);
        EXPECT_EQ(found, k.Hit != 0) << k.Name;
        if (k.Hit) {
            EXPECT_EQ(c.sc.FoundImage, images[k.Hit - 1]) << k.Name;
        }
        for (TAGazou* g : images)
            EXPECT_FALSE(ShapeFamily::IsSelected(*g)) << k.Name << ": find changes nothing";
        EXPECT_EQ(c.sc.PickImage(k.X, k.Y), k.Hit != 0) << k.Name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ShapeFamily::IsSelected(*images[i]), i + 1 == k.Hit) << k.Name << " " << i;
        c.sc.PickImage(k.X, k.Y);
        for (TAGazou* g : images)
            EXPECT_FALSE(ShapeFamily::IsSelected(*g)) << k.Name << ": a second pick deselects";
    }
}

TEST(ImageSelect, SelectionsTakeTheWholeRectangle) {
    using Op = void (TScaleCanvas::*)(int, int, int, int);
    struct TCase {
        const char* Name;
        Op Select;
        bool Before; // selection of every image before
        bool Inside, Partly, Outside, Unsearchable;
    };
    const TCase cases[] = {
        {"select", &TScaleCanvas::SelectImagesInRect, true, true, false, false, true},
        {"select from clear", &TScaleCanvas::SelectImagesInRect, false, true, false, false, false},
        {"include", &TScaleCanvas::IncludeImagesInRect, false, true, false, false, false},
        {"exclude", &TScaleCanvas::ExcludeImagesInRect, true, false, true, true, true},
        {"outside", &TScaleCanvas::SelectImagesOutsideRect, false, false, true, true, false},
        {"outside from selected", &TScaleCanvas::SelectImagesOutsideRect, true, false, true, true,
         true},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        TAGazou* inside = c.Add("", 30, 30, 10, 10); // right to left, wholly inside
        TAGazou* partly = c.Add("", 90, 90, 150, 120);
        TAGazou* outside = c.Add("", 200, 200, 250, 230);
        TAGazou* unsearchable = c.Add("", 20, 20, 40, 40, 0, 0);
        for (TAGazou* g : {inside, partly, outside, unsearchable})
            ShapeFamily::SetSelected(*g, k.Before);
        c.sc.Modified = false;
        // The world box (0, 0)-(100, 100), borders included.
        (c.sc.*k.Select)(0, 0, 100, 100);
        EXPECT_EQ(ShapeFamily::IsSelected(*inside), k.Inside) << k.Name;
        EXPECT_EQ(ShapeFamily::IsSelected(*partly), k.Partly) << k.Name;
        EXPECT_EQ(ShapeFamily::IsSelected(*outside), k.Outside) << k.Name;
        EXPECT_EQ(ShapeFamily::IsSelected(*unsearchable), k.Unsearchable) << k.Name;
        EXPECT_FALSE(c.sc.Modified) << k.Name;
    }
    ImageCanvas c;
    TAGazou* g = c.Add("", 10, 10, 30, 30);
    c.sc.SelectImagesInRect(100, 100, 0, 0);
    EXPECT_FALSE(ShapeFamily::IsSelected(*g)) << "corners the wrong way round";
}

// --- Work buffer and pastes ----------------------------------------------------------------

struct TCorners {
    float X1, Y1, X2, Y2;
};

void ExpectCorners(const TAGazou& g, TCorners want, const std::string& what) {
    EXPECT_NEAR(g.X1, want.X1, 1e-3) << what;
    EXPECT_NEAR(g.Y1, want.Y1, 1e-3) << what;
    EXPECT_NEAR(g.X2, want.X2, 1e-3) << what;
    EXPECT_NEAR(g.Y2, want.Y2, 1e-3) << what;
}

TEST(ImagePaste, PicturesStayUprightAndKeepTheirProportions) {
    enum TPaste { Plain, ToLayer, WithAttributes };
    struct TCase {
        const char* Name;
        TPaste Paste;
        TCorners Buffer;
        float Dx, Dy, Cx, Cy, Angle, Sx, Sy;
        TCorners Want;
    };
    const TCase cases[] = {
        {"pure move", Plain, {10, 10, 30, 20}, 5, 7, 0, 0, 0, 1, 1, {15, 17, 35, 27}},
        {"pure move, stored right to left and top down",
         Plain,
         {30, 20, 10, 10},
         5,
         7,
         0,
         0,
         0,
         1,
         1,
         {35, 17, 15, 27}},
        {"quarter turn about corner 1, doubled",
         Plain,
         {10, 10, 30, 20},
         0,
         0,
         10,
         10,
         90,
         2,
         2,
         {10, 10, 50, 30}},
        {"quarter turn about the origin",
         Plain,
         {10, 10, 30, 20},
         0,
         0,
         0,
         0,
         90,
         1,
         1,
         {-10, 10, 10, 20}},
        {"plain paste takes the factors' sizes",
         Plain,
         {10, 10, 30, 20},
         0,
         0,
         0,
         0,
         0,
         -1,
         -1,
         {10, 10, 30, 20}},
        {"one layer: -1 scales corner 1 through the centre",
         ToLayer,
         {10, 10, 30, 20},
         0,
         0,
         0,
         0,
         0,
         -1,
         -1,
         {-10, -20, -30, -10}},
        {"scaled without a turn changes the size",
         ToLayer,
         {10, 10, 30, 20},
         0,
         0,
         0,
         0,
         0,
         2,
         2,
         {20, 20, 60, 40}},
        {"one factor for both sides: sx when wider",
         WithAttributes,
         {10, 10, 30, 20},
         1,
         1,
         0,
         0,
         0,
         2,
         3,
         {21, 31, 61, 51}},
        {"one factor for both sides: sy when taller",
         WithAttributes,
         {10, 10, 20, 30},
         0,
         0,
         0,
         0,
         0,
         2,
         3,
         {20, 30, 50, 90}},
        {"a picture of no height stays finite",
         Plain,
         {10, 10, 30, 10},
         1,
         2,
         0,
         0,
         30,
         2,
         2,
         {8.3205f, 29.3205f, 48.3205f, 29.3205f}},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        c.AddToBuffer(k.Buffer.X1, k.Buffer.Y1, k.Buffer.X2, k.Buffer.Y2);
        int result = -2;
        switch (k.Paste) {
        case Plain:
            result = c.sc.PasteImageBuffer(k.Dx, k.Dy, k.Cx, k.Cy, k.Angle, k.Sx, k.Sy);
            break;
        case ToLayer:
            result = c.sc.PasteImageBufferToLayer(4, k.Dx, k.Dy, k.Cx, k.Cy, k.Angle, k.Sx, k.Sy);
            break;
        case WithAttributes:
            result = c.sc.PasteImageBufferWithAttributes(3, 2, k.Dx, k.Dy, k.Cx, k.Cy, k.Angle,
                                                         k.Sx, k.Sy, -1);
            break;
        }
        ASSERT_EQ(result, 0) << k.Name;
        ASSERT_EQ(c.sc.GetImageCount(), 1) << k.Name;
        const TAGazou& g = *c.sc.GetImage(1);
        ExpectCorners(g, k.Want, k.Name);
        EXPECT_TRUE(std::isfinite(g.X2) && std::isfinite(g.Y2)) << k.Name;
        EXPECT_EQ(g.FileName, "./quad.bmp") << k.Name;
        ExpectCorners(*c.sc.GetBufferImage(1), k.Buffer, std::string(k.Name) + ": buffer kept");
    }
}

TEST(ImagePaste, EachPasteTakesLayerStatesAndSelectionItsOwnWay) {
    struct TCase {
        const char* Name;
        int Which; // 0 plain, 1 to layer 9, 2 with attributes layer -1, 3 with attributes 9
        int Layer, Show, Search;
        bool Selected;
    };
    // The buffer record: layer 4, shown and searchable, not selected. Layer tables: layer 4
    // hidden and searchable, layer 9 shown and not searchable.
    const TCase cases[] = {
        {"plain", 0, 4, 1, 1, true},
        {"one layer", 1, 9, 1, 0, true},
        {"attributes, own layer", 2, 4, 0, 1, false},
        {"attributes, given layer", 3, 9, 1, 0, false},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        ShapeFamily::SetSelected(*c.AddToBuffer(10, 10, 30, 20), false);
        c.sc.Layers().ShowLayer[4] = 0, c.sc.Layers().SearchLayer[4] = 1;
        c.sc.Layers().ShowLayer[9] = 1, c.sc.Layers().SearchLayer[9] = 0;
        c.sc.Modified = false;
        switch (k.Which) {
        case 0:
            c.sc.PasteImageBuffer(0, 0, 0, 0, 0, 1, 1);
            break;
        case 1:
            c.sc.PasteImageBufferToLayer(9, 0, 0, 0, 0, 0, 1, 1);
            break;
        default:
            c.sc.PasteImageBufferWithAttributes(5, 5, 0, 0, 0, 0, 0, 1, 1, k.Which == 2 ? -1 : 9);
            break;
        }
        EXPECT_TRUE(c.sc.Modified) << k.Name;
        const TAGazou& g = *c.sc.CurrentImage;
        EXPECT_EQ(g.LAYAR, k.Layer) << k.Name;
        EXPECT_EQ(g.Show, k.Show) << k.Name;
        EXPECT_EQ(g.Search, k.Search) << k.Name;
        EXPECT_EQ(ShapeFamily::IsSelected(g), k.Selected) << k.Name;
    }
}

TEST(ImagePaste, CopiesCarryTheImageAndWidenTheBox) {
    ImageCanvas c;
    TAGazou* g = c.Add("./quad.bmp", 30, 20, 10, 40, 6, 1, 1, 1);
    g->Name = "logo";
    c.Add("./quad.bmp", 0, 0, 5, 5); // not selected
    ShapeFamily::SetSelected(*g, true);
    float minX = 100, minY = 100, maxX = -100, maxY = -100;
    ASSERT_EQ(c.sc.CopySelectedImagesToBufferOffset(minX, minY, 1, 2, maxX, maxY), 0);
    ASSERT_EQ(c.sc.ImageBuffer.Count(), 1);
    const TAGazou& copy = *c.sc.GetBufferImage(1);
    ExpectCorners(copy, {31, 22, 11, 42}, "moved copy");
    EXPECT_EQ(copy.Name, "logo");
    EXPECT_EQ(copy.Mode, 1);
    EXPECT_EQ(copy.LAYAR, 6);
    EXPECT_TRUE(ShapeFamily::IsSelected(copy));
    EXPECT_EQ(minX, 11);
    EXPECT_EQ(minY, 22);
    EXPECT_EQ(maxX, 31);
    EXPECT_EQ(maxY, 42);
    ASSERT_EQ(c.sc.ClearImageBuffer(), 0);
    EXPECT_EQ(c.sc.ImageBuffer.Count(), 0);
}

TEST(ImagePreview, OutlinesTheTransformedRectanglesOnTheControlOnly) {
    struct TCase {
        const char* Name;
        int Which; // 0 plain, 1 moved, 2 stretched
        TPoint OnSelected, OnOther;
    };
    // Buffer: selected (10,10)-(30,20) and unselected (100,100)-(120,110); move by (50, 0).
    const TCase cases[] = {
        {"plain: no move", 0, {10, 15}, {100, 105}},
        {"moved", 1, {60, 15}, {150, 105}},
        {"stretched: only the selected move", 2, {60, 15}, {100, 105}},
    };
    for (const TCase& k : cases) {
        ImageCanvas c;
        c.sc.Palette[7] = kGreen;
        c.AddToBuffer(10, 10, 30, 20);
        ShapeFamily::SetSelected(*c.AddToBuffer(100, 100, 120, 110), false);
        c.sc.SetPenColor(7, 0);
        c.sc.Modified = false;
        switch (k.Which) {
        case 0:
            c.sc.PreviewImageBuffer(pmCopy, 0, 0, 0, 0, 1, 1);
            break;
        case 1:
            c.sc.PreviewImageBufferMoved(pmCopy, 7, 50, 0, 0, 0, 0, 1, 1);
            break;
        default:
            c.sc.PreviewImageBufferStretched(pmCopy, 0, 50, 0, 0, 0, 0, 1, 1);
            break;
        }
        EXPECT_TRUE(c.sc.Modified) << k.Name;
        EXPECT_EQ(c.sc.ControlSurface.Pixel(k.OnSelected.X, k.OnSelected.Y), kGreen) << k.Name;
        EXPECT_EQ(c.sc.ControlSurface.Pixel(k.OnOther.X, k.OnOther.Y), kGreen) << k.Name;
        EXPECT_EQ(CountNot(c.sc.BackBuffer, kBack), 0) << k.Name;
        EXPECT_EQ(c.sc.GetImageCount(), 0) << k.Name;
    }
}

// --- Highlights and single redraws ---------------------------------------------------------

TEST(ImageHighlight, FramesOrErasesSelectedImagesInTheBackBuffer) {
    ImageCanvas c;
    c.sc.Palette[9] = kGreen;
    TAGazou* selected = c.Add("./quad.bmp", 10, 10, 50, 40);
    TAGazou* other = c.Add("./quad.bmp", 60, 10, 100, 40);
    ASSERT_EQ(c.sc.Redraw(true, false), 0);
    ShapeFamily::SetSelected(*selected, true);
    c.sc.HighlightSelectedImages(pmCopy, 9);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(10, 20), kGreen);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(60, 20), kRed) << "unselected keeps its picture";
    c.sc.UnhighlightSelectedImages();
    EXPECT_EQ(c.sc.BackBuffer.Pixel(10, 20), kRed);
    c.sc.HighlightSelectedImages(pmCopy, -1);
    EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), c.sc.Color) << "erased";
    EXPECT_EQ(c.sc.BackBuffer.Pixel(65, 15), kRed);
    (void)other;
}

TEST(ImageHighlight, RedrawWithModeTwoLeavesThePictureInTheBackBufferUnlessSelected) {
    for (const bool selected : {false, true}) {
        ImageCanvas c;
        c.sc.Palette[15] = kGreen;
        TAGazou* g = c.Add("./quad.bmp", 10, 10, 50, 40);
        ShapeFamily::SetSelected(*g, selected);
        c.sc.ControlCanvas().Brush.Color = kBlue;
        ASSERT_EQ(c.sc.RedrawImage(g, 2), 0);
        const std::string what = selected ? "selected" : "not selected";
        EXPECT_EQ(c.sc.ControlSurface.Pixel(10, 20), kBlue) << what << ": framed on the control";
        EXPECT_EQ(c.sc.ControlSurface.Pixel(15, 15), kBack) << what;
        EXPECT_EQ(c.sc.BackBuffer.Pixel(10, 20), selected ? kGreen : kRed) << what;
        EXPECT_EQ(c.sc.BackBuffer.Pixel(15, 15), selected ? kBack : kRed) << what;
    }
}

// --- All kinds -------------------------------------------------------------------------------

TEST(ImageAllKinds, ImagesTakePartWhereTheMemberTableSays) {
    ImageCanvas c;
    TAGazou* g = c.Add("./quad.bmp", 10, 10, 30, 20);
    c.sc.SelectInRect(0, 0, 100, 100);
    EXPECT_TRUE(ShapeFamily::IsSelected(*g)) << "select in rectangle";
    ASSERT_EQ(c.sc.CopySelectedToBuffer(), 0);
    EXPECT_EQ(c.sc.ImageBuffer.Count(), 1);
    ASSERT_EQ(c.sc.PasteBufferStretched(0, 0, 1, 1, 0, 10, 0), 0);
    EXPECT_EQ(c.sc.GetImageCount(), 1) << "the stretched paste passes images over";
    c.sc.Palette[9] = kGreen;
    c.sc.SetPenColor(9, 0);
    c.sc.PreviewBufferStretched(pmCopy, 1, 9, 0, 0, 1, 1, 0, 50, 0);
    EXPECT_EQ(c.sc.ControlSurface.Pixel(60, 15), kGreen) << "the stretched preview outlines them";
    ASSERT_EQ(c.sc.DeleteSelectedWithEnds(), 0);
    EXPECT_EQ(c.sc.GetImageCount(), 1) << "the stretch deletion passes images over";
    ASSERT_EQ(c.sc.PasteBuffer(0, 0, 1, 1, 0, 100, 0), 0);
    EXPECT_EQ(c.sc.GetImageCount(), 2);
    ASSERT_EQ(c.sc.DeleteSelected(), 0);
    EXPECT_EQ(c.sc.GetImageCount(), 0);
    ASSERT_EQ(c.sc.ClearBuffers(), 0);
    EXPECT_EQ(c.sc.ImageBuffer.Count(), 0);
}

} // namespace
