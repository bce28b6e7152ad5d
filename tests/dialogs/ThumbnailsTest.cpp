// The browser's thumbnails: where a picture sits, every kind made by one maker, the cache by
// path, size, time and palette, and the workers that drop what a newer listing supersedes.
#include "dialogs/Thumbnails.h"

#include "engine/JwHeader.h"
#include "engine/LayerTables.h"
#include "engine/ScaleCanvas.h"
#include "files/Jwcfile.h"
#include "files/Scalecanvasio.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "support/ScriptedQuestions.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

struct TFolder {
    QTemporaryDir dir;
    std::string Path(const char* name) const {
        return QStringToCp932(dir.filePath(QString::fromUtf8(name)));
    }
};

TBitmap Plain(int width, int height, TColor color) {
    TBitmap bitmap(width, height);
    bitmap.Fill(color);
    return bitmap;
}

int PixelsOtherThan(const TBitmap& bitmap, TColor background) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            count += bitmap.Pixel(x, y) != background;
    return count;
}

bool Near(TColor a, TColor b) {
    return std::abs(RedOf(a) - RedOf(b)) < 24 && std::abs(GreenOf(a) - GreenOf(b)) < 24 &&
           std::abs(BlueOf(a) - BlueOf(b)) < 24;
}

// A drawing of a few long lines, as a JW_CAD file and as a native one.
void WriteDrawings(const TFolder& folder) {
    TScriptedQuestions questions;
    TScaleCanvas sc;
    sc.NewDocument();
    for (int i = 0; i < 5; ++i)
        sc.AddLine(1, 1, 10, 10 + 40.0f * i, 400, 10 + 40.0f * i, 0, 1, 1);
    std::memcpy(sc.JwHeaderState().Comment1.data(), "plan", 4);
    ASSERT_TRUE(WriteJwDrawing(sc, folder.Path("plan.jwc")).Ok());
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    ASSERT_EQ(io.WriteDrawing(folder.Path("plan.KST")), 0);
}

// Every kind of shape (lines of each line type, arcs, texts, points, polygons of each fill, one
// textured) near the origin and again `far` millimetres off, as a native drawing.
void WriteEveryKind(const TFolder& folder, const char* name, float far) {
    TScaleCanvas sc;
    sc.NewDocument();
    const std::string texture = folder.Path("tile.jpg");
    ASSERT_TRUE(WriteJpegFile(texture, Plain(8, 8, RGBColor(0, 160, 0))));
    const float size = std::max(far / 10, 10.0f);
    for (const float at : {0.0f, far}) {
        const float x = at, y = at * 0.6f;
        for (int type = 1; type <= 9; ++type)
            sc.AddLine(type, type, x, y + size * type / 10, x + size, y, 0, 1, 1);
        sc.AddArc(2, 2, x, y, size / 2, 0, 360, 1, 0, 0, 1, 1);
        sc.AddArc(3, 1, x, y, size / 3, 30, 200, 0.5f, 15, 0, 1, 1);
        sc.AddText("ABC 図面", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 3, 4, 30, 3, 3, 0, x, y);
        sc.AddText("縦", 2, "", 1, "", 1, 1, 0, 0, 0, 0, 0, 3, 5, 0, size, size, 0, x, y);
        sc.AddPoint(6, 0, x + size / 2, y + size / 2, 1, 1);
        for (int kind = 0; kind < 8; ++kind) {
            const float left = x + size * kind / 8;
            const std::vector<PolyPoint> cells = {{left, y, 0},
                                                  {left + size / 9, y, 0},
                                                  {left + size / 9, y + size, 0},
                                                  {left, y + size, 0}};
            sc.AddPolygon(cells, 4, 1, 1, 2 + kind, kind, 0, 1, 1, kind == 7 ? texture : "", 6, 6,
                          0);
        }
    }
    TScaleCanvasIO io(sc);
    io.ShowProgress = false;
    ASSERT_EQ(io.WriteDrawing(folder.Path(name)), 0);
}

