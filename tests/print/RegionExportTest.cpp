// The region export onto the clipboard and into files; the program folder is the test's own.
#include "print/RegionExport.h"

#include "engine/Polygon.h"
#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/FileSystem.h"
#include "platform/PictureFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include "support/CanvasFixtures.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedQuestions.h"
#include "support/ShapeDeletingPoll.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace {

class RegionExportTest : public ::testing::Test {
  protected:
    RegionExportTest() : sc(400, 300) {
        MakePixelCanvas(sc, 400, 300);
        sc.Real = true;
        sc.Palette[1] = 0;
        sc.Palette[12] = 0x0000FF;
        QFile::remove(ProgramFolderPath() + "/" + kBitmapCopyName);
        QFile::remove(ProgramFolderPath() + "/" + kMetafileCopyName);
        QGuiApplication::clipboard()->clear();
    }

    void Line(float x1, float y1, float x2, float y2, int colour = 1) {
        auto l = std::make_unique<TALine>();
        l->X1 = x1, l->Y1 = y1, l->X2 = x2, l->Y2 = y2, l->STYLE = 1, l->COLOR = colour;
        sc.Lines.Add(std::move(l));
    }
    void Point(float x, float y) {
        auto p = std::make_unique<TAPoint>();
        p->X = x, p->Y = y;
        sc.Points.Add(std::move(p));
    }
    // A little of every kind: a red filled box, a diagonal, a circle and a text.
    void Drawing() {
        auto p = std::make_unique<TAPolygon>();
        for (const auto& [x, y] : {std::pair{5.f, 5.f}, {30.f, 5.f}, {30.f, 20.f}, {5.f, 20.f}})
            p->AddVertex(x, y);
        p->BStyle = 0, p->BColor = 12, p->LColor = 1;
        sc.Polygons.Add(std::move(p));
        Line(0, 0, 100, 50);
        auto a = std::make_unique<TAArc>();
        a->X = 70, a->Y = 25, a->R = 15, a->SA = 0, a->EA = 360, a->STYLE = 1, a->COLOR = 1;
        sc.Arcs.Add(std::move(a));
        auto t = std::make_unique<TAText>();
        t->X1 = 10, t->Y1 = 35, t->WIDTH = 4, t->HEIGHT = 8, t->DISTANCE = 0.5f;
        t->TEXT = Cp932Literal("図面 A1");
        t->COLOR = 1;
        sc.Texts.Add(std::move(t));
    }
    static std::string Path(const char* name) { return ProgramFolder() + name; }
    static std::optional<std::string> FileBytes(const std::string& path) {
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        return f.readAll().toStdString();
    }

    QTemporaryDir dir;
    TScaleCanvas sc;
};

// The same picture whichever corners come first; the file's extension chooses the format
// without regard to case; a picture of the region is written under the artifacts.
TEST_F(RegionExportTest, SavesTheRegionAsBmpOrJpeg) {
    Drawing();
    const std::string a = (dir.path() + "/a.bmp").toStdString();
    const std::string b = (dir.path() + "/b.bmp").toStdString();
    EXPECT_EQ(SaveRegionAsImage(sc, a, 0, 0, 100, 50, 100, 50), 4);
    EXPECT_EQ(SaveRegionAsImage(sc, b, 100, 50, 0, 0, 100, 50), 4);
    const TBitmap first = ReadBmpFile(a), second = ReadBmpFile(b);
    EXPECT_EQ(first.Width(), 378);
    EXPECT_EQ(first.Height(), 189);
    EXPECT_EQ(first.Image(), second.Image());
    QDir().mkpath(KS_ARTIFACTS_DIR);
    first.Image().save(QString(KS_ARTIFACTS_DIR) + "/region-export.png");

    const std::string jpeg = (dir.path() + "/c.JPG").toStdString();
    EXPECT_EQ(SaveRegionAsImage(sc, jpeg, 0, 0, 100, 50, 100, 50), 4);
    const auto bytes = FileBytes(jpeg);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->substr(0, 3), "\xFF\xD8\xFF");
    EXPECT_EQ(ReadJpegFile(jpeg).Width(), 378);
}

