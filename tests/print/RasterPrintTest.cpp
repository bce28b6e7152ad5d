// The raster print back-end and the print jobs. The tiles are read straight from what the
// back-end sends to the page; whole prints go to PDF on A4 at 600 dots per inch (margins 5 mm at
// the top and sides, 15 mm at the bottom) and are read back with pdftoppm.
#include "print/RasterPrint.h"
#include "engine/DocumentSettings.h"
#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"
#include "platform/TextFile.h"
#include "print/PrintJobs.h"
#include "print/PrinterMetrics.h"

#include "dialogs/ProgBarDlg.h"
#include "support/CanvasFixtures.h"
#include "support/PdfPages.h"
#include "support/QtPrinters.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedQuestions.h"
#include "support/ShapeDeletingPoll.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlack = 0, kWhite = 0xFFFFFF;
constexpr int kRedIndex = 12, kGreenIndex = 13;

// The page of the tile tests: what the back-end stretches onto it, tile by tile.
class TTileCatcher : public TVectorCanvas, public TPrintPage {
  public:
    struct TSent {
        TRect Rect;
        QImage Tile;
    };
    std::vector<TSent> Sent;
    TDeviceCaps PageCaps;

    void StretchDraw(const TRect& rect, const TBitmap& tile) override {
        Sent.push_back({rect, tile.Image().copy()});
    }
    TVectorCanvas& Canvas() override { return *this; }
    TDeviceCaps Caps() const override { return PageCaps; }
    void NewPage() override {}
};

// The tile grid of a region in dots at one dot per millimetre.
TRasterTileGrid GridOf(float width, float height, float m = 1) {
    return RasterTileGrid({{}, 0, 0, width, height}, m, 1, 1);
}

std::vector<int> Widths(const TRasterTileGrid& grid) {
    std::vector<int> out;
    for (int i = 0; i < grid.Columns(); ++i)
        out.push_back(grid.TileWidth(i));
    return out;
}

// The region is shared out in parts of at most 1024 dots, to its last dot.
TEST(RasterTileGrid, SharesTheRegionInTilesOfAtMost1024Dots) {
    struct TCase {
        float Width;
        std::vector<int> Widths;
    };
    for (const TCase& c : {TCase{1023, {1023}},
                           {1024, {512, 512}},
                           {2048, {682, 683, 683}},
                           {3071, {1023, 1024, 1024}},
                           {100, {100}}}) {
        SCOPED_TRACE(c.Width);
        EXPECT_EQ(Widths(GridOf(c.Width, 10)), c.Widths);
    }
    // Under 1 mm (here 0.9 mm at 200 dots per inch, 7 dots), the tiles are 1 dot wide.
    const TRasterTileGrid narrow = RasterTileGrid({{}, 10, 10, 10.9f, 300}, 1, 7.874, 7.874);
    EXPECT_EQ(narrow.Width, 7);
    EXPECT_EQ(Widths(narrow), std::vector<int>{1});
    EXPECT_EQ(narrow.Rows(), 3);
    EXPECT_EQ(narrow.TileHeight(0), 761);
}

class RasterPrintTest : public ::testing::Test {
  protected:
    RasterPrintTest() : sc(400, 300) {
        MakePixelCanvas(sc, 400, 300);
        sc.PenWidths.fill(0.15f); // 1 dot at 200 dpi
        sc.Palette[1] = kBlack;
        sc.Palette[kRedIndex] = kRed;
        sc.Palette[kGreenIndex] = kGreen;
        sc.DocumentSettings().DocumentDot = 1;
        sc.DocumentSettings().DocumentDash = 3;
        sc.DocumentSettings().DocumentFolder = (dir.path() + "/").toStdString();
        SetRasterPrintResolution(sc);
        job.PaperHeight = 297;
        job.Region = {{}, 0, 0, 300, 200}; // 2362 x 1575 dots: 3 x 2 tiles
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(600);
        printer.setPageMargins(QMarginsF(5, 5, 5, 15), QPageLayout::Millimeter);
        page.PageCaps = DeviceCapsOf(printer.pageLayout(), 600);
    }