// A JW_CAD figure of a line, an arc and a text about its origin, in the middle of its window,
// at the scale token given.
void WriteFigure(const TFolder& folder, const char* name, float half, float scale) {
    TScaleCanvas sc;
    sc.NewDocument();
    sc.Layers().CurrentScale = 1;
    sc.AddLineToBuffer(1, 2, -half, -half, half, half, 0, 1, 1);
    sc.AddArcToBuffer(2, 1, 0, 0, half / 2, 0, 360, 1, 0, 0, 1, 1);
    sc.AddTextToBuffer("A", 2, "", 0, "", 1, 1, 0, 0, 0, 0, 0, 1, 3, 0, 3, 3, 0, 0, 0);
    ASSERT_TRUE(WriteJwFigure(sc, folder.Path(name), 50, 50, scale, 1).Ok());
}

} // namespace

TEST(Thumbnails, PictureSitsTopLeftWithItsLongerSide100) {
    struct TCase {
        int Width, Height;
        TRect Filled;
    } const cases[] = {{50, 200, {0, 0, 25, 100}},   {200, 50, {0, 0, 100, 25}},
                       {300, 300, {0, 0, 100, 100}}, {0, 10, {0, 0, 100, 100}},
                       {3, 1000, {0, 0, 0, 100}},    {640, 480, {0, 0, 100, 75}}};
    for (const TCase& c : cases)
        EXPECT_EQ(PictureThumbRect(c.Width, c.Height), c.Filled) << c.Width << " x " << c.Height;
}

TEST(Thumbnails, MakerDrawsEveryKind) {
    TFolder folder;
    const TColor red = RGBColor(220, 0, 0), blue = RGBColor(0, 0, 220);
    ASSERT_TRUE(WriteBmpFile(folder.Path("tall.bmp"), Plain(50, 200, red)));
    ASSERT_TRUE(WriteJpegFile(folder.Path("wide.JPG"), Plain(800, 400, blue)));
    WriteDrawings(folder);
    TScriptedQuestions questions;
    TThumbnailMaker maker;
    const TPalette palette = kDefaultPalette;

    const TThumbnail tall = maker.Make(folder.Path("tall.bmp"), TThumbnailKind::Picture, palette);
    ASSERT_TRUE(tall.Made);
    EXPECT_EQ(tall.Filled, (TRect{0, 0, 25, 100}));
    EXPECT_TRUE(Near(tall.Image.Pixel(12, 50), red));
    const TThumbnail wide = maker.Make(folder.Path("wide.JPG"), TThumbnailKind::Picture, palette);
    ASSERT_TRUE(wide.Made);
    EXPECT_EQ(wide.Filled, (TRect{0, 0, 100, 50}));
    EXPECT_TRUE(Near(wide.Image.Pixel(50, 25), blue));

    const TThumbnail jw = maker.Make(folder.Path("plan.jwc"), TThumbnailKind::JwDrawing, palette);
    ASSERT_TRUE(jw.Made);
    EXPECT_GT(PixelsOtherThan(jw.Image, palette[0]), 50);
    EXPECT_EQ(jw.Comment1, "plan");
    const TThumbnail kst =
        maker.Make(folder.Path("plan.KST"), TThumbnailKind::NativeDrawing, palette);
    ASSERT_TRUE(kst.Made);
    EXPECT_GT(PixelsOtherThan(kst.Image, palette[0]), 50);

    // Files the readers refuse: a picture keeps its icon, a drawing shows the empty canvas.
    ASSERT_TRUE(SaveFileBytes(folder.Path("broken.bmp"), "BM not a picture"));
    EXPECT_FALSE(maker.Make(folder.Path("broken.bmp"), TThumbnailKind::Picture, palette).Made);
    const TThumbnail empty =
        maker.Make(folder.Path("broken.jwc"), TThumbnailKind::JwDrawing, palette);
    EXPECT_TRUE(empty.Made);
    EXPECT_EQ(PixelsOtherThan(empty.Image, palette[0]), 0);
    EXPECT_TRUE(questions.Shown.empty()) << "thumbnails ask nothing";
}