// What cannot be delivered is a failure, never a success: another extension, a folder that is
// not there, an export Esc stopped, a picture larger than a bitmap may be (10 m high is 37 795
// dots). Nothing drawn gives 0. None of them writes a file.
TEST_F(RegionExportTest, FailuresAndEmptyRegionsWriteNothing) {
    struct TCase {
        const char* Name;
        QString File;
        bool OnlyPoints;
        int EscAfter;
        int Result;
    };
    // clang-format off
    const TCase cases[] = {
        {"another extension", "/a.png",         false, -1, -1},
        {"no such folder",    "/none/a.bmp",    false, -1, -1},
        {"Esc",               "/a.bmp",         false, 0,  -1},
        {"only points",       "/a.bmp",         true,  -1, 0},
        {"too large",         "/a.bmp",         false, -1, -1},
    };
    // clang-format on
    for (const TCase& c : cases) {
        sc.NewDocument();
        sc.Real = true;
        if (c.OnlyPoints)
            Point(50, 25);
        else
            Drawing();
        TScriptedEscPoller esc(c.EscAfter);
        sc.ESCOK = true;
        const std::string file = (dir.path() + c.File).toStdString();
        const float height = std::string_view(c.Name) == "too large" ? 10000 : 50;
        EXPECT_EQ(SaveRegionAsImage(sc, file, 0, 0, 100, 50, 100, height), c.Result) << c.Name;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(file))) << c.Name;
    }
}

// The bitmap copy: the clipboard's picture and "$$$Meta.bmp" are the same pixels; a copy that
// drew nothing, or that Esc stopped, leaves the old file and the clipboard alone.
TEST_F(RegionExportTest, BitmapCopyMatchesItsFileAndKeepsTheOldOneWhenEmpty) {
    Drawing();
    EXPECT_EQ(CopyRegionAsBitmap(sc, 0, 0, 100, 50, 100, 50), 4);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/png"));
    const QImage pasted = QImage::fromData(data->data("image/png"));
    const TBitmap file = ReadBmpFile(Path(kBitmapCopyName));
    EXPECT_EQ(pasted.convertToFormat(QImage::Format_RGB32),
              file.Image().convertToFormat(QImage::Format_RGB32));

    const std::string kept = *FileBytes(Path(kBitmapCopyName));
    for (const int escAfter : {-1, 0}) {
        sc.NewDocument();
        sc.Real = true;
        if (escAfter < 0)
            Point(50, 25);
        else
            Drawing();
        TScriptedEscPoller esc(escAfter);
        sc.ESCOK = true;
        QGuiApplication::clipboard()->setText("before");
        EXPECT_EQ(CopyRegionAsBitmap(sc, 0, 0, 100, 50, 100, 50), escAfter < 0 ? 0 : -1);
        EXPECT_EQ(*FileBytes(Path(kBitmapCopyName)), kept);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    }
}

// The copy is on the clipboard even when its file in the program folder cannot be written; the
// user, who would find an older copy there, is told with the file and the system's reason.
TEST_F(RegionExportTest, ACopyWhoseFileCannotBeWrittenIsOnTheClipboardAndTold) {
    struct TCase {
        const char* Name;
        const char* File;
        int (*Copy)(TScaleCanvas&, float, float, float, float, float, float);
    } const cases[] = {{"metafile", kMetafileCopyName, CopyRegionAsMetafile},
                       {"bitmap", kBitmapCopyName, CopyRegionAsBitmap}};
    Drawing();
    for (const TCase& c : cases) {
        TScriptedQuestions questions;
        const std::string file = Path(c.File);
        ASSERT_EQ(c.Copy(sc, 0, 0, 100, 50, 100, 50), 4) << c.Name; // written: no string before
        const std::string kept = *FileBytes(file);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0) << c.Name;
        QGuiApplication::clipboard()->setText("before");
        EXPECT_EQ(c.Copy(sc, 0, 0, 100, 50, 100, 50), 4) << c.Name;
        ::chmod(file.c_str(), 0644);
        EXPECT_NE(QGuiApplication::clipboard()->text(), "before") << c.Name;
        EXPECT_EQ(*FileBytes(file), kept) << c.Name;
        EXPECT_EQ(questions.Texts(),
                  std::vector<QString>{"コピーした図を " + QString::fromStdString(file) +
                                       " に保存できませんでした。\n" +
                                       Cp932ToQString(ErrorText(EACCES)) +
                                       "\n元のファイルは変更されていません。"})
            << c.Name;
    }
}