    TALine* Line(float x1, float y1, float x2, float y2, int style = 1, int color = 1) {
        auto l = std::make_unique<TALine>();
        l->X1 = x1, l->Y1 = y1, l->X2 = x2, l->Y2 = y2;
        l->STYLE = style, l->COLOR = color;
        return sc.Lines.Add(std::move(l));
    }
    TAArc* Arc(float x, float y, float r, float flatness, float sa, float ea, float tilt,
               int color = 1) {
        return sc.Arcs.Add(std::make_unique<TAArc>(
            TAArc{{}, x, y, r, flatness, sa, ea, tilt, 0, 0, 0, 0, color, 1, 0}));
    }
    TAPolygon* Box(float x1, float y1, float x2, float y2, int fillColor) {
        auto p = std::make_unique<TAPolygon>();
        p->AddVertex(x1, y1);
        p->AddVertex(x2, y1);
        p->AddVertex(x2, y2);
        p->AddVertex(x1, y2);
        p->BStyle = 1;
        p->BColor = fillColor;
        p->LStyle = 9; // no outline
        return sc.Polygons.Add(std::move(p));
    }

    int Print(int expected = 0) {
        page.Sent.clear();
        const int result = PrintRaster(sc, page, job);
        EXPECT_EQ(result, expected);
        if (result == 0) {
            grid = RasterTileGrid(job.Region, job.Magnification, sc.PrintSettings().DotsPerMmX,
                                  sc.PrintSettings().DotsPerMmY);
            EXPECT_EQ(int(page.Sent.size()), grid.Columns() * grid.Rows());
        }
        return result;
    }
    // The printed colour at a world point (at the magnification) in the tile holding it.
    TColor At(float x, float y) const {
        const double d = sc.PrintSettings().DotsPerMmY, m = job.Magnification;
        const int X = TScaleCanvas::RoundToPixel(x * m * d),
                  Y = TScaleCanvas::RoundToPixel(y * m * d);
        for (int i = 0; i < grid.Columns(); ++i)
            for (int j = 0; j < grid.Rows(); ++j) {
                const int left = grid.Left + grid.ColumnEdges[size_t(i)];
                const int bottom = grid.Bottom + grid.RowEdges[size_t(j)];
                const int px = X - left, py = bottom + grid.TileHeight(j) - Y;
                if (px >= 0 && px < grid.TileWidth(i) && py >= 0 && py < grid.TileHeight(j))
                    return PixelToColor(page.Sent[size_t(i * grid.Rows() + j)].Tile.pixel(px, py));
            }
        ADD_FAILURE() << "outside the tiles: " << x << "," << y;
        return kWhite;
    }
    // Whether any dot within reach of the world point has the colour.
    bool Near(float x, float y, TColor colour, float reach = 0.3f) const {
        for (float dy = -reach; dy <= reach; dy += 0.1f)
            for (float dx = -reach; dx <= reach; dx += 0.1f)
                if (At(x + dx, y + dy) == colour) return true;
        return false;
    }

    QTemporaryDir dir;
    TScaleCanvas sc;
    TTileCatcher page;
    TPrintJob job;
    TRasterTileGrid grid;
};

