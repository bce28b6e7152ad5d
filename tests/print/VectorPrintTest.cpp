// The vector print back-end printed to PDF on A4 at 600 dots per inch (margins 5 mm at the top
// and sides, 15 mm at the bottom) and read back with pdftoppm, one pixel per printer dot.
#include "print/VectorPrint.h"
#include "engine/DocumentSettings.h"
#include "engine/LineStyleState.h"
#include "engine/Polygon.h"
#include "engine/PrintSettings.h"
#include "engine/ScaleCanvas.h"
#include "engine/TextState.h"
#include "engine/ViewState.h"
#include "platform/Cp932.h"
#include "platform/PictureFile.h"

#include "support/CanvasFixtures.h"
#include "support/PdfPages.h"
#include "support/ScriptedEscPoller.h"
#include "support/ScriptedQuestions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr int kRedIndex = 12; // palette entry made red for these tests

class VectorPrintTest : public ::testing::Test {
  protected:
    VectorPrintTest() : sc(400, 300) {
        MakePixelCanvas(sc, 400, 300);
        sc.PenWidths.fill(0.15f); // 3 dots at 600 dpi
        sc.Palette[1] = 0;        // black
        sc.Palette[kRedIndex] = kRed;
        sc.DocumentSettings().DocumentDot = 1;
        sc.DocumentSettings().DocumentDash = 3;
        sc.DocumentSettings().DocumentFolder = (dir.path() + "/").toStdString();
        job.Magnification = 1;
        job.PaperHeight = 297;
        job.OriginX = 100;
        job.OriginY = 50;
        job.Region = {{}, 100, 50, 300, 327};
        QImageReader::setAllocationLimit(512);
        printer.Device().setPageMargins(QMarginsF(5, 5, 5, 15), QPageLayout::Millimeter);
    }

    TALine* Line(float x1, float y1, float x2, float y2, int style = 1, int color = 1,
                 int layer = 0) {
        auto l = std::make_unique<TALine>();
        l->X1 = x1, l->Y1 = y1, l->X2 = x2, l->Y2 = y2;
        l->STYLE = style, l->COLOR = color, l->LAYAR = layer;
        return sc.Lines.Add(std::move(l));
    }
    TAPolygon* Box(float x1, float y1, float x2, float y2, int fillKind, int fillColor) {
        auto p = std::make_unique<TAPolygon>();
        p->AddVertex(x1, y1);
        p->AddVertex(x2, y1);
        p->AddVertex(x2, y2);
        p->AddVertex(x1, y2);
        p->BStyle = fillKind;
        p->BColor = fillColor;
        p->LStyle = 9; // no outline
        return sc.Polygons.Add(std::move(p));
    }
    TAGazou* Picture(float x1, float y1, float x2, float y2, int layer = 0) {
        const QString path = dir.path() + "/red.bmp";
        if (!QFile::exists(path)) {
            TBitmap red(8, 8);
            red.Image().fill(Qt::red);
            EXPECT_TRUE(WriteBmpFile(path.toStdString(), red));
        }
        auto g = std::make_unique<TAGazou>();
        g->X1 = x1, g->Y1 = y1, g->X2 = x2, g->Y2 = y2;
        g->FileName = "./red.bmp";
        g->LAYAR = layer;
        return sc.Images.Add(std::move(g));
    }

    // Prints the job to a PDF and gives its pages at 600 dpi without smoothing; an artifact
    // PNG of the first page is kept under the given name.
    std::vector<QImage> Print(const QString& name, int expected = 0) {
        const QString pdf = dir.path() + "/" + name + ".pdf";
        printer.SetPdfFile(pdf);
        EXPECT_TRUE(printer.BeginDoc());
        EXPECT_EQ(PrintVector(sc, printer, job), expected);
        EXPECT_EQ(printer.EndDoc(), TJobEnd::Sent);
        return ReadPdfPages(pdf, dir.path(), name, dpi);
    }