// The picture copy "100,50": an SVG 100 mm x 50 mm and the same picture as PNG of 378 x 189 in
// one clipboard content; "$$$Meta.svg" holds the SVG.
TEST_F(RegionExportTest, MetafileCopyIsSvgInMillimetresWithItsPng) {
    Drawing();
    EXPECT_EQ(CopyRegionAsMetafile(sc, 0, 0, 100, 50, 100, 50), 4);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat("image/svg+xml") && data->hasFormat("image/png"));
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_TRUE(svg.contains("width=\"100.00mm\"")) << svg.left(400).toStdString();
    EXPECT_TRUE(svg.contains("height=\"50.00mm\""));
    const QImage png = QImage::fromData(data->data("image/png"));
    EXPECT_EQ(png.size(), QSize(378, 189));
    QDir().mkpath(KS_ARTIFACTS_DIR);
    // The SVG drawn at the PNG's size shows the same picture: a pixel of one that differs from
    // the other's 3 x 3 neighbourhood is rare (glyph outlines and smoothing aside).
    QImage drawn(png.size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    QSvgRenderer(svg).render(&painter);
    painter.end();
    drawn.save(QString(KS_ARTIFACTS_DIR) + "/region-export-svg.png");
    int differ = 0, inked = 0;
    for (int y = 1; y + 1 < png.height(); ++y)
        for (int x = 1; x + 1 < png.width(); ++x) {
            const QRgb p = png.pixel(x, y);
            if (p == qRgb(255, 255, 255)) continue;
            ++inked;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const QRgb q = drawn.pixel(x + dx, y + dy);
                    near = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                               std::abs(qBlue(p) - qBlue(q)) <
                           200;
                }
            differ += !near;
        }
    EXPECT_GT(inked, 1000);
    EXPECT_LT(differ, inked / 20);
    EXPECT_EQ(*FileBytes(Path(kMetafileCopyName)), svg.toStdString());
    QFile out(QString(KS_ARTIFACTS_DIR) + "/region-export.svg");
    if (out.open(QIODevice::WriteOnly)) out.write(svg);
}

// The export's Esc poll pumps the events, and a handler it runs may delete the drawing's shapes:
// at whichever poll they go, the export ends with what it had drawn by then, and the shapes stay
// deleted.
TEST_F(RegionExportTest, APollThatDeletesTheShapesLeavesTheExportSound) {
    const std::string file = (dir.path() + "/deleted.bmp").toStdString();
    struct TCase {
        const char* Name;
        std::function<int(TScaleCanvas&)> Export;
    };
    const TCase cases[] = {
        {"bitmap file",
         [&](TScaleCanvas& c) { return SaveRegionAsImage(c, file, 0, 0, 100, 50, 100, 50); }},
        {"metafile copy",
         [](TScaleCanvas& c) { return CopyRegionAsMetafile(c, 0, 0, 100, 50, 100, 50); }},
    };
    sc.ESCOK = true;
    for (const TCase& c : cases) {
        Drawing();
        TScriptedEscPoller count;
        const int all = c.Export(sc);
        ASSERT_EQ(all, 4) << c.Name;
        const int polls = count.Polls();
        for (int deleteAt = 1; deleteAt <= polls; ++deleteAt) {
            SCOPED_TRACE(testing::Message()
                         << c.Name << ", deleted at poll " << deleteAt << " of " << polls);
            if (sc.Lines.Count() == 0) Drawing();
            TShapeDeletingPoll poll(sc, deleteAt);
            const int drawn = c.Export(sc);
            EXPECT_GE(drawn, 0);
            EXPECT_LT(drawn, all);
            EXPECT_EQ(sc.Lines.Count() + sc.Polygons.Count() + sc.Texts.Count(), 0);
        }
    }
}

} // namespace