// Colours as the passes read them: an index outside 0..255 as 1, a fill of colour 0 white, a
// translucent fill opaque; in black mode lines are black while fills and point discs keep their
// colours inside black rings. A tilted circle is a circle, a tilted ellipse is chained, an arc
// of 3 degrees prints; shapes cross the tiles' edges without a seam.
TEST_F(RasterPrintTest, ColoursAndShapesOnTheTiles) {
    Box(10, 10, 60, 60, kRedIndex)->BAlpha = 128;
    Box(70, 10, 90, 60, 0);
    sc.Palette[0] = kGreen; // a fill of colour 0 is white whatever the background
    Line(0, 150, 300, 150, 1, 300);
    Line(101.5f, 20, 101.5f, 190, 1, kRedIndex);   // across the tiles' row edge
    Arc(150, 100, 30, 1, 0, 0, 45, kRedIndex);     // a tilted circle
    Arc(230, 100, 40, 0.5f, 0, 180, 30);           // a tilted half ellipse
    Arc(150, 20, 60, 1, 0, 3, 0);                  // 3 degrees
    Line(0, 170, 300, 170, 3)->Flags = kHatchFlag; // dashed across two column edges
    Line(0, 175, 300, 175, 3);
    Box(200, 160, 240, 190, kRedIndex)->BStyle = 6; // a horizontal hatch fill
    auto p = std::make_unique<TAPoint>();
    p->X = 250, p->Y = 30, p->COLOR = kGreenIndex;
    sc.Points.Add(std::move(p));

    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        job.ColourMode = mode;
        ASSERT_EQ(Print(), 0);
        EXPECT_EQ(At(35, 35), kRed);
        EXPECT_EQ(At(80, 35), kWhite);
        EXPECT_TRUE(Near(200, 150, kBlack)); // colour 300 is colour 1
        const TColor pen = mode == 1 ? kRed : kBlack;
        EXPECT_TRUE(Near(101.5f, 100.1f, pen)); // the tiles' row edge lies at 787 dots
        EXPECT_TRUE(Near(101.5f, 99.9f, pen));
        EXPECT_TRUE(Near(180, 100, pen) && Near(120, 100, pen) && Near(150, 130, pen));
        EXPECT_TRUE(Near(230 + 40 * std::cos(0.5236f), 100 + 40 * std::sin(0.5236f), kBlack));
        EXPECT_TRUE(Near(230 + 20 * std::cos(2.0944f), 100 + 20 * std::sin(2.0944f), kBlack));
        EXPECT_FALSE(Near(240, 82.68f, kBlack)); // the other half
        EXPECT_TRUE(Near(210, 20.2f, kBlack) && Near(209.9f, 21.5f, kBlack));
        EXPECT_FALSE(Near(209.6f, 25, kBlack));
        EXPECT_EQ(At(250, 30), kGreen);
        // Every tile starts a hatch line's dashes where the line starts them, as a line's.
        int dashDots = 0;
        for (float x = 0.05f; x < 300; x += 0.127f) {
            if (std::abs(x - 101.5f) > 0.5f) {
                EXPECT_EQ(At(x, 170), At(x, 175)) << x;
            }
            dashDots += At(x, 170) == kBlack;
        }
        EXPECT_GT(dashDots, 800);
        EXPECT_LT(dashDots, 1900);
        int hatched = 0, clear = 0;
        for (float y = 161; y < 189; y += 0.127f)
            (At(220, y) == kRed ? hatched : clear) += 1;
        EXPECT_GT(hatched, 10);
        EXPECT_GT(clear, 100);
        EXPECT_TRUE(Near(250, 30.5f, mode == 1 ? kGreen : kBlack, 0));
    }
    QDir().mkpath(KS_ARTIFACTS_DIR);
    page.Sent[0].Tile.save(QString(KS_ARTIFACTS_DIR) + "/raster-tile-0.png");
}

// Pictures are decoded once for all the tiles they reach, and a hidden one stays off; with
// Count set, three texts over four tiles count three off; Esc leaves the screen's dash lengths
// and sends nothing; the trace holds one line per pattern polygon and tile, and a folder that
// cannot take it does not stop the print.
TEST_F(RasterPrintTest, PicturesCountdownEscAndTrace) {
    TBitmap red(8, 8);
    red.Image().fill(Qt::red);
    ASSERT_TRUE(WriteBmpFile((dir.path() + "/red.bmp").toStdString(), red));
    for (const float x : {90.0f, 200.0f}) {
        auto g = std::make_unique<TAGazou>();
        g->X1 = x, g->Y1 = 120, g->X2 = x + 20, g->Y2 = 80; // over four tiles, and one tile
        g->FileName = "./red.bmp";
        g->Show = x < 100 ? 1 : 0;
        sc.Images.Add(std::move(g));
    }
    Box(10, 10, 290, 190, kGreenIndex); // a pattern polygon on all six tiles
    for (int k = 0; k < 3; ++k) {
        auto t = std::make_unique<TAText>();
        t->X1 = 95 + 2 * k, t->Y1 = 98, t->WIDTH = 1, t->HEIGHT = 1, t->NO = 1, t->TEXT = "A";
        sc.Texts.Add(std::move(t));
    }
    sc.Count = true;
    const auto decodes = sc.PictureDecodeCount();
    ASSERT_EQ(Print(), 0);
    EXPECT_EQ(sc.PictureDecodeCount() - decodes, 1);
    EXPECT_EQ(At(92, 82), kRed);
    EXPECT_EQ(At(108, 118), kRed);
    EXPECT_EQ(At(210, 100), kGreen);
    // Six elements, of which the hidden picture alone is not counted: the texts count three.
    EXPECT_EQ(sc.DataCount, 1);
    std::string trace, six;
    for (int k = 0; k < 6; ++k)
        six += "0,0,2362,1575\n";
    ASSERT_TRUE(LoadFileBytes(dir.path().toStdString() + "/KsClipBox.~xt", trace));
    EXPECT_EQ(trace, six);

    // A folder that cannot be written to still prints.
    sc.DocumentSettings().DocumentFolder = (dir.path() + "/red.bmp/").toStdString();
    EXPECT_EQ(Print(), 0);

    TLineStyleState& pattern = sc.LinePattern();
    pattern.Dot = 2, pattern.Dash = 6, pattern.Length = 20, pattern.Space = 2, pattern.Offset = 0.5;
    TScriptedEscPoller esc(2);
    sc.ESCOK = true;
    EXPECT_EQ(Print(-1), -1);
    EXPECT_TRUE(page.Sent.empty());
    EXPECT_EQ(pattern.Dot, 2);
    EXPECT_EQ(pattern.Dash, 6);
    EXPECT_EQ(pattern.Length, 20);
    EXPECT_EQ(pattern.Space, 2);
    EXPECT_EQ(pattern.Offset, 0.5);
}