// A native drawing's thumbnail shows the whole drawing: a frame of four lines around it, wide
// or tall, keeps all four edges with room around them, and its comments come with it. (The
// extents framed always take in the origin.)
TEST(Thumbnails, ANativeDrawingShowsWholeWithItsComments) {
    struct TCase {
        const char* Name;
        float X1, Y1, X2, Y2; // the frame, mm
    } const cases[] = {
        {"wide", 20, 20, 400, 280}, {"tall", 10, 10, 110, 290}, {"square", 50, 50, 250, 250}};
    TFolder folder;
    TScriptedQuestions questions;
    TThumbnailMaker maker;
    const TPalette palette = kDefaultPalette;
    const std::string comment = QStringToCp932(QStringLiteral("テスト図面"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScaleCanvas sc;
        sc.NewDocument();
        sc.AddLine(1, 1, c.X1, c.Y1, c.X2, c.Y1, 0, 1, 1);
        sc.AddLine(1, 1, c.X2, c.Y1, c.X2, c.Y2, 0, 1, 1);
        sc.AddLine(1, 1, c.X2, c.Y2, c.X1, c.Y2, 0, 1, 1);
        sc.AddLine(1, 1, c.X1, c.Y2, c.X1, c.Y1, 0, 1, 1);
        std::memcpy(sc.JwHeaderState().Comment1.data(), comment.data(), comment.size());
        std::memcpy(sc.JwHeaderState().Comment2.data(), "A-A", 3);
        TScaleCanvasIO io(sc);
        io.ShowProgress = false;
        ASSERT_EQ(io.WriteDrawing(folder.Path("frame.KST")), 0);
        const TThumbnail t =
            maker.Make(folder.Path("frame.KST"), TThumbnailKind::NativeDrawing, palette);
        ASSERT_TRUE(t.Made);
        EXPECT_EQ(t.Comment1, comment);
        EXPECT_EQ(t.Comment2, "A-A");
        // Each edge is a run of drawn pixels along a row or a column of the thumbnail.
        const auto drawn = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < kThumbSize && y < kThumbSize &&
                   t.Image.Pixel(x, y) != palette[0];
        };
        int top = -1, bottom = -1, left = -1, right = -1;
        for (int y = 0; y < kThumbSize; ++y) {
            int run = 0;
            for (int x = 0; x < kThumbSize; ++x)
                run += drawn(x, y);
            if (run > 20) (top < 0 ? top : bottom) = y;
        }
        for (int x = 0; x < kThumbSize; ++x) {
            int run = 0;
            for (int y = 0; y < kThumbSize; ++y)
                run += drawn(x, y);
            if (run > 20) (left < 0 ? left : right) = x;
        }
        EXPECT_GE(top, 1) << "the top edge is drawn, with room above it";
        EXPECT_GT(bottom, top);
        EXPECT_GE(left, 1) << "the left edge is drawn, with room beside it";
        EXPECT_GT(right, left);
        EXPECT_LT(bottom, kThumbSize - 1);
        EXPECT_LT(right, kThumbSize - 1);
    }
    EXPECT_TRUE(questions.Shown.empty()) << "thumbnails ask nothing";
}

