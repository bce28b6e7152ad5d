// The brush command on the frame: the dialog at the page of the pressed paint button, a part
// picture chosen there reaching the paint set-ups through the frame services and the brush
// button, the colour and palette going back to the drawing however the dialog closes, and the
// highlight taken off a polygon painted with a picture.
#include "commands/CommandList.h"
#include "commands/edit/ConfirmStrip.h"
#include "dialogs/BmpBrush.h"
#include "document/ChildWin.h"
#include "document/CommandEngine.h"
#include "document/DocumentEngine.h"
#include "document/InterruptTools.h"
#include "document/ToolState.h"
#include "engine/DocumentSettings.h"
#include "engine/ViewState.h"
#include "frame/CommandBinding.h"
#include "frame/Main.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "support/PictureFixtures.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedQuestions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr TColor kRed = RGBColor(255, 0, 0), kGreen = RGBColor(0, 255, 0);

class BrushFrameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pictures.Bmp("brick.bmp", TwoColourBitmap(40, 40, kRed, kRed));
        TIniFile ini(SettingsFilePath());
        ini.WriteString("File", "Bmp1DataIn", pictures.Path());
        ini.WriteString("File", "Bmp2DataIn", pictures.Path());
        frame = std::make_unique<TKsMainForm>();
        frame->resize(900, 700);
        frame->show();
        frame->FirstIdle();
        QApplication::processEvents();
        window = frame->ActiveDocument();
        ASSERT_TRUE(window);
    }

    // Runs the brush command and answers the dialog once it shows (the frame reads the picture
    // folders first, and what was posted may run at that read's end).
    void Brush(const std::function<void(TBmpBrushDlg&)>& answer) {
        bool answered = false;
        QTimer whenShown;
        QObject::connect(&whenShown, &QTimer::timeout, [&] {
            auto* dialog = dynamic_cast<TBmpBrushDlg*>(QApplication::activeModalWidget());
            if (!dialog) return;
            whenShown.stop();
            QElapsedTimer clock;
            clock.start();
            while (dialog->Choice.ThumbnailsPending() && clock.elapsed() < 60000) // a hang guard
                QTest::qWait(5);
            dialog->TakeThumbnails();
            answer(*dialog);
            answered = true;
        });
        whenShown.start(0);
        QAction* action = frame->ActionNamed("ToolBrushAction");
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(answered);
    }

    TScriptedQuestions questions;
    TPictureFolder pictures;
    std::unique_ptr<TKsMainForm> frame;
    TMDIChild* window = nullptr;
};

} // namespace