    int Dots(double mm) const { return int(std::lround(mm / 25.4 * dpi)); }
    static bool Dark(const QImage& page, int x, int y) {
        const QRgb c = page.pixel(x, y);
        return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
    }
    static bool Red(const QImage& page, int x, int y) {
        const QRgb c = page.pixel(x, y);
        return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
    }
    static bool White(const QImage& page, int x, int y) { return page.pixel(x, y) == 0xFFFFFFFF; }
    // The dark columns of one row: first and last.
    static std::pair<int, int> DarkSpan(const QImage& page, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < page.width(); ++x)
            if (Dark(page, x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    static int DarkRows(const QImage& page, int x, int y0, int y1) {
        int rows = 0;
        for (int y = y0; y <= y1; ++y)
            rows += Dark(page, x, y);
        return rows;
    }

    QTemporaryDir dir;
    int dpi = 600; // of the pages read back
    TScaleCanvas sc;
    TPrinter printer;
    TPrintJob job;
};

// The origin meets the printable area's lower-left corner (the sheet's 282 mm row here, 15 mm
// above its foot, not 10): a 10 mm line 10 mm above it prints from the area's left edge, halved
// at half the magnification; its 0.15 mm pen is 3 dots.
TEST_F(VectorPrintTest, LinesLandFromTheOriginAtTheMagnification) {
    Line(100, 60, 110, 60);
    for (const float m : {1.0f, 0.5f}) {
        SCOPED_TRACE(m);
        job.Magnification = m;
        const auto pages = Print(m == 1 ? "line-m1" : "line-m05");
        ASSERT_EQ(pages.size(), 1u);
        const QImage& page = pages[0];
        const int row = Dots(282 - 10 * m);
        const auto [first, last] = DarkSpan(page, row);
        EXPECT_NEAR(first, Dots(5) - 1, 2);         // round cap: half the pen before
        EXPECT_NEAR(last, Dots(5 + 10 * m) + 1, 2); // and after
        EXPECT_EQ(DarkRows(page, Dots(5 + 5 * m), row - 10, row + 10), 3);
    }
}

// The fill covers the printed region to its edges; a hatch fill kind prints hatched; in black
// mode lines turn black while fills and pictures keep their colours; line types 9 and 10 and
// hidden shapes never print, also page by page.
TEST_F(VectorPrintTest, FillsColoursAndWhatNeverPrints) {
    job.Magnification = 0.5f;
    job.ColourMode = 0;
    job.Region.Y2 = 326; // 3260 dots high: 8 cells of 407 would leave 4 dots at the top
    Box(100, 50, 300, 327, 1, kRedIndex);                // solid over the whole region
    Box(120, 100, 140, 120, 6, 1);                       // a horizontal hatch on it
    TAPolygon* textured = Box(160, 100, 180, 120, 1, 1); // a blue picture tiled over it
    {
        TBitmap blue(4, 4);
        blue.Image().fill(Qt::blue);
        ASSERT_TRUE(WriteBmpFile((dir.path() + "/blue.bmp").toStdString(), blue));
    }
    textured->TextureFile = "./blue.bmp";
    textured->TextureWidth = textured->TextureHeight = 5;
    Line(100, 200, 300, 200, 1, kRedIndex); // black in black mode
    Picture(200, 150, 220, 130);
    for (const int style : {9, 10})
        Line(100, 250 + style, 300, 250 + style, style);
    Line(100, 240, 300, 240)->Show = 0;
    Picture(250, 300, 270, 280)->Show = 0;

    const auto pages = Print("fills-black");
    ASSERT_EQ(pages.size(), 1u);
    const QImage& page = pages[0];
    const int left = Dots(5), right = Dots(5 + 100), bottom = Dots(282),
              top = Dots(282 - 276 * 0.5);
    for (const auto& [x, y] : {std::pair{left + 1, bottom - 2},
                               {right - 2, top + 2},
                               {right - 2, bottom - 2},
                               {left + 1, top + 2}})
        EXPECT_TRUE(Red(page, x, y)) << x << "," << y;
    // The hatch: rows with a mark near the middle column and rows without.
    int hatchDark = 0, hatchLight = 0;
    for (int y = Dots(282 - 0.5 * 68); y < Dots(282 - 0.5 * 52); ++y) {
        bool mark = false;
        for (int x = Dots(5 + 0.5 * 30); x < Dots(5 + 0.5 * 30) + 16; ++x)
            mark = mark || Dark(page, x, y);
        (mark ? hatchDark : hatchLight) += 1;
    }
    EXPECT_GT(hatchDark, 0);
    EXPECT_GT(hatchLight, 0);
    const QRgb tiled = page.pixel(Dots(5 + 0.5 * 70), Dots(282 - 0.5 * 60));
    EXPECT_TRUE(qBlue(tiled) > 240 && qRed(tiled) < 20 && qGreen(tiled) < 20) << std::hex << tiled;
    EXPECT_TRUE(Red(page, Dots(5 + 0.5 * 70), Dots(282 - 0.5 * 75)));
    EXPECT_EQ(page.pixel(Dots(5 + 0.5 * 150), Dots(282 - 0.5 * 150)), qRgb(0, 0, 0));
    EXPECT_TRUE(Red(page, Dots(5 + 0.5 * 105), Dots(282 - 0.5 * 90)));
    for (const double y : {259.0, 260.0, 240.0})
        EXPECT_TRUE(Red(page, Dots(5 + 0.5 * 150), Dots(282 - 0.5 * (y - 50)))) << y;
    EXPECT_TRUE(Red(page, Dots(5 + 0.5 * 160), Dots(282 - 0.5 * 240)));

    // Page by page the type 10 line stays away as well.
    job.PagePerGroup = true;
    job.FirstGroup = job.LastGroup = 0;
    const auto grouped = Print("fills-grouped");
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_TRUE(Red(grouped[0], Dots(5 + 0.5 * 150), Dots(282 - 0.5 * 210)));
}

// A page of every kind of shape, printed and drawn on the screen at the same 100 dots per inch:
// the black lines, arcs and points of the one lie on the other's (the print's round caps and
// the screen's one-pixel lines differ by a pixel or two). Turned a quarter, the drawing's x runs
// down the sheet from the printable area's top-left corner.
TEST_F(VectorPrintTest, APrintedPageMatchesTheScreenAndTurns) {
    dpi = 100;
    Line(110, 60, 290, 60);
    Line(110, 70, 290, 300);
    for (const auto& [x, r, flatness, tilt] :
         {std::tuple{150.0f, 20.0f, 1.0f, 0.0f}, {230, 25, 0.5f, 30}})
        sc.Arcs.Add(std::make_unique<TAArc>(
            TAArc{{}, x, 250, r, flatness, 0, 0, tilt, 0, 0, 0, 0, 1, 1, 0}));
    for (int k = 0; k < 5; ++k) {
        auto p = std::make_unique<TAPoint>();
        p->X = 120 + 10 * k, p->Y = 100, p->COLOR = 1;
        sc.Points.Add(std::move(p));
    }
    auto text = std::make_unique<TAText>();
    text->X1 = 120, text->Y1 = 150, text->WIDTH = 6, text->HEIGHT = 6, text->NO = 1;
    text->COLOR = kRedIndex;
    text->TEXT = Cp932Literal("KorvelShaper 印刷 <U>下線</U>");
    sc.Texts.Add(std::move(text));
    sc.TextStyle().TextKindPen[1] = kRedIndex; // red on the screen too: only black is compared
    Picture(200, 140, 260, 110);

    const auto pages = Print("sample-page");
    ASSERT_EQ(pages.size(), 1u);
    const QImage& printed = pages[0];

    // The screen: the printable area's 200 x 277 mm at 100 dots per inch.
    sc.Real = true;
    const int w = Dots(200), h = Dots(277);
    sc.SetControlSize(w, h);
    sc.View().ResetView();
    sc.View().SetViewWindow(100, 50, 300, 327);
    FillSurfaces(sc, 0xFFFFFF);
    ASSERT_EQ(sc.Redraw(true, false), 0);
    sc.BackBuffer.Image().save(QString(KS_ARTIFACTS_DIR) + "/print-sample-page-screen.png");
    const QImage& screen = sc.BackBuffer.Image();
    const int ox = Dots(5), oy = Dots(5);
    auto near = [](const QImage& image, int x, int y, int dx, int dy) {
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) {
                const int px = x + dx + i, py = y + dy + j;
                if (px >= 0 && py >= 0 && px < image.width() && py < image.height() &&
                    Dark(image, px, py))
                    return true;
            }
        return false;
    };
    int screenDark = 0, screenMatched = 0, printDark = 0, printMatched = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (Dark(screen, x, y)) ++screenDark, screenMatched += near(printed, x, y, ox, oy);
            if (Dark(printed, x + ox, y + oy))
                ++printDark, printMatched += near(screen, x, y, 0, 0);
        }
    EXPECT_GT(screenDark, 1000);
    // The points differ most: four screen pixels against discs of four printer dots.
    EXPECT_GT(screenMatched, screenDark * 95 / 100);
    EXPECT_GT(printMatched, printDark * 95 / 100);