// At magnification 2 and 0.5 the tiles cover the region at that scale on the page, from the
// printable area's lower-left corner (the sheet's 282 mm row; 600 dots per inch).
TEST_F(RasterPrintTest, TheTilesFillThePageAreaAtTheMagnification) {
    job.Region = {{}, 0, 0, 100, 60};
    for (const float m : {2.0f, 0.5f}) {
        SCOPED_TRACE(m);
        job.Magnification = m;
        ASSERT_EQ(Print(), 0);
        TRect covered{1 << 30, -(1 << 30), -(1 << 30), 1 << 30};
        for (const auto& sent : page.Sent) {
            covered.Left = std::min(covered.Left, sent.Rect.Left);
            covered.Right = std::max(covered.Right, sent.Rect.Right);
            covered.Top = std::max(covered.Top, sent.Rect.Top);
            covered.Bottom = std::min(covered.Bottom, sent.Rect.Bottom);
        }
        const double dots = 600 / 25.4;
        EXPECT_NEAR(covered.Left, 0, 2);
        EXPECT_NEAR(covered.Right, 100 * m * dots, 3);
        EXPECT_NEAR(covered.Bottom, 0, 2);
        EXPECT_NEAR(covered.Top, 60 * m * dots, 3);
        const TVectorMapping& mapping = page.Mapping();
        EXPECT_NEAR(mapping.Dx, 0, 1);
        EXPECT_NEAR(mapping.Dy, (297 - 20) * dots, 1); // paper height less both margins
    }
}

// Whole prints through the print jobs, to PDF.
class PrintJobTest : public RasterPrintTest {
  protected:
    PrintJobTest() {
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 15), QPageLayout::Millimeter);
        request.DocumentName = "/home/user/plan.txt";
        request.PaperWidth = 210;
        request.PaperHeight = 297;
        request.OriginX = 100;
        request.OriginY = 50;
        request.Region = {{}, 100, 50, 300, 327};
    }
    QString Pdf(const QString& name) const { return dir.path() + "/" + name + ".pdf"; }
    void PrintTo(const QString& name) {
        printer.SetPdfFile(Pdf(name));
        PrintRegion(sc, printer, request);
    }
    // The PDF's pages at dpi without smoothing; an artifact of the first.
    std::vector<QImage> Pages(const QString& name, int dpi) {
        return ReadPdfPages(Pdf(name), dir.path(), name, dpi);
    }
    // The images a PDF holds, by pdfimages.
    int ImagesIn(const QString& name) {
        QProcess list;
        list.start("pdfimages", {"-list", Pdf(name)});
        list.waitForFinished();
        return int(QString::fromUtf8(list.readAllStandardOutput())
                       .split('\n', Qt::SkipEmptyParts)
                       .size()) -
               2;
    }

    TPrinter printer;
    TPrintRequest request;
};