// With the part button down the dialog shows the part and colour tabs; a part picture clicked
// there is what the frame services hand the paint set-ups, and the brush button shows it.
TEST_F(BrushFrameTest, APartPictureReachesThePaintSetUpsAndTheButton) {
    frame->Commands->Controls.SetDown(TControlName("ComPBMPPButton2"), true);
    Brush([](TBmpBrushDlg& d) {
        EXPECT_FALSE(d.PageControl1->isTabVisible(bpPattern));
        EXPECT_TRUE(d.PageControl1->isTabVisible(bpPart));
        EXPECT_EQ(d.PageControl1->currentIndex(), bpPart);
        ASSERT_EQ(d.ListView2->count(), 1);
        const QRect r = d.ListView2->visualItemRect(d.ListView2->item(0));
        QTest::mouseClick(d.ListView2->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    });
    TFrameServices& services = frame->Commands->Services;
    const TBrushFiles files = services.BrushFiles();
    EXPECT_EQ(files.PartFile, pictures.Path() + "brick.bmp");
    EXPECT_EQ(files.CurrentFile, pictures.Path() + "brick.bmp");
    services.ApplyBrushChoice(TBrushChoice::Part);
    // A picture gone since it was chosen counts as unreadable: the set-ups then show nothing.
    EXPECT_TRUE(services.PictureSizeKnown(files.PartFile));
    EXPECT_FALSE(services.PictureSizeKnown(pictures.Path() + "gone.bmp"));
    ASSERT_TRUE(frame->BrushStyleButton);
    EXPECT_EQ(frame->BrushStyleButton->objectName(), QStringLiteral("BrushStyleButton"));
    EXPECT_EQ(frame->BrushStyleButton->toolTip(), QStringLiteral("ブラシ色･種類"));
    const QImage glyph = frame->ActionNamed("ToolBrushAction")->icon().pixmap(20, 20).toImage();
    // The picture on the chip in the glyph's corner; around it the colour new polygons take.
    EXPECT_EQ(PixelToColor(glyph.pixel(14, 14)), kRed);
    EXPECT_EQ(PixelToColor(glyph.pixel(3, 3)), window->SC.Palette[0]);
    frame->ApplicationActivate(); // the offscreen platform gives the frame no activation back
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->BrushStyleButton->grab().save(KS_ARTIFACTS_DIR "/brush-button-picture.png");
}

// Closed by its close box after a right-button edit of colour 0: the edit is in the settings
// file, the drawing takes the palette (and redraws on its new background) and the colour index.
TEST_F(BrushFrameTest, TheCloseBoxStillGivesTheColourBack) {
    TScaleCanvas& sc = window->SC;
    frame->BrushChoice->ColorIndex = 4;
    Brush([](TBmpBrushDlg& d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), bpColor);
        d.AskColor = [](TColor) { return std::optional<TColor>(kGreen); };
        d.PaintBox1->grab(); // the cells are laid out by their paint
        d.ColorMouseUp(Qt::RightButton, 1, 1);
        d.close();
    });
    EXPECT_EQ(TIniFile(SettingsFilePath()).ReadString("Pallete", "PenColor0", ""),
              std::to_string(kGreen));
    EXPECT_EQ(sc.Palette[0], kGreen);
    EXPECT_EQ(sc.Color, kGreen);
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushColor, 4);
    // A document shown again takes the dialog's colour and style; the button shows the colour.
    sc.DocumentSettings().CurrentBrushColor = 0;
    sc.DocumentSettings().CurrentBrushStyle = 3;
    window->RefreshToolState();
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushColor, 4);
    EXPECT_EQ(sc.DocumentSettings().CurrentBrushStyle, 0);
    EXPECT_TRUE(frame->BrushStyleButton->toolTip() == QStringLiteral("ブラシ色･種類"));
    EXPECT_TRUE(frame->ActionNamed("ToolBrushAction")->statusTip().endsWith("-なし"));
    frame->ApplicationActivate(); // the offscreen platform gives the frame no activation back
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->BrushStyleButton->grab().save(KS_ARTIFACTS_DIR "/brush-button-colour.png");
}