    // Turned: the circle's centre (50 mm right of the origin, 200 mm above it) lies 200 mm
    // across and 50 mm down from the printable area's top-left corner (the sheet is not turned
    // here, so its right half is cut off).
    sc.PrintSettings().PRotate = true;
    const auto turned = Print("sample-page-turned");
    ASSERT_EQ(turned.size(), 1u);
    const int cx = Dots(5 + 200), cy = Dots(5 + 50);
    EXPECT_TRUE(near(turned[0], cx, cy + Dots(20), 0, 0));
    EXPECT_TRUE(near(turned[0], cx - Dots(20), cy, 0, 0));
    EXPECT_FALSE(near(turned[0], cx, cy, 0, 0));
    EXPECT_FALSE(sc.PrintSettings().PRotate);
}

// A dashed line crossing the region's left edge starts its pattern there, with a mark.
TEST_F(VectorPrintTest, AClippedDashStartsAtTheRegionEdge) {
    Line(93.5, 100, 160, 100, 5); // dash-dot: a 10 mm dash first
    const auto pages = Print("clipped-dash");
    ASSERT_EQ(pages.size(), 1u);
    const int row = Dots(282 - 50);
    const auto [first, last] = DarkSpan(pages[0], row);
    EXPECT_NEAR(first, Dots(5) - 1, 2);
    for (int x = Dots(5); x < Dots(5 + 9); ++x)
        ASSERT_TRUE(Dark(pages[0], x, row)) << x;
}