TEST(Thumbnails, CacheKeysOnPathSizeTimeAndPalette) {
    TFolder folder;
    const TThumbnailCache cache(folder.Path("cache") + "/");
    TThumbnail made;
    made.Made = true;
    made.Image.Fill(RGBColor(1, 2, 3));
    made.Image.SetPixel(99, 99, RGBColor(9, 8, 7));
    made.Filled = {0, 0, 100, 40};
    made.Comment1 = "first";
    const TThumbnailKey key{"/some/plan.jwc", 1234, 46000.5, 77};
    cache.Write(key, made);
    TThumbnail read;
    ASSERT_TRUE(cache.Read(key, read));
    EXPECT_EQ(read.Image.Pixel(0, 0), RGBColor(1, 2, 3));
    EXPECT_EQ(read.Image.Pixel(99, 99), RGBColor(9, 8, 7));
    EXPECT_EQ(read.Filled, made.Filled);
    EXPECT_EQ(read.Comment1, "first");
    struct TCase {
        const char* Name;
        TThumbnailKey Key;
    } const misses[] = {{"other path", {"/some/plan2.jwc", 1234, 46000.5, 77}},
                        {"other size", {"/some/plan.jwc", 1235, 46000.5, 77}},
                        {"other time", {"/some/plan.jwc", 1234, 46000.5 + 1e-6, 77}},
                        {"other palette", {"/some/plan.jwc", 1234, 46000.5, 78}},
                        {"other side", {"/some/plan.jwc", 1234, 46000.5, 77, 48}}};
    for (const TCase& c : misses)
        EXPECT_FALSE(cache.Read(c.Key, read)) << c.Name;
    // A thumbnail of another side keeps its own pixels; one of the wrong side is not written.
    TThumbnail small;
    small.Made = true;
    small.Image.SetSize(48, 48);
    small.Image.Fill(RGBColor(4, 5, 6));
    small.Filled = {0, 0, 48, 20};
    cache.Write(misses[4].Key, small);
    ASSERT_TRUE(cache.Read(misses[4].Key, read));
    EXPECT_EQ(read.Image.Width(), 48);
    EXPECT_EQ(read.Image.Pixel(47, 47), RGBColor(4, 5, 6));
    EXPECT_EQ(read.Filled, small.Filled);
    cache.Write(misses[0].Key, small);
    EXPECT_FALSE(cache.Read(misses[0].Key, read));

    TThumbnailCache memory("");
    EXPECT_EQ(memory.Find(key), nullptr);
    memory.Keep(key, made);
    ASSERT_NE(memory.Find(key), nullptr);
    EXPECT_EQ(memory.Find(key)->Comment1, "first");
    EXPECT_EQ(memory.Find(misses[1].Key), nullptr);
}

TEST(Thumbnails, WorkersMakeTheLatestListingOnly) {
    TFolder folder;
    WriteDrawings(folder);
    TScriptedQuestions questions;
    const TThumbnailCache files(folder.Path("cache") + "/");
    TThumbnailWorkers workers(files, 4, nullptr);
    auto jobs = [&](size_t count) {
        std::vector<TThumbnailJob> list;
        for (size_t i = 0; i < count; ++i)
            list.push_back({i,
                            i % 2 ? TThumbnailKind::JwDrawing : TThumbnailKind::NativeDrawing,
                            {folder.Path(i % 2 ? "plan.jwc" : "plan.KST"), i, 1, 0}});
        return list;
    };
    auto waitIdle = [&workers] {
        QElapsedTimer timer;
        timer.start();
        while (workers.Busy() && timer.elapsed() < 60000) // a hang guard
            QThread::msleep(5);
        return !workers.Busy();
    };
    workers.Start(jobs(40), kDefaultPalette);
    const unsigned second = workers.Start(jobs(6), kDefaultPalette);
    ASSERT_TRUE(waitIdle());
    const std::vector<TThumbnailResult> results = workers.TakeResults();
    std::vector<size_t> indexes;
    for (const auto& r : results) {
        EXPECT_EQ(r.Listing, second) << "late results of the first listing are dropped";
        EXPECT_TRUE(r.Thumbnail.Made);
        indexes.push_back(r.Index);
    }
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<size_t>{0, 1, 2, 3, 4, 5}));

    // Made once, the thumbnails come from the cache files: the same pixels.
    workers.Start(jobs(2), kDefaultPalette);
    ASSERT_TRUE(waitIdle());
    const auto again = workers.TakeResults();
    ASSERT_EQ(again.size(), 2u);
    TThumbnail cached;
    EXPECT_TRUE(files.Read(again[0].Key, cached));
}