// The magnification is checked before a job starts; raster prints render at ImagePrintDPI, vector
// prints at the printer's resolution; Esc aborts the job with its message and leaves no file.
TEST_F(PrintJobTest, MagnificationResolutionAndEsc) {
    Line(110, 60, 290, 60);
    struct TCase {
        float M;
        bool Raster;
        bool Printed;
        double DotsPerMm;
    };
    for (const TCase& c : {TCase{2, true, true, 7.874015748},
                           {2.0001f, true, false, 0},
                           {0, false, false, 0},
                           {1, false, true, 23.62204724}}) {
        SCOPED_TRACE(c.M);
        TScriptedQuestions questions;
        request.Magnification = c.M;
        sc.PrintSettings().BMP_Print = c.Raster;
        sc.PrintSettings().DotsPerMmX = 0;
        const QString name = QString("m%1").arg(double(c.M));
        PrintTo(name);
        EXPECT_EQ(QFile::exists(Pdf(name)), c.Printed);
        if (c.Printed) {
            EXPECT_TRUE(questions.Texts().empty());
            EXPECT_NEAR(sc.PrintSettings().DotsPerMmX, c.DotsPerMm, 1e-6);
            EXPECT_NEAR(sc.PrintSettings().DotsPerMmY, c.DotsPerMm, 1e-6);
            EXPECT_EQ(ImagesIn(name) > 0, c.Raster);
        } else {
            EXPECT_EQ(questions.Texts(), std::vector<QString>{"倍率設定エラー"});
        }
    }
    TScriptedQuestions questions;
    TScriptedEscPoller esc(0);
    sc.ESCOK = true;
    request.Magnification = 1;
    sc.PrintSettings().BMP_Print = true;
    PrintTo("stopped");
    EXPECT_FALSE(QFile::exists(Pdf("stopped")));
    EXPECT_EQ(questions.Texts(), std::vector<QString>{"データ転送処理は中止されました"});
}

// An exception from a back-end throws the job away and goes on to the caller.
TEST_F(PrintJobTest, AnExceptionAbortsTheJob) {
    struct TFailingPoller : TEscPoller {
        TEscPollerInstaller Installer{*this};
        bool EscPressed() override { throw std::runtime_error("no resources"); }
    } failing;
    Line(110, 60, 290, 60);
    sc.ESCOK = true;
    for (const bool raster : {false, true}) {
        sc.PrintSettings().BMP_Print = raster;
        printer.SetPdfFile(Pdf("failed"));
        EXPECT_THROW(PrintRegion(sc, printer, request), std::runtime_error);
        EXPECT_FALSE(printer.Printing());
        EXPECT_FALSE(QFile::exists(Pdf("failed")));
    }
}

// A small drawing printed raster and vector puts its lines on the same dots, give or take one
// dot at the raster's 200 dots per inch, upright and turned a quarter. (Points are left out:
// their discs are so many dots of either device.)
TEST_F(PrintJobTest, RasterAndVectorPrintsAgree) {
    sc.PenWidths.fill(0.2f);
    Line(110, 60, 290, 60);
    Line(110, 70, 290, 300);
    Line(190, 55, 190, 320, 3);
    Arc(150, 250, 20, 1, 0, 0, 0);
    Arc(230, 200, 25, 0.5f, 10, 300, 30);
    auto text = std::make_unique<TAText>();
    text->X1 = 120, text->Y1 = 150, text->WIDTH = 5, text->HEIGHT = 6, text->NO = 1;
    text->Angle = 30, text->COLOR = 1;
    text->TEXT = Cp932Literal("KorvelShaper 印刷");
    sc.Texts.Add(std::move(text));
    request.Magnification = 0.8f;
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned);
        std::vector<QImage> printed[2];
        for (const bool raster : {false, true}) {
            sc.PrintSettings().BMP_Print = raster;
            sc.PrintSettings().PRotate = turned;
            const QString name = QString(raster ? "raster" : "vector") + (turned ? "-turned" : "");
            PrintTo(name);
            printed[raster] = Pages(name, 200);
            ASSERT_EQ(printed[raster].size(), 1u);
        }
        const QImage& vector = printed[0][0];
        const QImage& raster = printed[1][0];
        auto dark = [](const QImage& image, int x, int y) {
            return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                   qGray(image.pixel(x, y)) < 128;
        };
        auto near = [&](const QImage& image, int x, int y, int reach) {
            for (int j = -reach; j <= reach; ++j)
                for (int i = -reach; i <= reach; ++i)
                    if (dark(image, x + i, y + j)) return true;
            return false;
        };
        // The raster's one-dot lines lie on the vector's, give or take a dot; the vector's
        // strokes, wider on slopes, lie within two dots of the raster's, but for the ends of
        // dashes (a wide pen shortens its marks) and a few dots of the arcs.
        int darkDots[2] = {0, 0}, matched[2] = {0, 0};
        for (int y = 0; y < vector.height(); ++y)
            for (int x = 0; x < vector.width(); ++x) {
                if (dark(vector, x, y)) ++darkDots[0], matched[0] += near(raster, x, y, 2);
                if (dark(raster, x, y)) ++darkDots[1], matched[1] += near(vector, x, y, 1);
            }
        EXPECT_GT(darkDots[0], 2000);
        EXPECT_GT(darkDots[1], 2000);
        EXPECT_GT(matched[0], darkDots[0] * 95 / 100);
        EXPECT_GT(matched[1], darkDots[1] * 97 / 100);
    }
}