// Sixteen groups give sixteen sheets, each with its own group's shapes alone.
TEST_F(VectorPrintTest, PagePerGroupGivesEveryGroupItsSheet) {
    Picture(150, 150, 170, 130, 35);
    job.PagePerGroup = true;
    dpi = 50;
    const auto pages = Print("groups");
    ASSERT_EQ(pages.size(), 16u);
    for (size_t g = 0; g < pages.size(); ++g)
        EXPECT_EQ(Red(pages[g], Dots(5 + 60), Dots(282 - 90)), g == 2) << g;
}

// Esc stops the print: the job is aborted and no PDF appears, and the screen's dash lengths are
// as before.
TEST_F(VectorPrintTest, EscLeavesNoPdfAndTheScreensDashes) {
    for (int i = 0; i < 50; ++i)
        Line(100, 60 + i, 150, 60 + i, 3);
    sc.LinePattern().Dot = 2, sc.LinePattern().Dash = 6, sc.LinePattern().Length = 20;
    sc.LinePattern().Space = 2, sc.LinePattern().Offset = 0.5;
    TScriptedEscPoller esc(10);
    sc.ESCOK = true;
    const QString pdf = dir.path() + "/stopped.pdf";
    printer.SetPdfFile(pdf);
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_EQ(PrintVector(sc, printer, job), -1);
    printer.Abort();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(sc.LinePattern().Dot, 2);
    EXPECT_EQ(sc.LinePattern().Dash, 6);
    EXPECT_EQ(sc.LinePattern().Length, 20);
    EXPECT_EQ(sc.LinePattern().Space, 2);
    EXPECT_EQ(sc.LinePattern().Offset, 0.5);
}

// A PDF that cannot be written where it is asked for is reported and nothing is printed.
TEST_F(VectorPrintTest, AFolderThatCannotBeWrittenIsReported) {
    TScriptedQuestions questions;
    QFile notAFolder(dir.path() + "/file");
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    printer.SetPdfFile(dir.path() + "/file/out.pdf");
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_FALSE(printer.Printing());
    ASSERT_EQ(questions.Texts().size(), 1u);
    EXPECT_TRUE(questions.Texts()[0].startsWith(QStringLiteral("印刷を開始できません。")));
}

} // namespace