// A result waits from its making until it is taken: workers no longer busy still owe it, so a
// window asking whether all its thumbnails are shown is told no until it has taken them. A new
// listing drops what the one before left untaken.
TEST(Thumbnails, WorkersOweEveryResultUntilItIsTaken) {
    TFolder folder;
    WriteDrawings(folder);
    const TThumbnailCache noFiles("");
    std::mutex mutex;
    std::condition_variable readyCalled;
    int ready = 0;
    TThumbnailWorkers workers(noFiles, 2, [&] {
        std::lock_guard lock(mutex);
        ++ready;
        readyCalled.notify_all();
    });
    EXPECT_TRUE(workers.AllTaken()) << "nothing started";
    std::vector<TThumbnailJob> jobs;
    for (size_t i = 0; i < 3; ++i)
        jobs.push_back({i, TThumbnailKind::JwDrawing, {folder.Path("plan.jwc"), i, 1, 0}});
    // Each ready call follows its result: once all have come, every result waits to be taken.
    auto waitReady = [&](int count) {
        std::unique_lock lock(mutex);
        return readyCalled.wait_for(lock, std::chrono::minutes(2), [&] { return ready == count; });
    };
    workers.Start(jobs, kDefaultPalette);
    EXPECT_FALSE(workers.AllTaken());
    ASSERT_TRUE(waitReady(3));
    EXPECT_FALSE(workers.Busy());
    EXPECT_FALSE(workers.AllTaken()) << "made, not yet taken";
    EXPECT_EQ(workers.TakeResults().size(), 3u);
    EXPECT_TRUE(workers.AllTaken());

    workers.Start(jobs, kDefaultPalette);
    ASSERT_TRUE(waitReady(6));
    EXPECT_FALSE(workers.AllTaken());
    workers.Start({}, kDefaultPalette);
    EXPECT_TRUE(workers.AllTaken()) << "the superseded listing's results are dropped";
    EXPECT_TRUE(workers.TakeResults().empty());
}

// Drawings far beyond what a screen view may show (0.001 to 1000 times) are framed all the
// same, on four workers at once and many times over, without a word to the user: a native
// drawing 200 m wide or in survey coordinates, JW_CAD figures at 1:2000 and 2000:1.
TEST(Thumbnails, WorkersFrameDrawingsAtAnyMagnificationAskingNothing) {
    TFolder folder;
    WriteEveryKind(folder, "plan-200m.KST", 200000);
    WriteEveryKind(folder, "survey.KST", 45000000);
    WriteFigure(folder, "site.jwk", 80000, 0.0005f);
    WriteFigure(folder, "detail.jwk", 0.02f, 2000);
    const std::pair<const char*, TThumbnailKind> files[] = {
        {"plan-200m.KST", TThumbnailKind::NativeDrawing},
        {"survey.KST", TThumbnailKind::NativeDrawing},
        {"site.jwk", TThumbnailKind::JwDrawing},
        {"detail.jwk", TThumbnailKind::JwDrawing}};
    TScriptedQuestions questions;
    const TThumbnailCache noFiles(""); // every job is made, none read back
    TThumbnailWorkers workers(noFiles, 4, nullptr);
    std::vector<TThumbnailJob> jobs;
    for (size_t i = 0; i < 200; ++i) {
        const auto& [name, kind] = files[i % std::size(files)];
        jobs.push_back({i, kind, {folder.Path(name), i, 1, 0}});
    }
    workers.Start(jobs, kDefaultPalette);
    QElapsedTimer timer;
    timer.start();
    std::vector<TThumbnailResult> results;
    while ((workers.Busy() || results.size() < jobs.size()) && timer.elapsed() < 120000) {
        for (TThumbnailResult& r : workers.TakeResults())
            results.push_back(std::move(r));
        QThread::msleep(5);
    }
    ASSERT_EQ(results.size(), jobs.size());
    for (const TThumbnailResult& r : results) {
        SCOPED_TRACE(r.Key.Path);
        ASSERT_TRUE(r.Thumbnail.Made);
        EXPECT_GT(PixelsOtherThan(r.Thumbnail.Image, kDefaultPalette[0]), 4) << "the drawing shows";
    }
    EXPECT_TRUE(questions.Shown.empty()) << "no worker asks anything";
}