// A picture whose file its decoder refuses prints, raster and vector alike, as the screen shows
// it: its placed rectangle framed in black, nothing inside.
TEST_F(PrintJobTest, ARefusedPictureIsFramedOnPaper) {
    {
        QFile broken(dir.path() + "/broken.jpg");
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\xFF\xD8\xFF\xE0 damaged");
    }
    sc.DocumentSettings().DocumentFolder = (dir.path() + "/").toStdString();
    ASSERT_EQ(sc.AddImage("./broken.jpg", 0, 150, 100, 250, 200, 0, 1, 1), 0);
    request.Magnification = 1;
    constexpr int kDpi = 200;
    // Sheet millimetres to dots of the page read back: the origin (100, 50) lies on the
    // printable area's lower-left corner, 5 mm from the sheet's left edge and 15 mm above its
    // foot.
    const auto column = [](double x) { return int(std::lround((5 + x - 100) / 25.4 * kDpi)); };
    const auto row = [](double y) { return int(std::lround((282 - (y - 50)) / 25.4 * kDpi)); };
    for (const bool raster : {false, true}) {
        SCOPED_TRACE(raster ? "raster" : "vector");
        sc.PrintSettings().BMP_Print = raster;
        const QString name = raster ? "refused-raster" : "refused-vector";
        PrintTo(name);
        const std::vector<QImage> pages = Pages(name, kDpi);
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages[0];
        // A dark dot within two of (x, y).
        const auto darkNear = [&page](int x, int y) {
            for (int j = -2; j <= 2; ++j)
                for (int i = -2; i <= 2; ++i)
                    if (qGray(page.pixel(x + i, y + j)) < 128) return true;
            return false;
        };
        EXPECT_TRUE(darkNear(column(150), row(150))) << "left side";
        EXPECT_TRUE(darkNear(column(250), row(150))) << "right side";
        EXPECT_TRUE(darkNear(column(200), row(200))) << "top";
        EXPECT_TRUE(darkNear(column(200), row(100))) << "bottom";
        EXPECT_FALSE(darkNear(column(200), row(150))) << "inside";
    }
}