namespace {

// The brush command beside the drawing commands, as the program has them.
class BrushAndPolygonsTest : public BrushFrameTest {
  protected:
    void SetUp() override {
        TIniFile(SettingsFilePath()).EraseSection("Pallete"); // colours an earlier test edited
        InstallCommandList();
        RegisterInterruptTools();
        BrushFrameTest::SetUp();
    }
    void TearDown() override {
        frame.reset();
        ModeHandlers().Clear();
    }
    void Pick(const char* action) {
        QAction* a = frame->ActionNamed(action);
        ASSERT_TRUE(a && a->isEnabled()) << action;
        a->trigger();
    }
    void Click(QPoint p) {
        QTest::mouseClick(window->Surface(), Qt::LeftButton, Qt::NoModifier, p);
    }
    TCommandEngine& Engine() const { return *CommandEngineOf(window); }
    QPoint PixelOf(float x, float y) const {
        const TPoint p = window->SC.WorldToPixel(x, y);
        return {p.X, p.Y};
    }
    // A click on the picture named name in the pattern list.
    static void ClickPattern(TBmpBrushDlg& d, const QString& name) {
        d.PageControl1->setCurrentIndex(bpPattern);
        const auto found = d.ListView1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect r = d.ListView1->visualItemRect(found[0]);
        QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    // The drawing as a full redraw paints it.
    QImage Drawing() const {
        window->RedrawAll();
        QApplication::processEvents();
        return window->SC.BackBuffer.Image().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

// A pattern chosen in the dialog after a colour: a new rectangle polygon takes the colour and no
// picture, and the brush button shows that colour; the picture, for the picture paints, is a
// chip in its corner.
TEST_F(BrushAndPolygonsTest, TheButtonShowsWhatANewRectanglePolygonIsFilledWith) {
    TScaleCanvas& sc = window->SC;
    constexpr int kColour = 4;
    ASSERT_NE(sc.Palette[kColour], kRed);
    Brush([](TBmpBrushDlg& d) {
        d.PaintBox1->grab(); // the cells are laid out by their paint
        const TRect cell = d.Choice.CellRect(kColour);
        d.ColorMouseUp(Qt::LeftButton, cell.Left + 2, cell.Top + 2);
    });
    ASSERT_EQ(sc.DocumentSettings().CurrentBrushColor, kColour);
    Brush([](TBmpBrushDlg& d) { ClickPattern(d, "brick.bmp"); });
    ASSERT_EQ(frame->BrushChoice->CurrentFile, pictures.Path() + "brick.bmp");

    Pick("AddPolygonBoxAction");
    Click({60, 60});
    Click({220, 180});
    ASSERT_EQ(sc.Polygons.Count(), 1);
    EXPECT_EQ(sc.Polygons[0]->BColor, kColour);
    EXPECT_EQ(sc.Polygons[0]->TextureFile, "");
    const QRgb filled = Drawing().pixel(140, 120);

    const QImage glyph = frame->ActionNamed("ToolBrushAction")
                             ->icon()
                             .pixmap(20, 20)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    int likeTheFill = 0;
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            likeTheFill += glyph.pixel(x, y) == filled;
    EXPECT_GT(likeTheFill, glyph.width() * glyph.height() / 2)
        << "the button shows mostly something else than the fill of a new polygon: fill "
        << std::hex << filled << ", button " << glyph.pixel(3, 3) << " " << glyph.pixel(10, 3);
    EXPECT_EQ(PixelToColor(glyph.pixel(14, 14)), kRed) << "the chosen picture's chip";
    EXPECT_TRUE(frame->ActionNamed("ToolBrushAction")->statusTip().endsWith("-brick"));
    frame->ApplicationActivate(); // the offscreen platform gives the frame no activation back
    QDir().mkpath(KS_ARTIFACTS_DIR);
    frame->BrushStyleButton->grab().scaled(60, 60).save(KS_ARTIFACTS_DIR
                                                        "/brush-button-pattern-chosen.png");
}

// A polygon painted with a light-blue pattern crossed by thin navy diagonals (a quarter of its
// pixels navy), seen in the whole-paper view with the pattern's tiles at an eighth of its pixel
// size: the fill looks like the pattern from afar, its average colour, not like its lines.
TEST_F(BrushAndPolygonsTest, APatternSeenFromFarKeepsItsColour) {
    constexpr int kSide = 32;
    constexpr TColor kLightBlue = RGBColor(173, 216, 230), kNavy = RGBColor(0, 0, 128);
    TBitmap pattern(kSide, kSide);
    double average[3] = {0, 0, 0};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const TColor c = (x + y) % 4 == 0 ? kNavy : kLightBlue;
            pattern.SetPixel(x, y, c);
            average[0] += RedOf(c), average[1] += GreenOf(c), average[2] += BlueOf(c);
        }
    for (double& channel : average)
        channel /= kSide * kSide;
    pictures.Bmp("diagonals.bmp", pattern);
    TScaleCanvas& sc = window->SC;

    window->findChild<QToolButton*>("PanelTR")->click(); // the whole paper
    Pick("AddPolygonBoxAction");
    Click(PixelOf(60, 40));
    Click(PixelOf(360, 260));
    ASSERT_EQ(sc.Polygons.Count(), 1);
    Pick("ProcessBrushBMPPaintAction");
    Brush([](TBmpBrushDlg& d) { ClickPattern(d, "diagonals.bmp"); });
    Click(PixelOf(200, 150));
    ASSERT_EQ(sc.Polygons[0]->TextureFile, pictures.Path() + "diagonals.bmp");
    // The picture scale that makes a tile 4 pixels of this view, and the paint again with it.
    const double pictureMM = sc.Polygons[0]->TextureWidth / ToolState().PictureScaleX;
    const double fact = std::fabs(sc.View().Fact);
    ToolState().PictureScaleX = ToolState().PictureScaleY = float(4.5 / (fact * pictureMM));
    Click(PixelOf(200, 150));
    ASSERT_EQ(int(sc.Polygons[0]->TextureWidth * fact), 4);

    const QImage drawn = Drawing();
    ASSERT_EQ(int(sc.Polygons[0]->TextureWidth * std::fabs(sc.View().Fact)), 4);
    // Where the polygon is now: the view may have moved with the frame's bars since the clicks.
    const std::vector<PolyPoint>& corners = sc.Polygons[0]->Vertices;
    const QPoint a = PixelOf(corners[0].x, corners[0].y), b = PixelOf(corners[2].x, corners[2].y);
    const QRect inside = QRect(a, b).normalized().adjusted(3, 3, -3, -3);
    double seen[3] = {0, 0, 0};
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            seen[0] += qRed(p), seen[1] += qGreen(p), seen[2] += qBlue(p);
        }
    const double count = double(inside.width()) * inside.height();
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(seen[channel] / count, average[channel], 12) << "channel " << channel;
    QDir().mkpath(KS_ARTIFACTS_DIR);
    drawn.save(KS_ARTIFACTS_DIR "/zoomed-out-pattern-fill.png");
    drawn.copy(inside.adjusted(0, 0, -inside.width() / 2, -inside.height() / 2))
        .scaled(inside.size())
        .save(KS_ARTIFACTS_DIR "/zoomed-out-pattern-fill-close-up.png");
}

// A box polygon painted with a green picture, its texture drawn from the picture cache, is
// highlighted by a range (plain, with the highlight outline). Whatever takes the highlight off
// leaves the window as a full redraw shows it, the polygon's right and bottom edges included,
// where the cached texture paints nothing: the base point of a figure save refused for the
// polygon alone, the base point of a range copy, and, after an erase answered Cancel, the polygon
// left out of the selection by the exclusion range (the erase waits at its picks again).
TEST_F(BrushAndPolygonsTest, TakingTheHighlightOffATexturedPolygonLeavesNoMark) {
    pictures.Bmp("grass.bmp", TwoColourBitmap(40, 40, kGreen, kGreen));
    const TConfirmStripRunner kept = SetConfirmStripRunner([](const QString&) { return false; });
    TScriptedFileDialogs dialogs; // no answer: a save dialog, were one asked, is cancelled
    const std::function<void()> basePoint = [&] { Click({60, 60}); };
    const std::function<void()> leaveOut = [&] {
        Pick("ProcessAreaSubAction");
        Click({60, 60});
        Click({240, 200});
    };
    struct Case {
        const char* name;
        const char* action;
        int stepAfterRange;
        const std::function<void()>& takeOff;
        int stepAfter;
    } cases[] = {
        {"figure save", "FileSaveZukeiAction", 3, basePoint, 0},
        {"range copy", "ProcessCopy2Action", 3, basePoint, 0},
        // The range asks at once; Cancel goes back to the picks with the range highlighted.
        {"erase answered Cancel, then the polygon left out", "ProcessKillAction", 2, leaveOut, 2},
    };
    TScaleCanvas& sc = window->SC;
    Pick("ProcessBrushBMPPaintAction");
    Brush([](TBmpBrushDlg& d) { ClickPattern(d, "grass.bmp"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sc.ClearShapes();
        window->RedrawAll();
        Pick("AddPolygonBoxAction");
        Click({80, 80});
        Click({220, 180});
        ASSERT_EQ(sc.Polygons.Count(), 1);
        Pick("ProcessBrushBMPPaintAction");
        Click({150, 130});
        const TAPolygon& polygon = *sc.Polygons[0];
        ASSERT_EQ(polygon.TextureFile, pictures.Path() + "grass.bmp");
        ASSERT_GE(polygon.ImageIndex, 0) << "the texture is not drawn from the cache";

        Pick(c.action);
        Click({60, 60});
        QTest::mouseClick(window->Surface(), Qt::RightButton, Qt::NoModifier, {240, 200});
        ASSERT_EQ(Engine().CommandStep, c.stepAfterRange);
        const TColor mark = sc.Palette[15];
        const TPoint low = sc.WorldToPixel(polygon.Vertices[0].x, polygon.Vertices[0].y);
        const TPoint high = sc.WorldToPixel(polygon.Vertices[2].x, polygon.Vertices[2].y);
        const int rightEdge = std::max(low.X, high.X), bottomEdge = std::max(low.Y, high.Y);
        const int leftEdge = std::min(low.X, high.X), topEdge = std::min(low.Y, high.Y);
        const auto marked = [&] {
            int n = 0;
            for (int y = topEdge; y <= bottomEdge; ++y)
                n += sc.ControlSurface.Pixel(rightEdge, y) == mark;
            for (int x = leftEdge; x <= rightEdge; ++x)
                n += sc.ControlSurface.Pixel(x, bottomEdge) == mark;
            return n;
        };
        ASSERT_GT(marked(), 0) << "the range shows no highlight on the edges";

        c.takeOff();
        EXPECT_EQ(Engine().CommandStep, c.stepAfter);
        EXPECT_EQ(marked(), 0) << "the highlight stays on the right and bottom edges";
        const QImage shown = sc.ControlSurface.Image().copy();
        QDir().mkpath(KS_ARTIFACTS_DIR);
        shown.save(QString(KS_ARTIFACTS_DIR "/highlight-off-textured-polygon-") + c.action +
                   ".png");
        window->RedrawAll();
        EXPECT_EQ(shown, sc.ControlSurface.Image()) << "the window differs from a full redraw";
    }
    SetConfirmStripRunner(kept);
}