// A multi-document job is one job, a page per document in the order given, each as vectors
// even when the drawing prints raster on its own; its progress window names the document.
TEST_F(PrintJobTest, DocumentsPrintAsOneJobOfVectorPages) {
    Line(110, 60, 290, 60);
    TScaleCanvas other(400, 300);
    MakePixelCanvas(other, 400, 300);
    other.PenWidths.fill(0.15f);
    other.Palette[1] = kBlack;
    other.PrintSettings().BMP_Print = true;
    auto l = std::make_unique<TALine>();
    l->X1 = 110, l->Y1 = 200, l->X2 = 290, l->Y2 = 200, l->COLOR = 1, l->STYLE = 1;
    other.Lines.Add(std::move(l));
    request.Magnification = 1;

    // The progress window while the page is drawn.
    struct TWatchedPage : TPrintPage {
        TPrinter& Printer;
        QString Shown;
        explicit TWatchedPage(TPrinter& p) : Printer(p) {}
        TVectorCanvas& Canvas() override { return Printer.Canvas(); }
        TDeviceCaps Caps() const override {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<TProgBarDlg*>(w) && w->isVisible())
                    const_cast<TWatchedPage*>(this)->Shown = w->windowTitle();
            return Printer.Caps();
        }
        void NewPage() override { Printer.NewPage(); }
    } watched(printer);
    printer.SetPdfFile(Pdf("one-page"));
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_EQ(PrintPage(sc, watched, request), 0);
    EXPECT_EQ(printer.EndDoc(), TJobEnd::Sent);
    EXPECT_EQ(watched.Shown, "plan.txtの印刷中");

    const TPrintDocument documents[] = {{&other, "b.KST"}, {&sc, "a.KST"}};
    printer.SetPdfFile(Pdf("documents"));
    PrintDocuments(printer, documents, request);
    const auto pages = Pages("documents", 100);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(ImagesIn("documents"), 0);
    // Each page has its own document's line: 150 and 10 mm above the origin's row.
    auto lineAt = [](const QImage& page, double mmFromTop) {
        const int x = int(std::lround((5 + 90) / 25.4 * 100));
        const int y = int(std::lround(mmFromTop / 25.4 * 100));
        for (int dy = -2; dy <= 2; ++dy)
            if (qGray(page.pixel(x, y + dy)) < 128) return true;
        return false;
    };
    EXPECT_TRUE(lineAt(pages[0], 282 - 150));
    EXPECT_FALSE(lineAt(pages[0], 282 - 10));
    EXPECT_TRUE(lineAt(pages[1], 282 - 10));
}

// The job's Esc poll pumps the events, and a handler it runs may delete the drawing's shapes: at
// whichever poll they go, raster or vector, the job ends as a finished print of what it had drawn.
TEST_F(PrintJobTest, APollThatDeletesTheShapesLeavesThePrintSound) {
    const auto drawing = [&] {
        Box(120, 60, 160, 100, kRedIndex);
        Box(170, 60, 210, 100, kGreenIndex)->PartFlags = kPartPolygonFlag;
        Line(110, 60, 290, 60);
        Line(110, 70, 290, 300)->Flags = kHatchFlag;
        Arc(150, 250, 20, 1, 0, 0, 0);
        auto text = std::make_unique<TAText>();
        text->X1 = 120, text->Y1 = 150, text->WIDTH = 5, text->HEIGHT = 6, text->COLOR = 1;
        text->TEXT = Cp932Literal("印刷");
        sc.Texts.Add(std::move(text));
        auto point = std::make_unique<TAPoint>();
        point->X = 250, point->Y = 130, point->COLOR = 1;
        sc.Points.Add(std::move(point));
        auto picture = std::make_unique<TAGazou>();
        picture->X1 = 220, picture->Y1 = 120, picture->X2 = 240, picture->Y2 = 80;
        picture->FileName = "./red.bmp";
        sc.Images.Add(std::move(picture));
    };
    TBitmap red(8, 8);
    red.Image().fill(Qt::red);
    ASSERT_TRUE(WriteBmpFile((dir.path() + "/red.bmp").toStdString(), red));
    sc.ESCOK = true;
    request.Magnification = 1;
    for (const bool raster : {true, false}) {
        sc.PrintSettings().BMP_Print = raster;
        drawing();
        TScriptedEscPoller count;
        PrintTo("counted");
        const int polls = count.Polls();
        for (int deleteAt = 1; deleteAt <= polls; ++deleteAt) {
            SCOPED_TRACE(testing::Message() << (raster ? "raster" : "vector")
                                            << ", deleted at poll " << deleteAt << " of " << polls);
            // The job's end polls as long as its file takes to write: the last polls may not
            // come, and leave the drawing as it was.
            if (sc.Lines.Count() == 0) drawing();
            TScriptedQuestions questions;
            TShapeDeletingPoll poll(sc, deleteAt);
            const QString name = QString("deleted-%1-%2").arg(raster).arg(deleteAt);
            PrintTo(name);
            EXPECT_TRUE(QFile::exists(Pdf(name)));
            EXPECT_TRUE(questions.Texts().empty());
        }
    }
}

} // namespace
